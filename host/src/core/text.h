#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillory::core {

// The bytes as UTF-8 text, each maximal invalid sequence replaced by U+FFFD.
std::string utf8Lossy(std::span<const std::uint8_t> bytes);
inline std::string utf8Lossy(std::string_view s) {
    return utf8Lossy({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

// Percent-decodes `s` ("%41" → "A"; a "%" not followed by two hex digits stays as it is) and
// returns the result as UTF-8 text with invalid sequences replaced by U+FFFD.
std::string percentDecodeLossy(std::string_view s);

}  // namespace quillory::core
