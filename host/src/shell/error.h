#pragma once

#include <string>

namespace quillory::shell {

// What a shell operation gives back when it fails: a kind (a short CamelCase word naming what
// failed) and a human-readable message.
struct Error {
    std::string kind;
    std::string message;

    // `Kind("message")`, the form written into failure reports.
    std::string debugDescription() const;
};

}  // namespace quillory::shell
