#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/embedded_assets.h"

namespace quillory::core {

// The path of a request, and the key it is looked up under (steps 1-5 of serving a request).
struct ResolvedRequest {
    std::string path;  // P: the decoded path without its leading "/"; "index.html" for the root
    std::string key;   // "/" + P with "/" and "\" as separators, repeats collapsed
};

// Cuts `url` at "?" / "#", takes what follows `origin`, drops one trailing "/", percent-decodes
// (invalid UTF-8 → U+FFFD), maps the empty path to "index.html" and normalises the key.
ResolvedRequest resolveRequest(std::string_view url, std::string_view origin);

// "/" followed by the components of `p` split at "/" and "\", empty ones dropped.
std::string normaliseKey(std::string_view p);

struct AssetResponse {
    int status = 200;
    std::string mediaType;
    std::vector<std::uint8_t> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string servedKey;  // which key of the table answered
};

// Serves one request from the table: lookup with its fallbacks (P.html, P/index.html,
// /index.html), fresh decompression, lossy UTF-8 for ".html" keys, the media type chosen from P,
// and the Access-Control-Allow-Origin header naming `origin`. `log` receives the one line written
// on the first fallback. Nothing when every lookup fails.
std::optional<AssetResponse> serveAsset(const EmbeddedAssetTable& table, std::string_view url,
                                        std::string_view origin,
                                        const std::function<void(std::string_view)>& log);

}  // namespace quillory::core
