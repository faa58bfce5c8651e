// The bridge in the real shell, under its own X server with openbox: requests from fixture pages
// through the injected interface, window operations as the window manager reports them, the drag
// region, edge resizing with the pointer the X server shows, link opening through a fixture
// default handler, file drops (see bridge_probe.cpp).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "report_lines.h"
#include "session.h"
#include "x_cursor.h"

namespace fs = std::filesystem;
using namespace quillory::testing;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr const char* kNotFound = "webview not found: invalid label or it was closed";

// One run of the probe, driven through its command file.
class Probe {
public:
    Probe(DisplaySession& session, const std::string& scenario, const std::string& name,
          EnvChanges extraEnv = {})
        : session_(session),
          out_(artefactPath(QUILLORY_ARTEFACT_DIR, name + ".out")),
          err_(artefactPath(QUILLORY_ARTEFACT_DIR, name + ".err")),
          commands_(session.home.path() + "/commands") {
        std::ofstream(commands_).flush();
        ProcessOptions options;
        options.argv = {QUILLORY_BRIDGE_PROBE, scenario, commands_};
        options.env = session.environment();
        for (auto& [k, v] : extraEnv) options.env[k] = v;
        options.stdoutPath = out_;
        options.stderrPath = err_;
        process_.emplace(options);
    }

    pid_t pid() const { return process_->pid(); }
    std::string errors() const { return readFile(err_); }

    std::vector<std::string> values(const std::string& key) const {
        return quillory::testing::values(reportLines(readFile(out_)), key);
    }

    bool waitLoaded(const std::string& label) {
        return waitFor([&] { return !values("loaded." + label).empty(); }, 60s);
    }

    // Runs `body` as an async function in the page of `label`; its result as JSON.
    json run(const std::string& label, const std::string& body) {
        const int n = ++count_;
        std::ofstream(commands_, std::ios::app) << label << "\t" << body << "\n";
        std::string text;
        waitFor(
            [&] {
                auto v = values("result." + std::to_string(n));
                if (v.empty()) return false;
                text = v.front();
                return true;
            },
            60s);
        if (text.empty()) return "no result";
        return json::parse(text, nullptr, false);
    }

    // One request through the page's window.__QUILLORY_INTERNALS__.invoke: {"ok": result} or
    // {"error": text}.
    json ask(const std::string& label, const json& module, const json& message) {
        return run(label, "return await ask(" + module.dump() + ", " + message.dump() + ");");
    }
    json window(const std::string& from, const std::string& target, const std::string& type) {
        json data = {{"cmd", {{"type", type}}}};
        if (!target.empty()) data["label"] = target;
        return ask(from, "Window", {{"cmd", "manage"}, {"data", data}});
    }

    std::optional<int> finish(std::chrono::milliseconds timeout = 60s) {
        return process_->wait(timeout);
    }

    // The usual ending of a test: each of `windows` is asked to close, as the window manager's
    // close button does, and the probe then ends with exit code 0.
    void closeAndFinish(std::initializer_list<std::optional<ClientWindow>> windows) {
        for (const auto& w : windows) ASSERT_TRUE(w && requestClose(session_.display, w->id));
        EXPECT_EQ(finish(), 0) << errors();
    }

    std::optional<ClientWindow> find(const std::string& label) {
        return session_.x11.find(pid(), label);
    }

private:
    DisplaySession& session_;
    std::string out_, err_, commands_;
    int count_ = 0;
    std::optional<Process> process_;
};

json ok(const json& v) { return {{"ok", v}}; }
json refused(const std::string& text) { return {{"error", text}}; }
std::string notAllowed(const std::string& name) {
    return "'" + name + "' not in the allowlist (docs/allowlist.md)";
}

bool iconic(const ClientWindow& w) { return w.has(w.netState, "_NET_WM_STATE_HIDDEN"); }

void pointerTo(const DisplaySession& session, int x, int y) {
    xdotool(session.display, {"mousemove", std::to_string(x), std::to_string(y)});
}

// Presses `button` at (x, y) and holds it until the page has seen the press (its own listener
// records it), moves by (dx, dy) in steps and releases: a press that must move nothing.
void pressAndDrag(const DisplaySession& session, Probe& probe, const std::string& label, int x,
                  int y, int dx, int dy, int button = 1) {
    const std::size_t before = probe.run(label, "return presses.length;").get<std::size_t>();
    pointerTo(session, x, y);
    xdotool(session.display, {"mousedown", std::to_string(button)});
    EXPECT_TRUE(
        waitFor([&] { return probe.run(label, "return presses.length;") == before + 1; }, 60s))
        << "the page never saw the press at " << x << "," << y;
    for (int step = 1; step <= 4; ++step) pointerTo(session, x + dx * step / 4, y + dy * step / 4);
    xdotool(session.display, {"mouseup", std::to_string(button)});
}

// A primary press at (x, y) that starts a move or resize of window `label`, as a hand makes it:
// the button stays down, the pointer nudged a pixel or two, until the window has begun to follow
// (the host starts a move or resize only while the button is held); then the pointer goes to
// (x + dx, y + dy), and the button is released once the window has got where `arrived` says.
bool dragWindow(const DisplaySession& session, Probe& probe, const std::string& label, int x, int y,
                int dx, int dy, const std::function<bool(const ClientWindow&)>& arrived) {
    const auto start = probe.find(label);
    if (!start) return false;
    auto moved = [&] {
        const auto w = probe.find(label);
        return w && std::tie(w->x, w->y, w->width, w->height) !=
                        std::tie(start->x, start->y, start->width, start->height);
    };
    pointerTo(session, x, y);
    xdotool(session.display, {"mousedown", "1"});
    int nudge = 0;
    const bool begun = waitFor(
        [&] {
            if (moved()) return true;
            const int d = 1 + (nudge++ % 2);  // never back on the press point once following
            pointerTo(session,
                      x + (dx < 0   ? -d
                           : dx > 0 ? d
                                    : 0),
                      y + (dy < 0   ? -d
                           : dy > 0 ? d
                                    : 0));
            return false;
        },
        60s, 100ms);
    bool there = false;
    if (begun) {
        for (int step = 1; step <= 4; ++step)
            pointerTo(session, x + dx * step / 4, y + dy * step / 4);
        there = waitFor(
            [&] {
                const auto w = probe.find(label);
                return w && arrived(*w);
            },
            60s);
    }
    xdotool(session.display, {"mouseup", "1"});
    return begun && there;
}

void doublePress(const DisplaySession& session, int x, int y) {
    pointerTo(session, x, y);
    xdotool(session.display, {"click", "--repeat", "2", "--delay", "80", "1"});
}

// Waits until the pointer's name is `expected`; gives the last name seen.
std::string waitForCursor(CursorReader& cursor, const std::string& expected) {
    std::string seen;
    waitFor([&] { return (seen = cursor.name()) == expected; }, 60s);
    return seen;
}

// The fixture's link "same" shows the crosshair.
constexpr const char* kLinkCursor = "crosshair";

// Moves the pointer onto the link "same" of `label`'s page and waits for its crosshair, then to
// (x, y); once the crosshair has gone, the web view and the shell have both handled the move
// there. Gives the pointer's name at (x, y).
std::string cursorAfterLink(const DisplaySession& session, Probe& probe, CursorReader& cursor,
                            const std::string& label, int x, int y) {
    const auto w = probe.find(label);
    const auto c = json::parse(probe.run(label, "return centreOf('same');").get<std::string>());
    pointerTo(session, w->x + c["x"].get<int>(), w->y + c["y"].get<int>());
    EXPECT_EQ(waitForCursor(cursor, kLinkCursor), kLinkCursor);
    pointerTo(session, x, y);
    std::string seen;
    EXPECT_TRUE(waitFor([&] { return (seen = cursor.name()) != kLinkCursor; }, 60s));
    return seen;
}

const std::set<std::string> kResizeNames = {"nw-resize", "n-resize",  "ne-resize", "w-resize",
                                            "e-resize",  "sw-resize", "s-resize",  "se-resize"};

}  // namespace

// ---- requests and window operations -----------------------------------------------------------

TEST(BridgeRequests, QueriesAnswerValuesOfTheirShapeAsTheWindowManagerHasTheWindows) {
    DisplaySession session("bridge-queries");
    Probe probe(session, "ops", "bridge-queries");
    ASSERT_TRUE(probe.waitLoaded("main") && probe.waitLoaded("other")) << probe.errors();
    const auto main = probe.find("main"), other = probe.find("other");
    ASSERT_TRUE(main && other);

    auto q = [&](const std::string& label, const std::string& type) {
        const json a = probe.window("main", label, type);
        EXPECT_TRUE(a.contains("ok")) << type << " of " << label << ": " << a;
        return a.value("ok", json());
    };
    auto xy = [](int x, int y) { return json{{"x", x}, {"y", y}}; };
    auto wh = [](int w, int h) { return json{{"width", w}, {"height", h}}; };

    // The frameless window: client area and window are the same rectangle.
    EXPECT_EQ(q("", "scaleFactor"), 1.0);
    EXPECT_EQ(q("", "innerPosition"), xy(main->x, main->y));
    EXPECT_EQ(q("main", "outerPosition"), xy(main->x, main->y));
    EXPECT_EQ(q("main", "innerSize"), wh(480, 360));
    EXPECT_EQ(q("main", "outerSize"), wh(480, 360));
    // The framed one: the window manager's frame lies around the client area.
    ASSERT_EQ(other->frameExtents.size(), 4u);
    const auto left = static_cast<int>(other->frameExtents[0]),
               right = static_cast<int>(other->frameExtents[1]),
               top = static_cast<int>(other->frameExtents[2]),
               bottom = static_cast<int>(other->frameExtents[3]);
    EXPECT_GT(top, 0);
    EXPECT_EQ(q("other", "innerPosition"), xy(other->x, other->y));
    EXPECT_EQ(q("other", "outerPosition"), xy(other->x - left, other->y - top));
    EXPECT_EQ(q("other", "innerSize"), wh(320, 240));
    EXPECT_EQ(q("other", "outerSize"), wh(320 + left + right, 240 + top + bottom));

    const struct {
        const char* type;
        json forMain, forOther;
    } flags[] = {
        {"isFullscreen", false, false}, {"isMinimized", false, false},
        {"isMaximized", false, false},  {"isDecorated", false, true},
        {"isResizable", true, false},   {"isMaximizable", true, true},
        {"isMinimizable", true, true},  {"isClosable", true, true},
        {"isVisible", true, true},      {"title", "Bridge main", "Bridge other"},
    };
    for (const auto& f : flags) {
        EXPECT_EQ(q("main", f.type), f.forMain) << f.type;
        EXPECT_EQ(q("other", f.type), f.forOther) << f.type;
    }
    EXPECT_TRUE(q("main", "isFocused").is_boolean());
    // An empty label is the sender's window, as no label is.
    EXPECT_EQ(
        probe.ask("other", "Window",
                  {{"cmd", "manage"}, {"data", {{"label", ""}, {"cmd", {{"type", "title"}}}}}}),
        ok("Bridge other"));

    // Monitors: the one screen of the X server, in physical pixels.
    const json monitors = q("main", "availableMonitors");
    ASSERT_TRUE(monitors.is_array() && monitors.size() == 1) << monitors;
    const json& m = monitors[0];
    EXPECT_TRUE(m["name"].is_string() || m["name"].is_null()) << m;
    EXPECT_EQ(m["size"], wh(1920, 1080));
    EXPECT_EQ(m["position"], xy(0, 0));
    EXPECT_EQ(m["scaleFactor"], 1.0);
    EXPECT_EQ(q("main", "currentMonitor"), m);
    const json primary = q("other", "primaryMonitor");
    EXPECT_TRUE(primary.is_null() || primary == m) << primary;
    const json theme = q("main", "theme");
    EXPECT_TRUE(theme == "light" || theme == "dark") << theme;

    // The other modules: answers from the configuration and the fixed notification answers.
    EXPECT_EQ(probe.ask("other", "App", {{"cmd", "getAppVersion"}}), ok("0.3.0"));
    EXPECT_EQ(probe.ask("other", "App", {{"cmd", "getAppName"}}), ok("Bridge probe"));
    EXPECT_TRUE(
        probe.ask("other", "App", {{"cmd", "getShellVersion"}}).value("ok", json()).is_string());
    EXPECT_EQ(probe.ask("main", "Notification", {{"cmd", "isNotificationPermissionGranted"}}),
              ok(false));
    EXPECT_EQ(probe.ask("main", "Notification", {{"cmd", "requestNotificationPermission"}}),
              ok("denied"));
    EXPECT_EQ(
        probe.ask("main", "Notification", {{"cmd", "notification"}, {"options", {{"title", "x"}}}}),
        refused(notAllowed("notification > all")));

    probe.closeAndFinish({main, other});
}

TEST(BridgeRequests, ActionsChangeTheWindowAsTheWindowManagerReportsAndRefusalsChangeNothing) {
    DisplaySession session("bridge-actions");
    Probe probe(session, "ops", "bridge-actions");
    ASSERT_TRUE(probe.waitLoaded("main") && probe.waitLoaded("other")) << probe.errors();

    // Each step: a request from a page ("other" names "main"; "main" names no window, so it is
    // for its own), then what the window manager must come to say of "main", and what the bridge
    // then answers of it.
    // A minimised window is unmapped and iconic; a hidden one unmapped and withdrawn.
    const struct {
        const char* from;
        const char* type;
        bool maximised, minimised, visible;
    } steps[] = {
        {"other", "maximize", true, false, true},
        {"other", "toggleMaximize", false, false, true},
        {"main", "toggleMaximize", true, false, true},
        {"main", "unmaximize", false, false, true},
        {"main", "__toggleMaximize", true, false, true},
        {"other", "__toggleMaximize", false, false, true},
        {"main", "minimize", false, true, true},
        {"other", "unminimize", false, false, true},
        {"other", "hide", false, false, false},
        {"other", "show", false, false, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.from) + " asks " + s.type);
        const std::string target = std::string(s.from) == "main" ? "" : "main";
        EXPECT_EQ(probe.window(s.from, target, s.type), ok(nullptr));
        std::optional<ClientWindow> w;
        std::string wmState;
        const bool reached = waitFor(
            [&] {
                w = probe.find("main");
                if (!w || w->maximised() != s.maximised) return false;
                if (w->viewable != (s.visible && !s.minimised)) return false;
                if (!s.visible) return true;
                wmState = runCapture({"xprop", "-id", std::to_string(w->id), "WM_STATE"},
                                     {{"DISPLAY", session.display.display()}})
                              .value_or("");
                const bool iconicState = wmState.find("window state: Iconic") != std::string::npos;
                return iconic(*w) == s.minimised && iconicState == s.minimised;
            },
            10s);
        ASSERT_TRUE(reached) << (w ? ::testing::PrintToString(w->netState) : "gone") << wmState;
        EXPECT_EQ(probe.window("other", "main", "isMaximized"), ok(s.maximised));
        EXPECT_EQ(probe.window("other", "main", "isMinimized"), ok(s.minimised));
        EXPECT_EQ(probe.window("other", "main", "isVisible"), ok(s.visible));
    }

    // Refused operations and a label no window has: the error text, and the window stays.
    const auto before = probe.find("main");
    ASSERT_TRUE(before);
    const json setTitle = {{"cmd", "manage"},
                           {"data", {{"cmd", {{"type", "setTitle"}, {"payload", "changed"}}}}}};
    EXPECT_EQ(probe.ask("main", "Window", setTitle), refused(notAllowed("window > setTitle")));
    const json setSize = json::parse(R"({"cmd": "manage", "data": {"label": "main", "cmd":
        {"type": "setSize", "payload": {"type": "Physical", "data": {"width": 200, "height": 100}}}}})");
    EXPECT_EQ(probe.ask("other", "Window", setSize), refused(notAllowed("window > setSize")));
    EXPECT_EQ(probe.window("main", "", "setFocus"), refused(notAllowed("window")));
    EXPECT_EQ(probe.window("main", "", "__toggleDevtools"), refused(notAllowed("devtools")));
    EXPECT_EQ(probe.window("other", "nosuch", "close"), refused(kNotFound));
    EXPECT_EQ(probe.window("other", "nosuch", "isVisible"), refused(kNotFound));
    EXPECT_EQ(probe.ask("main", "Window", {{"cmd", "createWebview"}}),
              refused(notAllowed("window > create")));
    // A later operation that the window manager carries out: whatever an earlier request had
    // asked of it would have been carried out first.
    EXPECT_EQ(probe.window("main", "other", "minimize"), ok(nullptr));
    ASSERT_TRUE(waitFor(
        [&] {
            auto o = probe.find("other");
            return o && iconic(*o);
        },
        60s));
    const auto after = probe.find("main");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->title, "Bridge main");
    EXPECT_EQ(std::tie(after->x, after->y, after->width, after->height),
              std::tie(before->x, before->y, before->width, before->height));
    EXPECT_TRUE(probe.find("other"));

    // The internal toggle does nothing on a window that is not resizable; the same toggle on the
    // resizable one, asked next, shows that it was handled.
    EXPECT_EQ(probe.window("other", "", "unminimize"), ok(nullptr));
    ASSERT_TRUE(waitFor(
        [&] {
            auto o = probe.find("other");
            return o && !iconic(*o) && o->viewable;
        },
        60s));
    EXPECT_EQ(probe.window("other", "", "__toggleMaximize"), ok(nullptr));
    EXPECT_EQ(probe.window("main", "", "__toggleMaximize"), ok(nullptr));
    ASSERT_TRUE(waitFor(
        [&] {
            auto m = probe.find("main");
            return m && m->maximised();
        },
        60s));
    EXPECT_FALSE(probe.find("other")->maximised());

    // Closing: "other" from main's page; then "main" from its own, which ends the process.
    EXPECT_EQ(probe.window("main", "other", "close"), ok(nullptr));
    EXPECT_TRUE(waitFor([&] { return !probe.find("other"); }, 60s));
    EXPECT_EQ(probe.window("main", "other", "isVisible"), refused(kNotFound));
    // The page goes with its window, so nothing waits for this answer (and the probe's own call
    // returns before the request is sent).
    EXPECT_EQ(
        probe.run(
            "main",
            "setTimeout(() => ask('Window', {cmd: 'manage', data: {cmd: {type: 'close'}}}), 200);"
            "return 'sent';"),
        "sent");
    EXPECT_EQ(probe.finish(), 0) << probe.errors();
}

TEST(BridgeRequests, APageFromAnotherOriginIsRefusedWithItsLabelAndAddress) {
    DisplaySession session("bridge-origin");
    Probe probe(session, "pointer", "bridge-origin");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    EXPECT_EQ(probe.run("main", "!foreign"), "loading");
    ASSERT_TRUE(waitFor([&] { return probe.values("loaded.main").size() >= 2; }, 60s));
    const json answer =
        probe.run("main",
                  "try { return {ok: await window.__QUILLORY_INTERNALS__.invoke('App', {cmd: "
                  "'getAppVersion'})}; }"
                  " catch (error) { return {error}; }");
    EXPECT_EQ(answer, refused("request refused: the page `https://example.org/foreign.html` in "
                              "window `main` is not served from the application's own origin"));
    probe.closeAndFinish({probe.find("main")});
}

// ---- the injected page script's own parts -----------------------------------------------------

TEST(PageScript, NotificationPermissionReadsDeniedAndDialogsBecomeRefusedRequests) {
    DisplaySession session("bridge-script");
    Probe probe(session, "pointer", "bridge-script");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    // The permission query of the page load has been answered by now.
    EXPECT_EQ(probe.run("main", "return Notification.permission;"), "denied");
    EXPECT_EQ(probe.run("main", "return await Notification.requestPermission();"), "denied");
    // A confirmation answers false at once; an alert returns nothing and shows nothing (no
    // dialog window appears).
    EXPECT_EQ(probe.run("main", "return [window.confirm('sure?'), window.alert('hello')];"),
              json::array({false, nullptr}));
    EXPECT_EQ(probe.ask("main", "Dialog", {{"cmd", "confirm"}, {"message", "sure?"}}),
              refused("The `Dialog` module is not enabled. You must enable one of its APIs in the "
                      "allowlist."));
    EXPECT_EQ(probe.ask("main", nullptr, {{"cmd", "plugin:fs|read"}}), refused("not implemented"));
    // A dialog would have been created before the page went on; a later answered request has
    // taken the shell through its main loop since.
    EXPECT_EQ(probe.window("main", "", "isVisible"), ok(true));
    EXPECT_EQ(session.x11.windowsOf(probe.pid()).size(), 1u);

    // Events: a page's listener gets what is emitted, and nothing once it is removed. Deliveries
    // keep their order, so the later "fixture:pong" arriving shows the second ping was handled.
    const json id = probe.run("main", "return (await listenTo('fixture:ping')).ok;");
    ASSERT_TRUE(id.is_number()) << id;
    const json pongId = probe.run("main", "return (await listenTo('fixture:pong')).ok;");
    ASSERT_TRUE(pongId.is_number()) << pongId;
    const json emit = {{"cmd", "emit"},
                       {"event", "fixture:ping"},
                       {"windowLabel", nullptr},
                       {"payload", {{"n", 1}}}};
    EXPECT_EQ(probe.ask("main", "Event", emit), ok(nullptr));
    EXPECT_EQ(probe.ask("main", "Event",
                        {{"cmd", "unlisten"}, {"event", "fixture:ping"}, {"eventId", id}}),
              ok(nullptr));
    EXPECT_EQ(probe.ask("main", "Event", emit), ok(nullptr));
    const json pong = {{"cmd", "emit"},
                       {"event", "fixture:pong"},
                       {"windowLabel", nullptr},
                       {"payload", {{"n", 2}}}};
    EXPECT_EQ(probe.ask("main", "Event", pong), ok(nullptr));
    json events;
    EXPECT_TRUE(waitFor(
        [&] {
            events = probe.run("main", "return events;");
            return events.size() >= 2;
        },
        60s));
    EXPECT_EQ(events,
              json::array({{{"event", "fixture:ping"}, {"id", id}, {"payload", {{"n", 1}}}},
                           {{"event", "fixture:pong"}, {"id", pongId}, {"payload", {{"n", 2}}}}}));

    probe.closeAndFinish({probe.find("main")});
}

// The page-load notice has no answer: its promise never settles, while later requests are
// answered.
TEST(PageScript, ThePageLoadNoticeIsNeverAnswered) {
    DisplaySession session("bridge-notice");
    Probe probe(session, "pointer", "bridge-notice");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    const json seen = probe.run(
        "main",
        "let settled = 'pending';"
        "window.__QUILLORY_INTERNALS__.invoke(null, {cmd: '__initialized', url: location.href})"
        "  .then(() => { settled = 'resolved'; }, () => { settled = 'rejected'; });"
        "const later = await ask('App', {cmd: 'getAppVersion'});"
        "await ask('Notification', {cmd: 'isNotificationPermissionGranted'});"
        "await new Promise((r) => setTimeout(r, 0));"
        "return [settled, later];");
    EXPECT_EQ(seen, json::array({"pending", ok("0.3.0")}));
    probe.closeAndFinish({probe.find("main")});
}

// ---- the drag region --------------------------------------------------------------------------

TEST(DragRegion, APrimaryPressOnTheMarkedElementMovesTheWindowAndADoublePressTogglesMaximise) {
    DisplaySession session("bridge-drag");
    Probe probe(session, "pointer", "bridge-drag");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    auto w = probe.find("main");
    ASSERT_TRUE(w && w->viewable);
    const int x0 = w->x, y0 = w->y;

    // The bare bar: the window follows the pointer; the page's own press listener never saw it.
    ASSERT_TRUE(
        dragWindow(session, probe, "main", x0 + 100, y0 + 15, 120, 90,
                   [&](const ClientWindow& c) { return c.x == x0 + 120 && c.y == y0 + 90; }))
        << probe.find("main")->x << "," << probe.find("main")->y;
    w = probe.find("main");
    EXPECT_EQ(probe.run("main", "return presses;"), json::array());
    const int x1 = w->x, y1 = w->y;

    // A secondary press on the bar, and a primary one on an element inside it, move nothing;
    // the page gets them.
    pressAndDrag(session, probe, "main", x1 + 100, y1 + 15, 80, 60, 3);
    const json child = probe.run("main", "return centreOf('child');");
    const auto c = json::parse(child.get<std::string>());
    pressAndDrag(session, probe, "main", x1 + c["x"].get<int>(), y1 + c["y"].get<int>(), 80, 60);
    EXPECT_EQ(probe.window("main", "", "isVisible"), ok(true));
    w = probe.find("main");
    EXPECT_EQ(std::pair(w->x, w->y), std::pair(x1, y1));
    EXPECT_EQ(probe.run("main", "return presses.map((p) => [p.button, p.id]);"),
              json::parse(R"([[2, "bar"], [0, "child"]])"));

    // A double press on the bar maximises; another restores. (The web view counts a press as
    // the next of a run when it follows the last one within the double-click time at the same
    // place in the window, so the second pair presses elsewhere on the bar.)
    doublePress(session, x1 + 100, y1 + 15);
    EXPECT_TRUE(waitFor(
        [&] {
            w = probe.find("main");
            return w && w->maximised();
        },
        60s));
    w = probe.find("main");
    doublePress(session, w->x + 200, w->y + 15);
    EXPECT_TRUE(waitFor(
        [&] {
            w = probe.find("main");
            return w && !w->maximised();
        },
        60s));
    EXPECT_EQ(std::pair(w->width, w->height), std::pair(480, 360));

    probe.closeAndFinish({w});
}

// ---- edge resizing ----------------------------------------------------------------------------

TEST(EdgeResizing, TheBorderZonesShowResizePointersAndAPressThereResizes) {
    DisplaySession session("bridge-edges");
    Probe probe(session, "pointer", "bridge-edges");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    auto w = probe.find("main");
    ASSERT_TRUE(w && w->viewable);
    CursorReader cursor(session.display.display());
    const int x = w->x, y = w->y, r = x + w->width, b = y + w->height;

    // The border is 5 pixels at 96 dpi: x < left + 5 is the left zone, x >= right - 5 the right.
    const struct {
        int px, py;
        const char* shown;  // "" for the page's own pointer
    } points[] = {
        {x + 240, y + 200, ""},       {x + 4, y + 200, "w-resize"}, {x + 5, y + 200, ""},
        {r - 5, y + 200, "e-resize"}, {r - 6, y + 200, ""},         {x + 240, b - 1, "s-resize"},
        {x + 240, y + 2, "n-resize"},  // over the drag region
        {x + 1, y + 1, "nw-resize"},  {r - 1, y + 3, "ne-resize"},  {x + 2, b - 2, "sw-resize"},
        {r - 1, b - 1, "se-resize"},  {x + 240, y + 200, ""},
    };
    for (const auto& p : points) {
        if (*p.shown) {
            pointerTo(session, p.px, p.py);
            EXPECT_EQ(waitForCursor(cursor, p.shown), p.shown) << p.px - x << "," << p.py - y;
        } else {
            const std::string seen = cursorAfterLink(session, probe, cursor, "main", p.px, p.py);
            EXPECT_FALSE(kResizeNames.contains(seen))
                << p.px - x << "," << p.py - y << ": " << seen;
        }
    }

    // A press on the right edge resizes from it; one in the bottom-right corner from there.
    EXPECT_TRUE(dragWindow(session, probe, "main", r - 2, y + 200, 60, 0,
                           [](const ClientWindow& c) { return c.width == 540; }))
        << probe.find("main")->width;
    EXPECT_TRUE(dragWindow(session, probe, "main", x + 538, b - 2, 40, 30,
                           [](const ClientWindow& c) { return c.width == 580 && c.height == 390; }))
        << probe.find("main")->width << "x" << probe.find("main")->height;
    w = probe.find("main");
    EXPECT_EQ(std::pair(w->x, w->y), std::pair(x, y));

    // In the top zone over the drag region a press moves the window.
    EXPECT_TRUE(dragWindow(session, probe, "main", x + 240, y + 2, 50, 40,
                           [&](const ClientWindow& c) { return c.x == x + 50 && c.y == y + 40; }))
        << probe.find("main")->x - x << "," << probe.find("main")->y - y;
    w = probe.find("main");
    EXPECT_EQ(std::pair(w->width, w->height), std::pair(580, 390));

    // Maximised: no resize pointer and no resizing at the edges.
    EXPECT_EQ(probe.window("main", "", "maximize"), ok(nullptr));
    ASSERT_TRUE(waitFor(
        [&] {
            w = probe.find("main");
            return w && w->maximised();
        },
        60s));
    const int mw = w->width, mh = w->height;
    const std::string atEdge =
        cursorAfterLink(session, probe, cursor, "main", w->x + w->width - 2, w->y + 200);
    EXPECT_FALSE(kResizeNames.contains(atEdge)) << atEdge;
    pressAndDrag(session, probe, "main", w->x + w->width - 2, w->y + 200, -80, 0);
    EXPECT_EQ(probe.window("main", "", "isMaximized"), ok(true));
    w = probe.find("main");
    EXPECT_TRUE(w->maximised());
    EXPECT_EQ(std::pair(w->width, w->height), std::pair(mw, mh));

    probe.closeAndFinish({w});
}

TEST(EdgeResizing, NothingOnAFullScreenWindowThatIsNotResizableLikeTheSplash) {
    DisplaySession session("bridge-splash");
    Probe probe(session, "splash", "bridge-splash");
    ASSERT_TRUE(probe.waitLoaded("splashscreen")) << probe.errors();
    std::optional<ClientWindow> w;
    ASSERT_TRUE(waitFor(
        [&] {
            w = probe.find("splashscreen");
            return w && w->fullscreen();
        },
        60s));
    CursorReader cursor(session.display.display());
    const int sw = w->width, sh = w->height;

    for (auto [px, py] : {std::pair{1, sh / 2}, {sw - 2, sh / 2}, {sw / 2, sh - 1}, {1, sh - 1}}) {
        const std::string seen = cursorAfterLink(session, probe, cursor, "splashscreen", px, py);
        EXPECT_FALSE(kResizeNames.contains(seen)) << px << "," << py << ": " << seen;
    }
    pressAndDrag(session, probe, "splashscreen", 2, sh / 2, 200, 0);
    pressAndDrag(session, probe, "splashscreen", sw - 2, sh - 2, -200, -100);
    // A double press on its drag region does not toggle maximise either. The page counts the two
    // clicks after the presses that sent the toggle, and a later request has been answered.
    const int clicksBefore = probe.run("splashscreen", "return clicks;").get<int>();
    doublePress(session, sw / 2, 15);
    EXPECT_TRUE(waitFor(
        [&] { return probe.run("splashscreen", "return clicks;") == clicksBefore + 2; }, 60s));
    EXPECT_EQ(probe.window("splashscreen", "", "isMaximized"), ok(false));
    w = probe.find("splashscreen");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->fullscreen());
    EXPECT_FALSE(w->maximised());
    EXPECT_EQ(std::tuple(w->x, w->y, w->width, w->height), std::tuple(0, 0, sw, sh));

    probe.closeAndFinish({w});
}

TEST(EdgeResizing, AtScaleTwoPositionsSizesAndTheBorderAreInPhysicalPixels) {
    DisplayOptions options;
    options.width = 3200;
    options.height = 1800;
    DisplaySession session("bridge-scale", options);
    Probe probe(session, "ops", "bridge-scale", {{"GDK_SCALE", "2"}});
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    auto w = probe.find("main");
    ASSERT_TRUE(w);
    EXPECT_EQ(probe.window("main", "", "scaleFactor"), ok(2.0));
    EXPECT_EQ(probe.window("main", "", "innerSize"), ok({{"width", 960}, {"height", 720}}));
    EXPECT_EQ(std::pair(w->width, w->height), std::pair(960, 720));
    EXPECT_EQ(probe.window("main", "", "outerPosition"), ok({{"x", w->x}, {"y", w->y}}));
    const json m = probe.window("main", "", "currentMonitor").value("ok", json());
    EXPECT_EQ(m["size"], json({{"width", 3200}, {"height", 1800}}));
    EXPECT_EQ(m["scaleFactor"], 2.0);

    // 5 pixels at 192 dpi: a border of 10 physical pixels.
    CursorReader cursor(session.display.display());
    pointerTo(session, w->x + 9, w->y + 300);
    EXPECT_EQ(waitForCursor(cursor, "w-resize"), "w-resize");
    pointerTo(session, w->x + 10, w->y + 300);
    std::string seen;
    EXPECT_TRUE(waitFor([&] { return !kResizeNames.contains(seen = cursor.name()); }, 60s)) << seen;

    probe.closeAndFinish({w, probe.find("other")});
}

// ---- links ------------------------------------------------------------------------------------

namespace {

// A default handler for https in the test's own XDG folders, and a program "xdg-open" in a
// folder that is the probe's whole PATH, both recording every address they get, one a line
// ("xdg-open ADDRESS" for the program).
std::string installFixtureHandlers(const DisplaySession& session) {
    const std::string home = session.home.path();
    const std::string opened = home + "/opened.txt";
    const std::string bin = home + "/bin";
    fs::create_directories(bin);
    auto script = [&](const std::string& path, const std::string& prefix) {
        std::ofstream(path) << "#!/bin/sh\nprintf '" << prefix << "%s\\n' \"$1\" >> '" << opened
                            << "'\n";
        chmod(path.c_str(), 0755);
    };
    script(home + "/record-address", "");
    script(bin + "/xdg-open", "xdg-open ");
    const std::string apps = session.home.dataHome() + "/applications";
    fs::create_directories(apps);
    std::ofstream(apps + "/fixture-browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Fixture browser\nExec=" << home
        << "/record-address "
           "%u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\nNoDisplay=true\n";
    std::ofstream(session.home.configHome() + "/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=fixture-browser.desktop\n"
           "x-scheme-handler/http=fixture-browser.desktop\n";
    return opened;
}

}  // namespace

TEST(LinkOpening, ABlankLinkToAnAllowedAddressGoesToTheDefaultHandlerAndThePageStays) {
    DisplaySession session("bridge-links");
    const std::string opened = installFixtureHandlers(session);
    Probe probe(session, "links", "bridge-links", {{"PATH", session.home.path() + "/bin"}});
    ASSERT_TRUE(probe.waitLoaded("main") && probe.waitLoaded("base")) << probe.errors();
    const std::size_t mainLoads = probe.values("started.main").size();
    const std::size_t baseLoads = probe.values("started.base").size();
    auto clickOn = [&](const std::string& label, const std::string& id) {
        auto w = probe.find(label);
        const auto c =
            json::parse(probe.run(label, "return centreOf('" + id + "');").get<std::string>());
        pointerTo(session, w->x + c["x"].get<int>(), w->y + c["y"].get<int>());
        xdotool(session.display, {"click", "1"});
    };
    auto openedLines = [&] {
        std::vector<std::string> lines;
        std::istringstream in(readFile(opened));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    };

    // A click on the text inside a _blank link, and on a link that takes _blank from the
    // document's base element.
    clickOn("main", "inner");
    EXPECT_TRUE(waitFor([&] { return openedLines().size() == 1; }, 60s)) << probe.errors();
    clickOn("base", "untargeted");
    EXPECT_TRUE(waitFor([&] { return openedLines().size() == 2; }, 60s)) << probe.errors();
    EXPECT_EQ(openedLines(), (std::vector<std::string>{"https://example.org/opened?q=1&r=%C3%A7",
                                                       "https://example.org/by-base"}));
    // Neither web view went anywhere: a load would have started before the click's request left
    // the page, and each page has answered since.
    EXPECT_EQ(probe.run("base", "return location.href;"), "quillory://localhost/base.html");
    EXPECT_EQ(probe.values("started.main").size(), mainLoads);
    EXPECT_EQ(probe.values("started.base").size(), baseLoads);
    EXPECT_EQ(probe.run("main", "return location.href;"), "quillory://localhost/bridge.html");

    // Shell open asked directly: outside the scope, and a handler that cannot start.
    const std::string scopeRefusal =
        "failed to open: Scoped command argument at position 0 was found, but failed regex "
        "validation ^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+";
    for (const char* address :
         {"mailto:a", "ftp://example.org/x", "file:///etc/passwd", "https://"}) {
        EXPECT_EQ(
            probe.ask("main", "Shell", {{"cmd", "open"}, {"path", address}, {"with", nullptr}}),
            refused(scopeRefusal))
            << address;
    }
    // A program of the shell's list gets the address as its one argument; one that is not there
    // fails with the system's text.
    const json viaProgram = {
        {"cmd", "open"}, {"path", "https://example.org/a b;c"}, {"with", "xdg-open"}};
    EXPECT_EQ(probe.ask("main", "Shell", viaProgram), ok(nullptr));
    EXPECT_TRUE(waitFor([&] { return openedLines().size() == 3; }, 60s));
    const json missing = {{"cmd", "open"}, {"path", "https://example.org/"}, {"with", "firefox"}};
    EXPECT_EQ(probe.ask("main", "Shell", missing),
              refused("failed to open: Scoped shell IO error: Failed to execute child process "
                      "\u201cfirefox\u201d (No such file or directory)"));
    EXPECT_EQ(probe.ask("main", "Shell",
                        {{"cmd", "execute"}, {"program", "sh"}, {"args", {"-c", "true"}}}),
              refused(notAllowed("shell > execute or shell > sidecar")));
    EXPECT_EQ(openedLines().size(), 3u);
    EXPECT_EQ(openedLines().back(), "xdg-open https://example.org/a b;c");

    // A link without _blank is the web view's to follow.
    clickOn("main", "same");
    EXPECT_TRUE(waitFor(
        [&] {
            const auto started = probe.values("started.main");
            return std::find(started.begin(), started.end(), "https://example.org/followed") !=
                   started.end();
        },
        10s));
    EXPECT_EQ(openedLines().size(), 3u);

    probe.closeAndFinish({probe.find("main"), probe.find("base")});
}

// An address holding a NUL passed the scope on its whole text and was launched cut at the NUL;
// refusal texts came to the page cut there too.
TEST(LinkOpening, AnAddressHoldingNulIsRefusedByTheScopeAndTextsArriveWhole) {
    using namespace std::string_literals;
    DisplaySession session("bridge-nul");
    const std::string opened = installFixtureHandlers(session);
    Probe probe(session, "pointer", "bridge-nul", {{"PATH", session.home.path() + "/bin"}});
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    const std::string scopeRefusal =
        "failed to open: Scoped command argument at position 0 was found, but failed regex "
        "validation ^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+";
    const std::string withNul = "https://a\0 --flag"s;
    for (const json& with : {json(nullptr), json("xdg-open")}) {
        EXPECT_EQ(probe.ask("main", "Shell", {{"cmd", "open"}, {"path", withNul}, {"with", with}}),
                  refused(scopeRefusal))
            << with;
    }
    EXPECT_EQ(
        probe.ask("main", "App\0"s, {{"cmd", "getAppName"}}),
        refused(
            "The `App\0` module is not enabled. You must enable one of its APIs in the allowlist."s));
    // A sound address after them is the first and only one launched.
    EXPECT_EQ(
        probe.ask("main", "Shell",
                  {{"cmd", "open"}, {"path", "https://example.org/after"}, {"with", "xdg-open"}}),
        ok(nullptr));
    EXPECT_TRUE(waitFor([&] { return !readFile(opened).empty(); }, 60s));
    EXPECT_EQ(readFile(opened), "xdg-open https://example.org/after\n");
    probe.closeAndFinish({probe.find("main")});
}

// ---- frames ----------------------------------------------------------------------------------

namespace {

// Serves `body` as text/html to every request on 127.0.0.1, on a port of its own, until it goes.
class LoopbackPage {
public:
    explicit LoopbackPage(std::string body) : body_(std::move(body)) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackPage() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    int requests() const { return requests_; }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = read(client, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            const std::string response =
                "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                "Content-Length: " +
                std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            (void)!write(client, response.data(), response.size());
            close(client);
            ++requests_;
        }
    }

    std::string body_;
    int fd_ = -1, port_ = 0;
    std::atomic<int> requests_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// What a frame of another origin tries, each way it has: through its own page script's
// interface, by posting to every handler it can see, and by the events the top document's
// page script uses with the bridge. It reports to the top document what it got.
constexpr const char* kFrameAttempts = R"(<!doctype html><meta charset="utf-8"><script>
(async () => {
  const report = { href: location.href, results: {} };
  const internals = window.__QUILLORY_INTERNALS__;
  report.hasInternals = !!internals;
  const attempt = async (promise) => { try { return { ok: await promise }; } catch (e) { return { error: String(e) }; } };
  if (internals) {
    report.results.version = await attempt(internals.invoke('App', { cmd: 'getAppVersion' }));
    report.results.minimize = await attempt(internals.invoke('Window', { cmd: 'manage', data: { label: 'main', cmd: { type: 'minimize' } } }));
    report.results.listen = await attempt(internals.invoke('Event', { cmd: 'listen', event: 'fixture:ping', windowLabel: null, handler: 1 }));
    report.results.open = await attempt(internals.invoke('Shell', { cmd: 'open', path: 'https://example.org/from-frame', with: 'xdg-open' }));
  }
  const handlers = (window.webkit && window.webkit.messageHandlers) || {};
  report.handlers = { quillory: typeof handlers.quillory, notice: typeof handlers['quillory-notice'] };
  const open = { cmd: 'open', path: 'https://example.org/direct', with: 'xdg-open' };
  if (handlers['quillory-frame']) {
    report.direct = await attempt(handlers['quillory-frame'].postMessage({ module: 'Shell', message: JSON.stringify(open), url: location.href }));
  }
  document.dispatchEvent(new CustomEvent('quillory:bridge-request', { detail: JSON.stringify({ id: 1, module: 'Shell', message: JSON.stringify(open) }) }));
  parent.postMessage(JSON.stringify(report), '*');
})();
</script><p>frame</p>)";

}  // namespace

TEST(FrameOrigins, OnlyTheTopDocumentReachesTheBridgeAndAFrameOfAnyOtherKindChangesNothing) {
    DisplaySession session("bridge-frames");
    const std::string opened = installFixtureHandlers(session);
    LoopbackPage server(kFrameAttempts);
    ASSERT_GT(server.port(), 0);
    Probe probe(session, "pointer", "bridge-frames", {{"PATH", session.home.path() + "/bin"}});
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();

    const std::string httpFrame =
        "http://127.0.0.1:" + std::to_string(server.port()) + "/frame.html";
    const json reports = probe.run(
        "main", "const html = " + json(kFrameAttempts).dump() +
                    ";"
                    "const reports = [];"
                    "addEventListener('message', (e) => reports.push(JSON.parse(e.data)));"
                    "for (const src of [" +
                    json(httpFrame).dump() +
                    ", 'data:text/html,' + encodeURIComponent(html), null]) {"
                    "  const frame = document.createElement('iframe');"
                    "  if (src) frame.src = src; else frame.srcdoc = html;"
                    "  document.body.appendChild(frame);"
                    "}"
                    "const deadline = Date.now() + 15000;"
                    "while (reports.length < 3 && Date.now() < deadline) await new Promise((r) => "
                    "setTimeout(r, 50));"
                    "return reports.sort((a, b) => a.href.localeCompare(b.href));");
    ASSERT_TRUE(reports.is_array() && reports.size() == 3) << reports << probe.errors();
    EXPECT_GE(server.requests(), 1);

    auto foreign = [](const std::string& href) {
        return refused("request refused: the page `" + href +
                       "` in window `main` is not served from the application's own origin");
    };
    std::vector<std::string> kinds;
    for (const json& r : reports) {
        const std::string href = r["href"];
        kinds.push_back(href.substr(0, href.find(':')));
        SCOPED_TRACE(href.substr(0, 40));
        ASSERT_TRUE(r["hasInternals"].get<bool>()) << r;
        for (const char* what : {"version", "minimize", "listen", "open"}) {
            EXPECT_EQ(r["results"][what], foreign(href)) << what;
        }
        // The bridge's own handlers are not there at all; the frames' handler refuses (its raw
        // answer is the host's {"error": text}).
        EXPECT_EQ(r["handlers"], json({{"quillory", "undefined"}, {"notice", "undefined"}}));
        EXPECT_EQ(r["direct"], ok(foreign(href)));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"about", "data", "http"}));

    // The top document still works, and is the first and only one to launch anything; the
    // window was never minimised.
    EXPECT_EQ(probe.ask("main", "App", {{"cmd", "getAppVersion"}}), ok("0.3.0"));
    EXPECT_EQ(
        probe.ask("main", "Shell",
                  {{"cmd", "open"}, {"path", "https://example.org/top"}, {"with", "xdg-open"}}),
        ok(nullptr));
    EXPECT_TRUE(waitFor([&] { return !readFile(opened).empty(); }, 60s));
    EXPECT_EQ(readFile(opened), "xdg-open https://example.org/top\n");
    EXPECT_EQ(probe.window("main", "", "isMinimized"), ok(false));
    auto main = probe.find("main");
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->viewable);
    EXPECT_FALSE(iconic(*main));
    probe.closeAndFinish({main});
}

// ---- the web process ending
// ----------------------------------------------------------------------

namespace {

// The WebKitWebProcess children of `parent`.
std::vector<pid_t> webProcessesOf(pid_t parent) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readFile(entry.path() / "stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent || state == "Z") continue;
        if (readFile(entry.path() / "cmdline").find("WebKitWebProcess") == std::string::npos)
            continue;
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

}  // namespace

TEST(WebProcessEnds, KilledUnderAWindowItsPageLoadsAgainAndAnswersTheBridge) {
    DisplaySession session("bridge-web-process");
    Probe probe(session, "pointer", "bridge-web-process");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    EXPECT_EQ(probe.run("main", "window.marker = 'first page'; return marker;"), "first page");
    const auto before = webProcessesOf(probe.pid());
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(kill(before.front(), SIGKILL), 0);

    ASSERT_TRUE(waitFor([&] { return probe.values("loaded.main").size() >= 2; }, 60s))
        << probe.errors();
    // A fresh page, in a fresh process, on the same address, with the bridge answering.
    EXPECT_EQ(probe.run("main", "return [typeof window.marker, location.href];"),
              json::array({"undefined", "quillory://localhost/bridge.html"}));
    EXPECT_EQ(probe.ask("main", "App", {{"cmd", "getAppVersion"}}), ok("0.3.0"));
    EXPECT_EQ(probe.window("main", "", "isVisible"), ok(true));
    const auto after = webProcessesOf(probe.pid());
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after.front(), before.front());

    probe.closeAndFinish({probe.find("main")});
}

// ---- file drops -------------------------------------------------------------------------------

TEST(FileDrops, ADropIsReportedToThePageAsAShellEventAndThePageStays) {
    DisplaySession session("bridge-drop");
    Probe probe(session, "pointer", "bridge-drop");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    ASSERT_TRUE(
        probe.run("main", "return (await listenTo('quillory://file-drop')).ok;").is_number());
    const std::size_t loads = probe.values("started.main").size();
    auto w = probe.find("main");
    const std::string file = session.home.path() + "/dropped file.txt";
    std::ofstream(file) << "dropped\n";
    ASSERT_TRUE(runCapture(
        {QUILLORY_XDND_DROP, std::to_string(w->id), std::to_string(w->x + 200),
         std::to_string(w->y + 200), "file://" + session.home.path() + "/dropped%20file.txt"},
        {{"DISPLAY", session.display.display()}}));
    json events;
    EXPECT_TRUE(waitFor(
        [&] {
            events = probe.run("main", "return events;");
            return events.size() == 1;
        },
        60s));
    ASSERT_EQ(events.size(), 1u) << events;
    EXPECT_EQ(events[0]["event"], "quillory://file-drop");
    EXPECT_EQ(events[0]["payload"], json({{"paths", {file}}}));
    // The page has answered since the drop's event reached it; a load would have begun first.
    EXPECT_EQ(probe.values("started.main").size(), loads);
    EXPECT_EQ(probe.run("main", "return location.href;"), "quillory://localhost/bridge.html");
    probe.closeAndFinish({w});
}

// ---- download outcomes ------------------------------------------------------------------------

// The page that started a download learns how it ended: one event a download, finished with the
// saved file's path and name, or failed with the folder and the reason, and then no file.
TEST(DownloadOutcomes, ThePageIsToldOfEachSavedFileAndOfEachRefusalOnce) {
    DisplaySession session("bridge-downloads");
    const fs::path folder = fs::path(session.home.path()) / "Downloads";
    session.home.setDownloadFolder(folder.string());
    Probe probe(session, "downloads", "bridge-downloads");
    ASSERT_TRUE(probe.waitLoaded("main")) << probe.errors();
    ASSERT_EQ(probe.run("main", "return await listening;"), true);

    std::string bytes(4096, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 251);
    json outcomes;
    auto saveAndWait = [&](const std::string& name, std::size_t count) {
        probe.run("main", "save(" + json(name).dump() + ", 4096); return true;");
        const bool told = waitFor(
            [&] {
                outcomes = probe.run("main", "return outcomes;");
                return outcomes.is_array() && outcomes.size() >= count;
            },
            30s, 100ms);
        EXPECT_TRUE(told) << name << ": " << outcomes << probe.errors();
        return told ? outcomes[count - 1] : json();
    };
    auto filesIn = [](const fs::path& dir) {
        std::vector<std::string> names;
        if (fs::is_directory(dir)) {
            for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const json finished = "quillory://download-finished", failed = "quillory://download-failed";

    // Saved: the full path and the name it got, beside an earlier one of the same name.
    EXPECT_EQ(saveAndWait("report.docx", 1), json({{"event", finished},
                                                   {"payload",
                                                    {{"name", "report.docx"},
                                                     {"path", (folder / "report.docx").string()},
                                                     {"fileName", "report.docx"}}}}));
    EXPECT_EQ(readFile((folder / "report.docx").string()), bytes);
    EXPECT_EQ(saveAndWait("report.docx", 2)["payload"],
              json({{"name", "report.docx"},
                    {"path", (folder / "report (1).docx").string()},
                    {"fileName", "report (1).docx"}}));

    // A name the file system refuses (longer than a name may be): failed, and nothing saved.
    const std::string longName = std::string(300, 'n') + ".docx";
    const json tooLong = saveAndWait(longName, 3);
    EXPECT_EQ(tooLong["event"], failed);
    EXPECT_EQ(tooLong["payload"]["name"], longName);
    EXPECT_EQ(tooLong["payload"]["folder"], folder.string());
    EXPECT_EQ(tooLong["payload"]["reason"],
              "cannot create " + (folder / longName).string() + ": File name too long");
    EXPECT_EQ(filesIn(folder), (std::vector<std::string>{"report (1).docx", "report.docx"}));

    // A file in the way of the folder: failed, with the reason the shell wrote on standard error.
    fs::remove_all(folder);
    std::ofstream(folder.string()) << "in the way\n";
    const json blocked = saveAndWait("script.docx", 4);
    EXPECT_EQ(blocked["event"], failed);
    EXPECT_EQ(blocked["payload"],
              json({{"name", "script.docx"},
                    {"folder", folder.string()},
                    {"reason", "cannot create " + folder.string() + ": Not a directory"}}));
    EXPECT_NE(probe.errors().find("Download refused: cannot create " + folder.string() +
                                  ": Not a directory\n"),
              std::string::npos)
        << probe.errors();
    EXPECT_EQ(readFile(folder.string()), "in the way\n");

    // The folder back: saved again. By now any second event of the refused downloads would have
    // come before this one: there is exactly one event a download.
    fs::remove(folder);
    EXPECT_EQ(saveAndWait("script.docx", 5)["event"], finished);
    EXPECT_EQ(readFile((folder / "script.docx").string()), bytes);
    EXPECT_EQ(probe.run("main", "return outcomes.length;"), 5);

    probe.closeAndFinish({probe.find("main")});
}
