#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display_fixture.h"
#include "process.h"
#include "temp_home.h"
#include "x11_windows.h"

namespace quillory::testing {

// What one display test needs: its own X server, its own home folder, and a way to look at the
// windows.
struct DisplaySession {
    explicit DisplaySession(const std::string& name, DisplayOptions options = {})
        : display(options), home(name), x11(display.display()) {}

    // The environment for a program under test: this display, this home, no buses.
    EnvChanges environment() const {
        EnvChanges env = home.environment();
        for (const auto& [name, value] : display.environment()) env[name] = value;
        env["WAYLAND_DISPLAY"] = std::nullopt;
        return env;
    }

    DisplayFixture display;
    TempHome home;
    X11Inspector x11;
};

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Polls `ready` every `interval` until it holds (true) or `timeout` has passed (false).
inline bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

// Asks the window manager to close window `id`, as its close button would.
inline bool requestClose(const DisplayFixture& display, unsigned long id) {
    return runCapture({"wmctrl", "-i", "-c", std::to_string(id)}, {{"DISPLAY", display.display()}})
        .has_value();
}

// Runs xdotool with `args` on this display: the pointer, the keyboard, window activation.
inline bool xdotool(const DisplayFixture& display, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runCapture(argv, {{"DISPLAY", display.display()}}).has_value();
}

}  // namespace quillory::testing
