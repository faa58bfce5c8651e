// with-display [--screen WIDTHxHEIGHT] [--no-window-manager] [--no-compositor] [--] COMMAND...
//
// Runs COMMAND on an X server of its own (Xvfb, openbox, xcompmgr), with DISPLAY set,
// DBUS_SESSION_BUS_ADDRESS=disabled: and NO_AT_BRIDGE=1, and stops the server and everything it
// started when COMMAND ends (or when this program is told to stop). Exits with COMMAND's status.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "process.h"

namespace {

volatile sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

int usage() {
    std::cerr << "usage: with-display [--screen WIDTHxHEIGHT] [--no-window-manager] "
                 "[--no-compositor] [--] COMMAND [ARGS...]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    quillory::testing::DisplayOptions options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        } else if (arg == "--screen" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2)
                return usage();
        } else if (arg == "--no-window-manager") {
            options.windowManager = false;
        } else if (arg == "--no-compositor") {
            options.compositor = false;
        } else if (arg.starts_with("--")) {
            return usage();
        } else {
            break;
        }
    }
    if (i >= argc) return usage();

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    try {
        quillory::testing::DisplayFixture display(options);
        quillory::testing::ProcessOptions run;
        run.argv.assign(argv + i, argv + argc);
        for (const auto& [name, value] : display.environment()) run.env[name] = value;
        run.stdoutPath = "-";
        run.stderrPath = "-";
        quillory::testing::Process command(run);
        for (;;) {
            if (auto status = command.wait(std::chrono::milliseconds(50))) return *status;
            if (gStop) {
                command.stop();
                return 128 + SIGTERM;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "with-display: " << e.what() << "\n";
        return 125;
    }
}
