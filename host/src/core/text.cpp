/*
 * Turns byte strings into valid UTF-8 and escapes control characters: validSequence checks one
 * sequence and how far an invalid one reaches, utf8Lossy and utf8SequenceLength build on it, and
 * percentDecodeLossy decodes %XX escapes to bytes before utf8Lossy.
 */
#include "core/text.h"

#include <vector>

namespace quillory::core {

namespace {

// Length of the valid UTF-8 sequence at bytes[i], or 0 when it is invalid. On an invalid
// sequence, `bad` is set to how many bytes form its maximal prefix (at least 1), following the
// "maximal subpart" rule so that each such prefix becomes one U+FFFD.
std::size_t validSequence(std::span<const std::uint8_t> b, std::size_t i, std::size_t& bad) {
    const std::uint8_t c = b[i];
    // An early return leaves bad at 1, so an invalid lead byte becomes one U+FFFD on its own.
    bad = 1;
    if (c < 0x80) return 1;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c == 0xE0) {
        // Narrowed first-continuation ranges reject overlong forms after E0 and F0, surrogates
        // after ED, and values above U+10FFFF after F4.
        need = 2;
        lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        need = 2;
    } else if (c == 0xED) {
        need = 2;
        hi = 0x9F;
    } else if (c == 0xF0) {
        need = 3;
        lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
        need = 3;
    } else if (c == 0xF4) {
        need = 3;
        hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        // A sequence cut off by the end is invalid, but bad keeps its valid prefix: E2 82 at the
        // end gives bad = 2 and one U+FFFD.
        if (i + k >= b.size()) return 0;
        const std::uint8_t cc = b[i + k];
        const std::uint8_t l = (k == 1) ? lo : 0x80;
        const std::uint8_t h = (k == 1) ? hi : 0xBF;
        // E0 80 fails at k = 1 with bad = 1, giving two U+FFFD: one for E0, then one when 80 is
        // read as a lead byte.
        if (cc < l || cc > h) return 0;
        bad = k + 1;
    }
    return need + 1;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string utf8Lossy(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t bad = 1;
        const std::size_t n = validSequence(bytes, i, bad);
        if (n) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), n);
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            i += bad;
        }
    }
    return out;
}

std::string percentDecodeLossy(std::string_view s) {
    std::vector<std::uint8_t> raw;
    raw.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A % needs two following hex characters; "%zz" and a % within the last two characters are
        // copied unchanged.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int h = hexValue(s[i + 1]);
            const int l = hexValue(s[i + 2]);
            if (h >= 0 && l >= 0) {
                // "%E2%82%AC" yields bytes E2 82 AC, a valid sequence; "%FF" yields FF, which
                // utf8Lossy turns into U+FFFD.
                raw.push_back(static_cast<std::uint8_t>(h * 16 + l));
                i += 2;
                continue;
            }
        }
        raw.push_back(static_cast<std::uint8_t>(s[i]));
    }
    return utf8Lossy(raw);
}

std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    std::size_t bad = 1;
    const std::size_t n =
        validSequence({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, i, bad);
    // An invalid sequence counts as one byte, so a caller stepping through always advances; 0
    // means only that i is past the end.
    return n ? n : 1;
}

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [&out](unsigned code) {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += "\\u00";
        out += kDigits[(code >> 4) & 0xF];
        out += kDigits[code & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            hex(c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            hex(static_cast<unsigned char>(text[++i]));  // U+0080 to U+009F
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace quillory::core
