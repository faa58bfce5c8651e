/*
 * Chooses a media type for a served file from its leading bytes and its name: a signature table is
 * tried in order with the first match returned, a second table maps the text after the last dot,
 * and mediaTypeFor lets a recognised signature override the name except for .svg paths.
 */
#include "core/media_types.h"

#include <array>
#include <cstring>

namespace quillory::core {

namespace {

// One leading-byte test: magic must appear at `offset` bytes into the file.
struct Signature {
    std::size_t offset;
    std::string_view magic;
    std::string_view type;
};

using namespace std::string_view_literals;

// Leading-byte signatures, most specific first.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"sv},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"sv},
    Signature{0, "GIF87a"sv, "image/gif"sv},
    Signature{0, "GIF89a"sv, "image/gif"sv},
    Signature{8, "WEBP"sv, "image/webp"sv},  // after "RIFF????", checked below
    Signature{0, "BM"sv, "image/bmp"sv},
    Signature{0, "\x00\x00\x01\x00"sv, "image/vnd.microsoft.icon"sv},
    Signature{0, "II*\x00"sv, "image/tiff"sv},
    Signature{0, "MM\x00*"sv, "image/tiff"sv},
    Signature{4, "ftypavif"sv, "image/avif"sv},
    Signature{4, "ftypisom"sv, "video/mp4"sv},
    Signature{4, "ftypmp42"sv, "video/mp4"sv},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/webm"sv},
    Signature{0, "ID3"sv, "audio/mpeg"sv},
    Signature{0, "OggS"sv, "audio/ogg"sv},
    Signature{0, "fLaC"sv, "audio/x-flac"sv},
    Signature{8, "WAVE"sv, "audio/x-wav"sv},  // after "RIFF????", checked below
    Signature{0, "PK\x03\x04"sv, "application/zip"sv},
    Signature{0, "\x1F\x8B"sv, "application/gzip"sv},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"sv},
    Signature{0, "%PDF"sv, "application/pdf"sv},
    Signature{0, "wOFF"sv, "application/font-woff"sv},
    Signature{0, "wOF2"sv, "application/font-woff"sv},
    Signature{0, "\x00\x01\x00\x00\x00"sv, "application/font-sfnt"sv},
    Signature{0, "OTTO"sv, "application/font-sfnt"sv},
    Signature{0,
              "\x00"
              "asm"sv,
              "application/wasm"sv},
    Signature{0,
              "\x7F"
              "ELF"sv,
              "application/x-executable"sv},
    Signature{0, "MZ"sv, "application/vnd.microsoft.portable-executable"sv},
};

// False when the buffer is too short to hold magic at offset, so short or empty input never
// matches and memcmp never reads past the end.
bool startsAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
    if (bytes.size() < offset + magic.size()) return false;
    return std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

// One row of the name table: an extension without its dot, and its type.
struct Extension {
    std::string_view ext;
    std::string_view type;
};

constexpr std::array kExtensions{
    Extension{"css"sv, "text/css"sv},
    Extension{"less"sv, "text/css"sv},
    Extension{"sass"sv, "text/css"sv},
    Extension{"styl"sv, "text/css"sv},
    Extension{"csv"sv, "text/csv"sv},
    Extension{"html"sv, "text/html"sv},
    Extension{"ico"sv, "image/vnd.microsoft.icon"sv},
    Extension{"js"sv, "text/javascript"sv},
    Extension{"mjs"sv, "text/javascript"sv},
    Extension{"json"sv, "application/json"sv},
    Extension{"jsonld"sv, "application/ld+json"sv},
    Extension{"mp4"sv, "video/mp4"sv},
    Extension{"bin"sv, "application/octet-stream"sv},
    Extension{"rtf"sv, "application/rtf"sv},
    Extension{"svg"sv, "image/svg+xml"sv},
    Extension{"txt"sv, "text/plain"sv},
};

}  // namespace

std::optional<std::string_view> sniffMediaType(std::span<const std::uint8_t> bytes) {
    for (const auto& sig : kSignatures) {
        // Offset-8 signatures also require "RIFF" at the start, so the same bytes at offset 8 of
        // any other file do not match.
        if (sig.offset == 8 && !startsAt(bytes, 0, "RIFF"sv)) continue;
        if (startsAt(bytes, sig.offset, sig.magic)) return sig.type;
    }
    return std::nullopt;
}

std::string_view mediaTypeByExtension(std::string_view path) {
    const auto dot = path.rfind('.');
    // Without a dot the whole path is the key: "css" gives text/css, while "dir.v2/file" gives the
    // key "v2/file" and falls back to text/html.
    const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
    for (const auto& e : kExtensions) {
        // Exact, case-sensitive comparison: "logo.PNG" is not found and ends as text/html.
        if (e.ext == ext) return e.type;
    }
    return "text/html"sv;
}

std::string mediaTypeFor(std::string_view requestedPath, std::span<const std::uint8_t> bytes) {
    // An .svg path never reaches the sniffer, so its bytes cannot override image/svg+xml; the
    // suffix check is case-sensitive.
    if (requestedPath.ends_with(".svg")) return std::string(mediaTypeByExtension(requestedPath));
    // A signature beats the name: "photo.txt" starting with "GIF89a" is served as image/gif.
    if (auto sniffed = sniffMediaType(bytes); sniffed && *sniffed != "text/plain") {
        return std::string(*sniffed);
    }
    return std::string(mediaTypeByExtension(requestedPath));
}

}  // namespace quillory::core
