#pragma once

namespace quillory::app {

// The process entry on the main thread: builds the application and runs it. Returns 0 once the
// last window has closed; a start-up failure ends the process with exit code 101.
int hostMain();

}  // namespace quillory::app
