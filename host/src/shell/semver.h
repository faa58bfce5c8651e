#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillory::shell {

// A semantic version (major.minor.patch, optional pre-release and build texts).
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string preRelease;
    std::string build;

    // Nothing unless `text` is a valid semantic version (no leading zeros, no empty parts).
    static std::optional<SemanticVersion> parse(std::string_view text);
    std::string toString() const;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

}  // namespace quillory::shell
