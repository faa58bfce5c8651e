/*
 * Takes an absolute address apart with GLib's URI parser, copying its parts out before releasing
 * the GUri.
 */
#include "shell/url.h"

#include <glib.h>

namespace quillory::shell {

std::optional<ParsedUrl> ParsedUrl::parse(std::string_view text) {
    // The string_view need not be null-terminated, and g_uri_parse needs a C string.
    const std::string copy(text);
    GUri* uri = g_uri_parse(copy.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::nullopt;
    ParsedUrl result;
    result.scheme = g_uri_get_scheme(uri);
    if (const char* host = g_uri_get_host(uri)) result.host = host;
    result.port = g_uri_get_port(uri);
    result.path = g_uri_get_path(uri);
    g_uri_unref(uri);
    return result;
}

}  // namespace quillory::shell
