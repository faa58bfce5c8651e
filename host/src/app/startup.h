#pragma once

#include <optional>

#include "shell/application.h"

namespace quillory::app {

// The setup step: finds "splashscreen", then "main", and starts hostStartupTask on the worker
// pool, detached. A missing window ends the process (exit code 101).
std::optional<shell::Error> hostSetup(shell::Application& app);

// Prints "Initializing...", holds its worker for two seconds, prints "Done initializing.", then
// asks for the splash window to close and the main window to show. A request that cannot be
// posted ends the task with a report on standard error.
void hostStartupTask(const shell::WindowHandle& splashscreen, const shell::WindowHandle& main);

}  // namespace quillory::app
