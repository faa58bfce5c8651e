#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillory::shell {

// An absolute address taken apart.
struct ParsedUrl {
    std::string scheme;
    std::string host;
    int port = -1;  // -1: none given
    std::string path;

    // Nothing unless `text` is an absolute address with a scheme.
    static std::optional<ParsedUrl> parse(std::string_view text);
};

}  // namespace quillory::shell
