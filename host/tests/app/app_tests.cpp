// The real `quillory` binary under its own X server (Xvfb + openbox + xcompmgr): the start-up
// road, its output and window states, the transparent splash, the exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "report_lines.h"
#include "session.h"

namespace fs = std::filesystem;
using namespace quillory::testing;
using namespace std::chrono_literals;

namespace {

constexpr const char* kFirstLine = "Initializing...\n";
constexpr const char* kBothLines = "Initializing...\nDone initializing.\n";
constexpr std::uint32_t kNavy = 0x272D5E;  // the splash picture's ground

// The default window icon as the program has it: 16 x 16 RGBA, rows from the top.
constexpr std::uint8_t kDefaultIcon[] = {
#include "icons/default_icon_rgba.inc"
};

// One run of the host; standard output and error go to files in the build folder.
struct HostRun {
    HostRun(const EnvChanges& env, const std::string& name, std::vector<std::string> args = {},
            bool brokenStdout = false, const std::string& program = QUILLORY_BINARY,
            bool closeStdout = false, bool closeStderr = false)
        : out(artefactPath(QUILLORY_ARTEFACT_DIR, name + ".out")),
          err(artefactPath(QUILLORY_ARTEFACT_DIR, name + ".err")) {
        ProcessOptions options;
        options.argv = {program};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.env = env;
        options.stdoutPath = out;
        options.stderrPath = err;
        options.stdoutBrokenPipe = brokenStdout;
        options.closeStdout = closeStdout;
        options.closeStderr = closeStderr;
        started = Clock::now();
        process.emplace(options);
    }
    pid_t pid() const { return process->pid(); }
    std::string output() const { return readFile(out); }
    std::string errors() const { return readFile(err); }

    std::string out, err;
    Clock::time_point started;
    std::optional<Process> process;
};

bool viewable(const std::optional<ClientWindow>& w) { return w && w->viewable; }

// Waits until "main" of `pid` is viewable and "splashscreen" gone.
std::optional<ClientWindow> waitForSwap(DisplaySession& session, pid_t pid,
                                        std::chrono::milliseconds timeout = 120s) {
    std::optional<ClientWindow> main;
    waitFor(
        [&] {
            main = session.x11.find(pid, "main");
            return viewable(main) && !session.x11.find(pid, "splashscreen");
        },
        timeout);
    if (!viewable(main) || session.x11.find(pid, "splashscreen")) return std::nullopt;
    return main;
}

// Closes "main" through the window manager and gives the exit status.
std::optional<int> closeMain(DisplaySession& session, HostRun& host) {
    auto main = session.x11.find(host.pid(), "main");
    if (!main) return std::nullopt;
    if (!requestClose(session.display, main->id)) return std::nullopt;
    return host.process->wait(60s);
}

}  // namespace

// ---- the start-up road ------------------------------------------------------------------------

class StartupRoad : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(StartupRoad, SplashForTwoSecondsThenMainAndExitCodeZeroOnClose) {
    DisplaySession session("app-road");
    const std::string name = GetParam().empty() ? "road" : "road-with-arguments";
    HostRun host(session.environment(), name, GetParam());

    // Each read is stamped before and after: an event not yet seen by a read happened after
    // that read began; one seen had happened by the time it ended. Every time bound below is
    // checked against the side that makes it sound whatever the polling and reading delays (the
    // splash as it is first shown is checked in SplashPicture, where its load can be awaited).
    Clock::time_point lastWithoutFirst = host.started, firstSeen{}, lastWithoutDone{}, doneSeen{};
    std::optional<double> mainViewableAt;  // seconds after lastWithoutFirst, at the latest
    for (;;) {
        const auto beforeOutput = Clock::now();
        const std::string out = host.output();
        const auto afterOutput = Clock::now();
        const bool mainShown = viewable(session.x11.find(host.pid(), "main"));
        const auto afterWindows = Clock::now();
        if (out.empty()) {
            lastWithoutFirst = beforeOutput;
        } else if (out == kFirstLine) {
            if (firstSeen == Clock::time_point{}) firstSeen = afterOutput;
            lastWithoutDone = beforeOutput;
        } else {
            ASSERT_EQ(out, kBothLines);
            doneSeen = afterOutput;
            if (firstSeen == Clock::time_point{}) firstSeen = afterOutput;
            break;
        }
        if (mainShown && !mainViewableAt) {
            mainViewableAt = std::chrono::duration<double>(afterWindows - lastWithoutFirst).count();
        }
        ASSERT_TRUE(host.process->running()) << host.errors();
        ASSERT_LT(secondsSince(host.started), 120.0) << "no start-up output: " << out;
        std::this_thread::sleep_for(10ms);
    }
    const double gapAtLeast = std::chrono::duration<double>(doneSeen - lastWithoutFirst).count();
    const double gapAtMost = std::chrono::duration<double>(lastWithoutDone - firstSeen).count();
    EXPECT_GE(gapAtLeast, 2.0);
    EXPECT_LE(gapAtMost, 3.0) << "the second line came much later than two seconds";
    if (mainViewableAt) {
        EXPECT_GE(*mainViewableAt, 2.0) << "main shown before the wait ended";
    }

    const auto main = waitForSwap(session, host.pid());
    ASSERT_TRUE(main) << "no swap; " << host.errors();
    EXPECT_EQ(main->width, 1280);
    EXPECT_EQ(main->height, 720);
    EXPECT_TRUE(main->undecorated());
    EXPECT_FALSE(main->fullscreen());
    EXPECT_EQ(main->title, "Quillory");
    // The default icon: one 16 x 16 picture, the program's bytes (RGBA) as X's ARGB.
    ASSERT_EQ(main->icon.size(), 2u + 256u);
    EXPECT_EQ(main->icon[0], 16u);
    EXPECT_EQ(main->icon[1], 16u);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* p = kDefaultIcon + 4 * i;
        const unsigned long argb =
            (static_cast<unsigned long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
        ASSERT_EQ(main->icon[2 + i], argb) << "pixel " << i;
    }
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                               "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"}) {
        EXPECT_TRUE(main->has(main->allowedActions, action)) << action;
    }

    EXPECT_EQ(closeMain(session, host), 0) << host.errors();
    EXPECT_EQ(host.output(), kBothLines);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartupRoad,
    ::testing::Values(std::vector<std::string>{},
                      std::vector<std::string>{"--help", "--display=:12345", "-v",
                                               "quillory://localhost/leads", "--gtk-debug=all"}),
    [](const auto& param) { return param.param.empty() ? "NoArguments" : "ExtraArguments"; });

TEST(StartupEdges, SplashClosedDuringTheWaitStillEndsWithMainShown) {
    DisplaySession session("app-splash-closed");
    HostRun host(session.environment(), "splash-closed");
    std::optional<ClientWindow> splash;
    ASSERT_TRUE(waitFor(
        [&] {
            splash = session.x11.find(host.pid(), "splashscreen");
            return viewable(splash);
        },
        60s));
    // On a machine slow enough to map the splash only after the two seconds, there is no wait
    // left to close it in.
    if (host.output() != kFirstLine) GTEST_SKIP() << "the wait had ended when the splash showed";
    ASSERT_TRUE(requestClose(session.display, splash->id));
    ASSERT_TRUE(waitFor([&] { return !session.x11.find(host.pid(), "splashscreen"); }, 60s));
    // "main" is shown only after the second line: while the wait is still on after the look at
    // it, it was not shown.
    const bool mainShown = viewable(session.x11.find(host.pid(), "main"));
    if (host.output() == kFirstLine) {
        EXPECT_FALSE(mainShown);
    }
    EXPECT_TRUE(host.process->running());

    ASSERT_TRUE(waitForSwap(session, host.pid())) << host.errors();
    EXPECT_EQ(host.output(), kBothLines);
    EXPECT_EQ(closeMain(session, host), 0) << host.errors();
}

TEST(StartupEdges, ClosedStandardOutputChangesNothing) {
    DisplaySession session("app-closed-stdout");
    HostRun host(session.environment(), "closed-stdout", {}, /*brokenStdout=*/true);
    ASSERT_TRUE(waitForSwap(session, host.pid(), 120s)) << host.errors();
    EXPECT_EQ(closeMain(session, host), 0) << host.errors();
}

// Started with standard output or error really closed (not a pipe): the descriptors the process
// opens itself must not take their place, so the road runs as ever.
class ClosedStandardStreams : public ::testing::TestWithParam<std::pair<bool, bool>> {};

TEST_P(ClosedStandardStreams, MainStillAppearsAndClosingItEndsWithExitCodeZero) {
    const auto [closeStdout, closeStderr] = GetParam();
    const std::string name =
        std::string("closed") + (closeStdout ? "-stdout" : "") + (closeStderr ? "-stderr" : "");
    DisplaySession session("app-" + name);
    HostRun host(session.environment(), name, {}, false, QUILLORY_BINARY, closeStdout, closeStderr);
    ASSERT_TRUE(waitForSwap(session, host.pid(), 120s)) << host.errors();
    EXPECT_EQ(closeMain(session, host), 0) << host.errors();
    if (!closeStdout) {
        EXPECT_EQ(host.output(), kBothLines);
    }
}

INSTANTIATE_TEST_SUITE_P(StartupEdges, ClosedStandardStreams,
                         ::testing::Values(std::pair(true, false), std::pair(true, true)),
                         [](const auto& param) {
                             return std::string(param.param.first ? "Stdout" : "") +
                                    (param.param.second ? "Stderr" : "");
                         });

// ---- the windows as first shown, in pictures ---------------------------------------------------

namespace {

// The program's windows and pages with no start-up task (app_probe windows-only): the splash stays
// as it is first shown, for as long as a test looks at it.
struct WindowsOnly {
    WindowsOnly(DisplaySession& display, const EnvChanges& env, const std::string& name)
        : session(display), host(env, name, {"windows-only"}, false, QUILLORY_APP_PROBE) {}

    bool waitLoaded(const std::string& label) {
        return waitFor(
            [&] { return !values(reportLines(host.output()), "loaded." + label).empty(); }, 120s);
    }

    // Waits until the splash covers the whole screen as a full-screen window without frame that
    // the window manager cannot resize; gives it as last seen.
    std::optional<ClientWindow> waitForFullScreenSplash() {
        const int w = session.x11.screenWidth(), h = session.x11.screenHeight();
        std::optional<ClientWindow> splash;
        waitFor(
            [&] {
                splash = session.x11.find(host.pid(), "splashscreen");
                return viewable(splash) && splash->fullscreen() && splash->undecorated() &&
                       splash->x == 0 && splash->y == 0 && splash->width == w &&
                       splash->height == h &&
                       !splash->has(splash->allowedActions, "_NET_WM_ACTION_RESIZE");
            },
            60s);
        return splash;
    }

    DisplaySession& session;
    HostRun host;
};

}  // namespace

TEST(SplashPicture, FullScreenAndTransparentAroundThePictureWithMainHidden) {
    DisplaySession session("app-splash");
    const std::uint32_t desktop = session.display.options().desktopColour;
    WindowsOnly windows(session, session.environment(), "splash");
    ASSERT_TRUE(windows.waitLoaded("splashscreen")) << windows.host.errors();
    const auto splash = windows.waitForFullScreenSplash();
    ASSERT_TRUE(splash && splash->fullscreen())
        << "the splash never covered the screen without frame";
    EXPECT_FALSE(viewable(session.x11.find(windows.host.pid(), "main")));

    // The page has drawn the picture; the compositor shows it a moment later.
    const int w = session.x11.screenWidth(), h = session.x11.screenHeight();
    const int x0 = w / 2 - 200, y0 = h / 2 - 100, x1 = x0 + 400, y1 = y0 + 200;  // the picture
    const std::string file = artefactPath(QUILLORY_ARTEFACT_DIR, "splash.png");
    std::optional<Screenshot> shot;
    ASSERT_TRUE(waitFor(
        [&] {
            shot = Screenshot::take(session.display.display(), file);
            return sameColour(shot->pixel(x0 + 4, y0 + 4), kNavy);
        },
        60s, 200ms))
        << "the picture never showed; see " << file;

    // The picture: its navy ground inside each corner and edge.
    for (auto [x, y] : {std::pair{x0 + 3, y0 + 3},
                        {x1 - 4, y0 + 3},
                        {x0 + 3, y1 - 4},
                        {x1 - 4, y1 - 4},
                        {x0 + 3, h / 2},
                        {x1 - 4, h / 2},
                        {w / 2, y0 + 3},
                        {w / 2, y1 - 4}}) {
        EXPECT_TRUE(sameColour(shot->pixel(x, y), kNavy))
            << "picture at " << x << "," << y << ": " << std::hex << shot->pixel(x, y);
    }
    // The desktop right around it and everywhere else.
    for (auto [x, y] : {std::pair{x0 - 3, h / 2},
                        {x1 + 2, h / 2},
                        {w / 2, y0 - 3},
                        {w / 2, y1 + 2},
                        {x0 - 3, y0 - 3},
                        {x1 + 2, y1 + 2},
                        {4, 4},
                        {w - 5, 4},
                        {4, h - 5},
                        {w - 5, h - 5},
                        {w / 4, h / 4},
                        {3 * w / 4, 3 * h / 4}}) {
        EXPECT_TRUE(sameColour(shot->pixel(x, y), desktop))
            << "desktop at " << x << "," << y << ": " << std::hex << shot->pixel(x, y);
    }
}

TEST(MainPicture, AfterTheSwapTheMainWindowIsPaintedAndTheDesktopAroundIt) {
    DisplaySession session("app-main-picture");
    const std::uint32_t desktop = session.display.options().desktopColour;
    HostRun host(session.environment(), "main-picture");
    const int w = session.x11.screenWidth(), h = session.x11.screenHeight();
    const auto main = waitForSwap(session, host.pid(), 120s);
    ASSERT_TRUE(main) << host.errors();
    const std::string after = artefactPath(QUILLORY_ARTEFACT_DIR, "after-swap.png");
    // The main window: painted (not the desktop) inside, once the page's first frame shows there;
    // the desktop outside.
    const int mx = std::max(main->x, 0), my = std::max(main->y, 0);
    const int mx1 = std::min(main->x + main->width, w), my1 = std::min(main->y + main->height, h);
    std::optional<Screenshot> afterShot;
    const auto painted = [&] {
        for (auto [x, y] : {std::pair{mx + 10, my + 10},
                            {mx1 - 11, my + 10},
                            {mx + 10, my1 - 11},
                            {mx1 - 11, my1 - 11},
                            {(mx + mx1) / 2, (my + my1) / 2}}) {
            if (sameColour(afterShot->pixel(x, y), desktop)) return false;
        }
        return true;
    };
    EXPECT_TRUE(waitFor(
        [&] {
            afterShot = Screenshot::take(session.display.display(), after);
            return painted();
        },
        60s, 200ms))
        << "the main window was not painted all over; see " << after;
    for (auto [x, y] : {std::pair{mx - 3, (my + my1) / 2},
                        {mx1 + 2, (my + my1) / 2},
                        {(mx + mx1) / 2, my - 3},
                        {(mx + mx1) / 2, my1 + 2}}) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        EXPECT_TRUE(sameColour(afterShot->pixel(x, y), desktop))
            << "desktop at " << x << "," << y << "; see " << after;
    }
    EXPECT_EQ(closeMain(session, host), 0) << host.errors();
}

// ---- scale, second instance -------------------------------------------------------------------

TEST(StartupScale, ScaleFactorTwoCoversTheScreenWithTheSplashAndOpensMainAtTwiceItsLogicalSize) {
    DisplayOptions options;
    options.width = 3200;
    options.height = 1800;
    DisplaySession session("app-scale", options);
    EnvChanges env = session.environment();
    env["GDK_SCALE"] = "2";
    {
        WindowsOnly windows(session, env, "scale-splash");
        const auto splash = windows.waitForFullScreenSplash();
        ASSERT_TRUE(splash) << windows.host.errors();
        EXPECT_EQ(std::pair(splash->width, splash->height), std::pair(3200, 1800));
    }
    HostRun host(env, "scale");
    const auto main = waitForSwap(session, host.pid(), 120s);
    ASSERT_TRUE(main) << host.errors();
    EXPECT_EQ(main->width, 2560);
    EXPECT_EQ(main->height, 1440);
    EXPECT_EQ(closeMain(session, host), 0) << host.errors();
}

TEST(StartupInstances, ASecondStartRunsItsOwnPairOfWindowsBesideTheFirst) {
    DisplaySession session("app-instances");
    HostRun first(session.environment(), "instance-1");
    ASSERT_TRUE(waitFor([&] { return first.output() == kFirstLine; }, 120s)) << first.errors();
    HostRun second(session.environment(), "instance-2");

    ASSERT_TRUE(waitForSwap(session, first.pid())) << first.errors();
    ASSERT_TRUE(waitForSwap(session, second.pid())) << second.errors();
    EXPECT_NE(session.x11.find(first.pid(), "main")->id,
              session.x11.find(second.pid(), "main")->id);
    EXPECT_EQ(first.output(), kBothLines);
    EXPECT_EQ(second.output(), kBothLines);
    // One data folder for both.
    EXPECT_TRUE(fs::is_directory(fs::path(session.home.dataHome()) / "br.orvalis.quillory"));

    // Ending the second leaves the first running with its window.
    EXPECT_EQ(closeMain(session, second), 0) << second.errors();
    EXPECT_TRUE(first.process->running());
    EXPECT_TRUE(viewable(session.x11.find(first.pid(), "main")));
    EXPECT_EQ(closeMain(session, first), 0) << first.errors();
}

TEST(StartupEdges, ATaskThatCanNoLongerPostEndsAloneWithAReport) {
    // The probe closes both windows right after setup, so the loop has ended when the task posts.
    DisplaySession session("app-loop-ended");
    HostRun host(session.environment(), "loop-ended", {"loop-ends-early"}, false,
                 QUILLORY_APP_PROBE);
    EXPECT_EQ(host.process->wait(120s), 0) << host.errors();
    EXPECT_EQ(host.output(), kBothLines);
    const std::string err = host.errors();
    const std::regex report(
        "thread 'worker-[0-9]+' failed at host/src/app/startup\\.cpp:[0-9]+:[0-9]+:\n"
        "closing the splash window failed: EventLoopClosed\\(\"[^\n]*\"\\)\n");
    EXPECT_TRUE(std::regex_search(err, report)) << err;
    EXPECT_EQ(err.find("showing the main window failed"), std::string::npos) << err;
    EXPECT_NE(err.find("probe: task had its time\n"), std::string::npos) << err;
}

// ---- failures ---------------------------------------------------------------------------------

class NoDisplay : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(NoDisplay, ExitCode101WithTheReportOnStandardErrorAndNothingOnStandardOutput) {
    TempHome home("app-no-display");
    EnvChanges env = home.environment();
    env["DISPLAY"] = GetParam();
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
    env["NO_AT_BRIDGE"] = "1";
    HostRun host(env, GetParam() ? "no-display-nowhere" : "no-display-unset");
    EXPECT_EQ(host.process->wait(120s), 101);
    EXPECT_EQ(host.output(), "");
    const std::string err = host.errors();
    const std::regex report(
        "thread 'main' failed at host/src/app/host_main\\.cpp:[0-9]+:[0-9]+:\n"
        "Running the Quillory application failed: DisplayUnavailable\\(\"cannot open display " +
        std::string(GetParam() ? *GetParam() : "\\(none given\\)") + "\"\\)\n");
    EXPECT_TRUE(std::regex_search(err, report)) << err;
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
                         ::testing::Values(std::nullopt, std::optional<std::string>(":65000")),
                         [](const auto& param) { return param.param ? "Nowhere" : "Unset"; });

struct MissingCase {
    const char* mode;
    const char* label;  // the one the report names
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.mode; }
};

class MissingWindow : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingWindow, EndsTheProcessAtSetupWithExitCode101AndNoTask) {
    DisplaySession session(std::string("app-") + GetParam().mode);
    HostRun host(session.environment(), GetParam().mode, {GetParam().mode}, false,
                 QUILLORY_APP_PROBE);
    EXPECT_EQ(host.process->wait(120s), 101);
    EXPECT_EQ(host.output(), "");  // no task was started
    const std::string err = host.errors();
    const std::regex report(
        "thread 'main' failed at host/src/app/startup\\.cpp:[0-9]+:[0-9]+:\n"
        "no window labelled \"" +
        std::string(GetParam().label) + "\"\n");
    EXPECT_TRUE(std::regex_search(err, report)) << err;
}

INSTANTIATE_TEST_SUITE_P(Windows, MissingWindow,
                         ::testing::Values(MissingCase{"without-splashscreen", "splashscreen"},
                                           MissingCase{"without-main", "main"},
                                           MissingCase{"without-both", "splashscreen"}),
                         [](const auto& param) {
                             std::string name = param.param.mode;
                             std::erase(name, '-');
                             return name;
                         });
