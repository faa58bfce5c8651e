/*
 * Turns a request address into a lookup key and answers it from the embedded asset table.
 * resolveRequest strips the query, fragment and origin and decodes the path, normaliseKey builds
 * the key from it, and serveAsset looks the key up, tries the fallbacks and builds the response.
 */
#include "core/asset_request.h"

#include "core/media_types.h"
#include "core/text.h"

namespace quillory::core {

// Walks the pieces between separators. Letting start reach p.size() takes the last piece, so
// "a//b\\c/" gives "/a/b/c", and input with no pieces gives "/".
std::string normaliseKey(std::string_view p) {
    std::string key;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = p.size();
        if (end > start) {
            key += '/';
            key.append(p.substr(start, end - start));
        }
        start = end + 1;
    }
    return key.empty() ? std::string("/") : key;
}

ResolvedRequest resolveRequest(std::string_view url, std::string_view origin) {
    const auto cut = url.find_first_of("?#");
    if (cut != std::string_view::npos) url = url.substr(0, cut);

    std::string_view path;
    if (url.starts_with(origin)) path = url.substr(origin.size());
    if (path.ends_with('/')) path.remove_suffix(1);

    const std::string decoded = percentDecodeLossy(path);
    ResolvedRequest r;
    // The decoded path is valid UTF-8: drop its whole first character, which is the leading "/"
    // unless the address had none after the origin.
    r.path = decoded.empty() ? std::string("index.html")
                             : decoded.substr(utf8SequenceLength(decoded, 0));
    r.key = normaliseKey(r.path);
    return r;
}

std::optional<AssetResponse> serveAsset(const EmbeddedAssetTable& table, std::string_view url,
                                        std::string_view origin,
                                        const std::function<void(std::string_view)>& log) {
    const ResolvedRequest req = resolveRequest(url, origin);

    std::string key = req.key;
    auto bytes = table.lookup(key);
    if (!bytes) {
        if (log) {
            const std::string p = escapeControls(req.path);
            log("Asset `" + p + "` not found; fallback to " + p + ".html\n");
        }
        // Candidates are tried in order, and the first hit replaces key, so the ".html" check
        // below sees the key that answered.
        for (std::string candidate :
             {normaliseKey(req.path + ".html"), normaliseKey(req.path + "/index.html"),
              std::string("/index.html")}) {
            bytes = table.lookup(candidate);
            if (bytes) {
                key = std::move(candidate);
                break;
            }
        }
    }
    if (!bytes) return std::nullopt;

    AssetResponse response;
    if (key.ends_with(".html")) {
        const std::string text = utf8Lossy(*bytes);
        response.body.assign(text.begin(), text.end());
    } else {
        response.body = std::move(*bytes);
    }
    // The media type comes from the requested path and the body, not from the key that answered.
    response.mediaType = mediaTypeFor(req.path, response.body);
    response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
    response.servedKey = std::move(key);
    return response;
}

}  // namespace quillory::core
