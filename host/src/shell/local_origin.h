#pragma once

// The local origin: the page files of the application, served from memory to every window.

#include "shell/application_state.h"

namespace quillory::shell {

// Main thread: serves kLocalScheme in `state`'s web context from its asset table. `state` must
// outlive the web context.
void serveLocalOrigin(const ApplicationState& state);

}  // namespace quillory::shell
