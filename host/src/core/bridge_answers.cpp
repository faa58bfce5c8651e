/*
 * Answers the App and Notification requests from fixed package data and builds the JSON shapes of
 * window query results; no function here keeps state.
 */
#include "core/bridge_answers.h"

namespace quillory::core::bridge {

using nlohmann::json;

std::optional<Answer> answerWithoutWindow(const Request& request, const PackageInfo& package,
                                          std::string_view shellVersion) {
    // An unlisted command leaves the switch and ends at the nullopt below, as Window, Shell and
    // Event requests do.
    if (const auto* app = std::get_if<AppRequest>(&request)) {
        switch (app->command) {
            case AppRequest::Command::GetAppVersion:
                return Answer::success(package.version);
            case AppRequest::Command::GetAppName:
                return Answer::success(package.name);
            case AppRequest::Command::GetShellVersion:
                return Answer::success(std::string(shellVersion));
        }
    }
    if (const auto* n = std::get_if<NotificationRequest>(&request)) {
        switch (n->command) {
            case NotificationRequest::Command::IsPermissionGranted:
                // Notification permission is always reported as not granted and every request for
                // it as denied, with no system call.
                return Answer::success(false);
            case NotificationRequest::Command::RequestPermission:
                return Answer::success("denied");
        }
    }
    return std::nullopt;
}

json positionJson(int x, int y) { return {{"x", x}, {"y", y}}; }

json sizeJson(int width, int height) { return {{"width", width}, {"height", height}}; }

json monitorJson(const MonitorInfo& m) {
    // An absent name becomes JSON null rather than an empty string.
    return {{"name", m.name ? json(*m.name) : json(nullptr)},
            {"size", sizeJson(m.width, m.height)},
            {"position", positionJson(m.x, m.y)},
            {"scaleFactor", m.scaleFactor}};
}

json monitorsJson(const std::vector<MonitorInfo>& ms) {
    // Starting from an explicit array makes an empty monitor list serialise as [] rather than
    // null.
    json list = json::array();
    for (const auto& m : ms) list.push_back(monitorJson(m));
    return list;
}

json themeJson(bool dark) { return dark ? "dark" : "light"; }

}  // namespace quillory::core::bridge
