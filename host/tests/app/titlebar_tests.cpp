// The real `quillory` binary's main window, handled through its own title bar with the pointer
// (xdotool) under Xvfb + openbox: the three buttons, an edge, and the drag region.
#include <gtest/gtest.h>

#include "session.h"

using namespace quillory::testing;
using namespace std::chrono_literals;

namespace {

class TitleBar : public ::testing::Test {
protected:
    TitleBar() : session("app-titlebar") {
        ProcessOptions options;
        options.argv = {QUILLORY_BINARY};
        options.env = session.environment();
        options.stdoutPath = artefactPath(QUILLORY_ARTEFACT_DIR, "titlebar.out");
        options.stderrPath = err = artefactPath(QUILLORY_ARTEFACT_DIR, "titlebar.err");
        host.emplace(options);
    }

    std::optional<ClientWindow> main() { return session.x11.find(host->pid(), "main"); }

    // Waits until "main" satisfies `ready`; gives it as last seen.
    std::optional<ClientWindow> waitMain(const std::function<bool(const ClientWindow&)>& ready,
                                         std::chrono::milliseconds timeout = 10s) {
        std::optional<ClientWindow> w;
        waitFor([&] { return (w = main()) && ready(*w); }, timeout);
        return w;
    }

    void xdo(const std::vector<std::string>& args) { ASSERT_TRUE(xdotool(session.display, args)); }

    void clickAt(int x, int y, int repeat = 1) {
        xdo({"mousemove", std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(150ms);
        xdo({"click", "--repeat", std::to_string(repeat), "--delay", "80", "1"});
    }

    // The centre of a title-bar button: 30 x 30 pixels each, the last three of the bar.
    std::pair<int, int> button(const ClientWindow& w, int fromRight) {
        return {w.x + w.width - 30 * fromRight + 15, w.y + 15};
    }

    DisplaySession session;
    std::string err;
    std::optional<Process> host;
};

}  // namespace

TEST_F(TitleBar, ItsButtonsMinimiseMaximiseRestoreAndCloseAndItsBareSurfaceMovesTheWindow) {
    auto w = waitMain([&](const ClientWindow& m) {
        return m.viewable && !session.x11.find(host->pid(), "splashscreen");
    }, 20s);
    ASSERT_TRUE(w && w->viewable) << readFile(err);
    ASSERT_EQ(std::pair(w->width, w->height), std::pair(1280, 720));
    // The page has loaded well before the swap; give it its first frame in the shown window.
    std::this_thread::sleep_for(1s);

    // Minimise, then bring it back as a task bar would.
    auto [mx, my] = button(*w, 3);
    clickAt(mx, my);
    EXPECT_TRUE(waitMain([](const ClientWindow& m) {
        return !m.viewable && m.has(m.netState, "_NET_WM_STATE_HIDDEN");
    })) << readFile(err);
    xdo({"windowactivate", "--sync", std::to_string(w->id)});
    w = waitMain([](const ClientWindow& m) { return m.viewable; });
    ASSERT_TRUE(w && w->viewable);

    // Maximise, and restore with the same button.
    auto [xx, xy] = button(*w, 2);
    clickAt(xx, xy);
    w = waitMain(&ClientWindow::maximised);
    ASSERT_TRUE(w && w->maximised());
    EXPECT_EQ(std::pair(w->width, w->height),
              std::pair(session.x11.screenWidth(), session.x11.screenHeight()));
    std::this_thread::sleep_for(600ms);  // not the second click of a double click
    std::tie(xx, xy) = button(*w, 2);
    clickAt(xx, xy);
    w = waitMain([](const ClientWindow& m) { return !m.maximised(); });
    ASSERT_TRUE(w && !w->maximised());
    EXPECT_EQ(std::pair(w->width, w->height), std::pair(1280, 720));

    // The right edge resizes the restored window.
    const int right = w->x + w->width;
    xdo({"mousemove", std::to_string(right - 2), std::to_string(w->y + 300)});
    std::this_thread::sleep_for(150ms);
    xdo({"mousedown", "1"});
    std::this_thread::sleep_for(400ms);
    xdo({"mousemove", std::to_string(right + 30), std::to_string(w->y + 300)});
    std::this_thread::sleep_for(60ms);
    xdo({"mousemove", std::to_string(right + 50), std::to_string(w->y + 300)});
    std::this_thread::sleep_for(200ms);
    xdo({"mouseup", "1"});
    w = waitMain([](const ClientWindow& m) { return m.width == 1332; }, 5s);
    ASSERT_TRUE(w);
    EXPECT_EQ(std::pair(w->width, w->height), std::pair(1332, 720));

    // The bare bar moves the window with the pointer; a double press on it maximises.
    const int x0 = w->x, y0 = w->y;
    xdo({"mousemove", std::to_string(x0 + 300), std::to_string(y0 + 15)});
    xdo({"mousedown", "1"});
    std::this_thread::sleep_for(400ms);
    for (int step = 1; step <= 4; ++step) {
        xdo({"mousemove", std::to_string(x0 + 300 + 25 * step), std::to_string(y0 + 15 + 10 * step)});
        std::this_thread::sleep_for(60ms);
    }
    xdo({"mouseup", "1"});
    w = waitMain([&](const ClientWindow& m) { return m.x == x0 + 100 && m.y == y0 + 40; }, 5s);
    ASSERT_TRUE(w) << readFile(err);
    EXPECT_EQ(std::pair(w->x - x0, w->y - y0), std::pair(100, 40));
    std::this_thread::sleep_for(600ms);
    clickAt(w->x + 300, w->y + 15, 2);
    w = waitMain(&ClientWindow::maximised);
    ASSERT_TRUE(w && w->maximised());

    // Close: the last window goes and the program ends with 0.
    std::this_thread::sleep_for(600ms);
    auto [cx, cy] = button(*w, 1);
    clickAt(cx, cy);
    EXPECT_EQ(host->wait(20s), 0) << readFile(err);
}
