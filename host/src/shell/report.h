#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace quillory::shell {

// The name of the calling thread: "main" for the process's first thread, the name the shell gave
// a thread of its own, or the system's name for any other.
std::string currentThreadName();
void setCurrentThreadName(std::string name);

// Writes a failure report to standard error: the thread's name and the source location on one
// line, the message on the next.
void reportFailure(std::string_view message,
                   std::source_location where = std::source_location::current());

// Reports like reportFailure, then ends the process at once with exit code 101.
[[noreturn]] void fatalError(std::string_view message,
                             std::source_location where = std::source_location::current());

}  // namespace quillory::shell
