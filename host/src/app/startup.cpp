/*
 * Holds the setup step and the start-up task it launches. hostSetup looks up the splash and main
 * windows, ends the process if either is missing, and moves both handles into a detached worker.
 * The task prints two lines two seconds apart, closes the splash window, then shows the main
 * window, and stops at the first failure.
 */
#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "shell/report.h"
#include "shell/worker_pool.h"

namespace quillory::app {
namespace {

void printLine(const char* line) {
    // Flushed at once, so that a file or pipe gets each line when it is written.
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}  // namespace

std::optional<shell::Error> hostSetup(shell::Application& app) {
    auto splashscreen = app.getWindow("splashscreen");
    if (!splashscreen) shell::fatalError("no window labelled \"splashscreen\"");
    auto main = app.getWindow("main");
    if (!main) shell::fatalError("no window labelled \"main\"");

    auto joinHandle =
        shell::spawn([splashscreen = std::move(*splashscreen), main = std::move(*main)] {
            hostStartupTask(splashscreen, main);
        });
    (void)joinHandle;  // dropped: the task runs detached
    return std::nullopt;
}

void hostStartupTask(const shell::WindowHandle& splashscreen, const shell::WindowHandle& main) {
    printLine("Initializing...\n");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    printLine("Done initializing.\n");
    // The splash window is closed before the main window is shown. If closing fails, the main
    // window stays hidden.
    if (auto error = splashscreen.close()) {
        shell::reportFailure("closing the splash window failed: " + error->debugDescription());
        return;
    }
    if (auto error = main.show()) {
        shell::reportFailure("showing the main window failed: " + error->debugDescription());
        return;
    }
}

}  // namespace quillory::app
