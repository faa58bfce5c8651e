/*
 * Starts an Xvfb server, learns the display number it picked through a pipe, and then keeps one
 * Xlib connection that paints the root with a one-pixel desktop colour. It can also start openbox
 * and xcompmgr, and it waits for each to announce itself on the server. Every child pid is pushed
 * to children_ in start order, so stop() can end them in reverse. stop() runs from the destructor
 * and from the constructor's catch block, so a failure part way through still ends whatever had
 * already started.
 */
#include "display_fixture.h"

#include "process.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace quillory::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv` with DISPLAY set to `display` (when given), no session bus and no
// accessibility bus. It dies with its parent.
pid_t startChild(const std::vector<std::string>& argv, const std::string& display,
                 int keepFd = -1) {
    EnvChanges changes{{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"NO_AT_BRIDGE", "1"}};
    // An empty display leaves the inherited DISPLAY as it is; Xvfb is started this way because its
    // display number is not known yet.
    if (!display.empty()) changes["DISPLAY"] = display;
    const std::vector<std::string> env = environmentWith(changes);
    // The char* vectors point into argv and env, which stay alive in the child until execvpe. Both
    // are built before fork, so the child only has to redirect and exec.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // The parent's pid is read before fork. After PR_SET_PDEATHSIG the child compares it with
    // getppid(), which catches a parent that died before the death signal was armed; that child
    // exits with 127 instead of running orphaned.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        // Standard input, output and error of every helper all go to /dev/null.
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        // Clearing the descriptor flags drops O_CLOEXEC on keepFd alone, so this one pipe end
        // survives exec while every other descriptor opened with O_CLOEXEC still closes.
        if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// A non-blocking check. A true result also reaps the child, so its status cannot be collected
// again afterwards.
bool exited(pid_t pid) {
    int status;
    return waitpid(pid, &status, WNOHANG) == pid;
}

template <typename Ready>
void waitUntil(Ready ready, pid_t child, const char* what, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!ready()) {
        if (exited(child)) throw std::runtime_error(std::string(what) + " ended at start");
        if (Clock::now() > deadline) throw std::runtime_error(std::string(what) + " did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

DisplayFixture::DisplayFixture(DisplayOptions options) : options_(options) {
    try {
        int fds[2];
        // Both ends are close-on-exec; startChild makes only the write end inheritable, and only
        // in the Xvfb child.
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        // For example, the default 1920 by 1080 gives "1920x1080x24", a screen of depth 24.
        const std::string screen =
            std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
        // With -displayfd, Xvfb chooses a free display number itself and writes it to fds[1]. With
        // -noreset, the server does not reset when its last client disconnects.
        children_.push_back(startChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                        "0", screen, "-nolisten", "tcp", "-noreset"},
                                       "", fds[1]));
        // The parent closes its own write end, so a read sees end of file if Xvfb ends without
        // writing; otherwise this process would keep the pipe open.
        close(fds[1]);
        // Xvfb writes the display number it took, then a line break.
        std::string number;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        // Reads one byte at a time until the line break, each poll waiting only for what is left
        // of the 20 seconds. For example, "99\n" gives the number "99" and the display ":99".
        while (number.empty() || number.back() != '\n') {
            pollfd p{fds[0], POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                close(fds[0]);
                throw std::runtime_error("Xvfb gave no display number");
            }
            char c;
            // A read of zero bytes means every write end is closed, which here can only mean Xvfb
            // ended.
            if (read(fds[0], &c, 1) != 1) {
                close(fds[0]);
                throw std::runtime_error("Xvfb ended at start");
            }
            number += c;
        }
        close(fds[0]);
        // Drops the trailing line break.
        number.pop_back();
        display_ = ":" + number;

        // Kept open until stop(), since the pixmap named in the root properties below is created
        // on this connection.
        connection_ = XOpenDisplay(display_.c_str());
        if (!connection_) throw std::runtime_error("cannot connect to " + display_);

        // The desktop picture: a one-pixel pixmap, named in the root properties that
        // compositors and desktop tools read.
        const Window root = DefaultRootWindow(connection_);
        // Depth 24 matches the "x24" screen, as a window's background pixmap must have the
        // window's depth.
        const Pixmap pixmap = XCreatePixmap(connection_, root, 1, 1, 24);
        GC gc = XCreateGC(connection_, pixmap, 0, nullptr);
        XSetForeground(connection_, gc, options_.desktopColour);
        XFillRectangle(connection_, pixmap, gc, 0, 0, 1, 1);
        XFreeGC(connection_, gc);
        // Each of the three properties gets the same pixmap id, stored as one 32-bit item of type
        // PIXMAP.
        for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID", "_XSETROOT_ID"}) {
            const Atom atom = XInternAtom(connection_, name, False);
            XChangeProperty(connection_, root, atom, XA_PIXMAP, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pixmap), 1);
        }
        // The root also gets the pixmap as its own background and is cleared, so it shows the
        // colour even when no compositor reads the properties.
        XSetWindowBackgroundPixmap(connection_, root, pixmap);
        XClearWindow(connection_, root);
        // Waits until the server has applied all of this before any other client is started.
        XSync(connection_, False);

        if (options_.windowManager) {
            const pid_t wm = startChild({"openbox", "--sm-disable"}, display_);
            children_.push_back(wm);
            const Atom check = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
            // Openbox counts as started once the root's _NET_SUPPORTING_WM_CHECK holds exactly one
            // window id.
            waitUntil(
                [&] {
                    Atom type;
                    int format;
                    unsigned long n, after;
                    unsigned char* data = nullptr;
                    const bool found =
                        XGetWindowProperty(connection_, root, check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &n, &after, &data) == Success &&
                        n == 1;
                    if (data) XFree(data);
                    return found;
                },
                wm, "openbox", std::chrono::seconds(20));
        }
        if (options_.compositor) {
            const pid_t cm = startChild({"xcompmgr"}, display_);
            children_.push_back(cm);
            // A compositor for screen 0 takes the _NET_WM_CM_S0 selection, so any owner other than
            // None means xcompmgr is running.
            const Atom selection = XInternAtom(connection_, "_NET_WM_CM_S0", False);
            waitUntil([&] { return XGetSelectionOwner(connection_, selection) != None; }, cm,
                      "xcompmgr", std::chrono::seconds(20));
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so whatever had already started is
        // ended here before rethrowing.
        stop();
        throw;
    }
}

DisplayFixture::~DisplayFixture() { stop(); }

// Matches the bus settings startChild gives the helpers, with DISPLAY set to ":N".
std::vector<std::pair<std::string, std::string>> DisplayFixture::environment() const {
    return {
        {"DISPLAY", display_}, {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"NO_AT_BRIDGE", "1"}};
}

void DisplayFixture::stop() {
    // Resetting connection_ here and clearing children_ at the end make a second call do nothing.
    if (connection_) {
        XCloseDisplay(connection_);
        connection_ = nullptr;
    }
    // The compositor and the window manager first, the server last.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        const pid_t pid = *it;
        // Sends SIGTERM, then polls for up to 5 seconds every 10 ms. Past that it sends SIGKILL
        // and does a blocking waitpid.
        kill(pid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status;
        // waitpid returns 0 while the child still runs; the pid, or -1 for a child already reaped,
        // ends the loop.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    children_.clear();
}

}  // namespace quillory::testing
