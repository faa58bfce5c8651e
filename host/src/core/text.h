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

// The length in bytes of the character that starts at `s[i]` in valid UTF-8 text (1 for a
// byte that does not start a valid sequence); 0 at the end.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);

// `text` (valid UTF-8) with every control character written out, so that it stays on one line
// and passes no terminal commands: "\n", "\r", "\t", and "\u001b" style for the other C0
// controls, DEL and the C1 controls U+0080 to U+009F. Everything else is left as it is.
std::string escapeControls(std::string_view text);

}  // namespace quillory::core
