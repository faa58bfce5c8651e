#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillory::core {

// A media type recognised from the file's leading bytes (images, audio, video, archives,
// documents, fonts, executables); nothing when no signature matches.
std::optional<std::string_view> sniffMediaType(std::span<const std::uint8_t> bytes);

// The media type of an extension table entry: the text after the last "." of `path` (all of it
// when there is no "."), compared exactly; "text/html" for anything not in the table.
std::string_view mediaTypeByExtension(std::string_view path);

// The media type for a served file: by extension for ".svg", else the sniffed type unless it is
// "text/plain", else the extension table.
std::string mediaTypeFor(std::string_view requestedPath, std::span<const std::uint8_t> bytes);

}  // namespace quillory::core
