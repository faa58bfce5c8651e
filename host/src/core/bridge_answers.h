#pragma once

// Answers of decoded bridge requests: the ones that need neither a window nor the system
// (App and Notification), and the JSON shapes of the window queries, so that every shell
// answers with the same shapes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge.h"

namespace quillory::core::bridge {

// The package information that the App queries answer from.
struct PackageInfo {
    std::string name;     // "Quillory"
    std::string version;  // "2.0.0"
};

// One answer to the page: a JSON result, or an error text.
struct Answer {
    bool ok = true;
    nlohmann::json result;  // when ok
    std::string error;      // when not ok

    static Answer success(nlohmann::json value) { return {true, std::move(value), {}}; }
    static Answer failure(std::string text) { return {false, nullptr, std::move(text)}; }
    bool operator==(const Answer&) const = default;
};

// The answer of a request that needs no window, no listener table and no system call:
//   App getAppVersion -> package.version, getAppName -> package.name,
//       getShellVersion -> shellVersion;
//   Notification isNotificationPermissionGranted -> false,
//       requestNotificationPermission -> "denied".
// Nothing for Window, Shell and Event requests: the shell carries those out.
std::optional<Answer> answerWithoutWindow(const Request& request, const PackageInfo& package,
                                          std::string_view shellVersion);

// ---- Shapes of the window queries' results ----------------------------------------------------

// {"x": x, "y": y}, physical pixels (innerPosition, outerPosition).
nlohmann::json positionJson(int x, int y);

// {"width": w, "height": h}, physical pixels (innerSize, outerSize).
nlohmann::json sizeJson(int width, int height);

struct MonitorInfo {
    std::optional<std::string> name;  // null when the system gives none
    int x = 0, y = 0;                 // physical pixels
    int width = 0, height = 0;        // physical pixels
    double scaleFactor = 1.0;
};

// {"name": name|null, "size": {width, height}, "position": {x, y}, "scaleFactor": s}
// (currentMonitor and primaryMonitor answer this or null; availableMonitors a list of them).
nlohmann::json monitorJson(const MonitorInfo& m);
nlohmann::json monitorsJson(const std::vector<MonitorInfo>& ms);

// "dark" or "light" (theme).
nlohmann::json themeJson(bool dark);

// What an action answers once it has been handed to the window: null.
inline Answer actionDone() { return Answer::success(nullptr); }

}  // namespace quillory::core::bridge
