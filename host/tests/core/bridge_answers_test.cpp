/*
 * Checks the bridge layer in two parts. First, answerWithoutWindow gives fixed answers to decoded
 * App and Notification requests and nothing for those left to the shell. Second, the JSON builders
 * produce the shapes that query answers use. EventHub is then driven through listen, emit,
 * unlisten and forgetWindow, and through concurrent listen calls from several threads.
 */
#include "core/bridge.h"
#include "core/bridge_answers.h"
#include "core/bridge_events.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace quillory::core::bridge;
using nlohmann::json;

namespace {

// decode yields either a Request or a Refusal. A refusal is reported with its message, and then
// std::get throws, so the test fails at that point.
Request decodeRequest(std::string_view module, std::string_view message) {
    Decoded d = decode(module, message);
    if (auto* r = std::get_if<Refusal>(&d)) ADD_FAILURE() << r->message;
    return std::get<Request>(d);
}

TEST(BridgeAnswers, FixedAnswersFromDecodedMessages) {
    const PackageInfo package{"Quillory", "2.0.0"};
    struct Case {
        std::string_view module;
        std::string_view message;
        std::optional<Answer> answer;
    } cases[] = {
        {"App", R"({"cmd":"getAppVersion"})", Answer::success("2.0.0")},
        {"App", R"({"cmd":"getAppName"})", Answer::success("Quillory")},
        {"App", R"({"cmd":"getShellVersion"})", Answer::success("0.4.1")},
        {"Notification", R"({"cmd":"isNotificationPermissionGranted"})", Answer::success(false)},
        {"Notification", R"({"cmd":"requestNotificationPermission"})", Answer::success("denied")},
        // The shell's work: windows, link opening, listeners.
        {"Window", R"({"cmd":"manage","data":{"cmd":{"type":"isMaximized"}}})", std::nullopt},
        {"Shell", R"({"cmd":"open","path":"https://ab"})", std::nullopt},
        {"Event", R"({"cmd":"emit","event":"x"})", std::nullopt},
    };
    // The shell version comes from the third argument and the name and version from PackageInfo;
    // notification permission is answered as not granted and denied.
    for (const auto& c : cases) {
        EXPECT_EQ(answerWithoutWindow(decodeRequest(c.module, c.message), package, "0.4.1"),
                  c.answer)
            << c.message;
    }
    EXPECT_EQ(moduleOf(decodeRequest("Notification", R"({"cmd":"requestNotificationPermission"})")),
              Module::Notification);
}

TEST(BridgeAnswers, QueryShapes) {
    // Negative coordinates pass through unchanged. nlohmann::json orders object keys
    // alphabetically, hence height before width in the dump.
    EXPECT_EQ(positionJson(-8, 20).dump(), R"({"x":-8,"y":20})");
    EXPECT_EQ(sizeJson(1920, 1080).dump(), R"({"height":1080,"width":1920})");
    const MonitorInfo m{"HDMI-1", 1920, 0, 2560, 1440, 1.5};
    EXPECT_EQ(monitorJson(m), json::parse(R"({"name":"HDMI-1","size":{"width":2560,"height":1440},
                                              "position":{"x":1920,"y":0},"scaleFactor":1.5})"));
    // A default MonitorInfo produces a null name in the JSON rather than an empty string.
    EXPECT_TRUE(monitorJson(MonitorInfo{}).at("name").is_null());
    EXPECT_EQ(monitorsJson({}).dump(), "[]");
    EXPECT_EQ(monitorsJson({m, m}).size(), 2u);
    EXPECT_EQ(themeJson(true), "dark");
    EXPECT_EQ(themeJson(false), "light");
    EXPECT_EQ(actionDone(), Answer::success(nullptr));
}

// The filter names the window that a targeted emit must address for this listener to receive it;
// no filter matches any target.
EventListenRequest listenReq(std::string event, std::optional<std::string> filter,
                             std::uint32_t handler) {
    return {std::move(event), std::move(filter), handler};
}

std::vector<std::pair<std::string, std::uint32_t>> targets(const std::vector<EventDelivery>& ds) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (const auto& d : ds) out.emplace_back(d.window, d.handler);
    return out;
}

using Targets = std::vector<std::pair<std::string, std::uint32_t>>;

TEST(BridgeEvents, ListenEmitUnlisten) {
    EventHub hub;
    const auto a = hub.listen("main", listenReq("progress", std::nullopt, 1));
    const auto b = hub.listen("main", listenReq("progress", "splashscreen", 2));
    const auto c = hub.listen("splashscreen", listenReq("progress", "main", 3));
    hub.listen("splashscreen", listenReq("other", std::nullopt, 4));
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);

    // For every window: every listener of the name.
    auto ds = hub.emit({"progress", std::nullopt, json{{"n", 1}}});
    // An untargeted emit reaches all three progress listeners whatever their filter. Each delivery
    // carries the payload, the event name and the id that listen returned.
    EXPECT_EQ(targets(ds), (Targets{{"main", 1}, {"main", 2}, {"splashscreen", 3}}));
    EXPECT_EQ(ds.at(0).payload, (json{{"n", 1}}));
    EXPECT_EQ(ds.at(0).eventId, a);
    EXPECT_EQ(ds.at(0).event, "progress");
    // For one window: listeners that named it or named none.
    EXPECT_EQ(targets(hub.emit({"progress", "main", nullptr})),
              (Targets{{"main", 1}, {"splashscreen", 3}}));
    // A targeted emit ignores which window registered a listener. For splashscreen it reaches 1
    // (no filter) and 2 (filter splashscreen) but not 3, whose filter is main.
    EXPECT_EQ(targets(hub.emit({"progress", "splashscreen", nullptr})),
              (Targets{{"main", 1}, {"main", 2}}));
    EXPECT_TRUE(hub.emit({"nobody", std::nullopt, nullptr}).empty());

    // Only the page that registered a listener removes it, and only under its event name.
    hub.unlisten("splashscreen", {"progress", a});
    // Neither this call nor the one before matches both a's registering window and its event name,
    // so all four listeners stay.
    hub.unlisten("main", {"other", a});
    EXPECT_EQ(hub.size(), 4u);
    hub.unlisten("main", {"progress", a});
    EXPECT_EQ(targets(hub.emit({"progress", std::nullopt, nullptr})),
              (Targets{{"main", 2}, {"splashscreen", 3}}));

    // A page that loads anew loses its listeners.
    hub.forgetWindow("splashscreen");
    // forgetWindow dropped 3 and 4, both registered by splashscreen, leaving only 2.
    EXPECT_EQ(targets(hub.emit({"progress", std::nullopt, nullptr})), (Targets{{"main", 2}}));
    EXPECT_EQ(hub.size(), 1u);
}

TEST(BridgeEvents, ConcurrentListenersGetDistinctIds) {
    EventHub hub;
    std::vector<std::thread> threads;
    std::vector<std::vector<std::uint32_t>> ids(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                ids[t].push_back(hub.listen("main", listenReq("e", std::nullopt, 0)));
        });
    }
    for (auto& th : threads) th.join();
    std::set<std::uint32_t> all;
    for (const auto& v : ids) all.insert(v.begin(), v.end());
    // 4 threads × 500 calls must give 2000 distinct ids, and the emit count shows that every
    // listener was kept.
    EXPECT_EQ(all.size(), 2000u);
    EXPECT_EQ(hub.emit({"e", std::nullopt, nullptr}).size(), 2000u);
}

}  // namespace
