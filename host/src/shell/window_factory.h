#pragma once

// Making one window of the application: its web view with the shell's page script and bridge,
// its native window from the definition, its page requested.

#include <memory>
#include <optional>

#include "shell/application_state.h"
#include "shell/error.h"

namespace quillory::shell {

// Main thread: creates the window of `def` in `state` and adds it to its window table; when it
// closes, it leaves the table, and the last one to close quits the main loop.
std::optional<Error> createWindow(const std::shared_ptr<ApplicationState>& state,
                                  const WindowDefinition& def);

}  // namespace quillory::shell
