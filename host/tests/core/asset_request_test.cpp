/*
 * Exercises the asset server against the real embedded page build and against small hand-made
 * tables. serveAsset turns a URL into a decompressed file, a media type and at most one log line,
 * and falls back to an HTML name and then to the index when a lookup misses. The helpers
 * Brotli-compress fixture text and check, for every found answer, status 200 and a single CORS
 * header. Further tests pin the Brotli decoder, the media-type chooser and lossy percent decoding.
 */
#include "core/asset_request.h"
#include "core/embedded_assets.h"
#include "core/media_types.h"
#include "core/text.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillory::core;

namespace {

// Both the prefix of every request URL and the value that the served Access-Control-Allow-Origin
// header must echo.
constexpr std::string_view kOrigin = "quillory://localhost";

// Reads the whole file in binary mode, so line endings stay byte-for-byte comparable with the
// table's decompressed contents.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compresses at quality 5 into a buffer sized to the encoder's worst case plus a margin. The size
// is passed in and out, so after the call it holds the bytes written and the resize trims the
// rest.
std::vector<std::uint8_t> brotli(std::string_view text) {
    std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
    std::vector<std::uint8_t> out(size);
    EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                      out.data()));
    out.resize(size);
    return out;
}

struct Served {
    bool found = false;
    std::string mediaType;
    std::string body;
    std::string key;
    std::string log;
};

// Joins every log line into one string so tests can compare the exact text, newline included. It
// checks every answer's invariants: status 200 and exactly one header, the allowed origin set to
// kOrigin.
Served serve(const EmbeddedAssetTable& table, std::string_view url) {
    Served s;
    auto r = serveAsset(table, url, kOrigin, [&](std::string_view line) { s.log += line; });
    if (!r) return s;
    s.found = true;
    s.mediaType = r->mediaType;
    s.body.assign(r->body.begin(), r->body.end());
    s.key = r->servedKey;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->headers.size(), 1u);
    EXPECT_EQ(r->headers.at(0).first, "Access-Control-Allow-Origin");
    EXPECT_EQ(r->headers.at(0).second, kOrigin);
    return s;
}

}  // namespace

// Requests against the real page build: which file answers, under which media type, and what
// goes to standard error.
TEST(AssetRequest, BuiltTableCases) {
    const auto& table = builtAssetTable();
    struct Case {
        std::string url;
        std::string key;
        std::string mediaType;
        std::string log;
    };
    // Query and fragment are dropped, a trailing slash goes before the name is tried, and escapes
    // and doubled or backslash separators reduce to the plain key. A missing name logs the .html
    // it tried before the index answers. The media type follows the requested extension, so
    // /missing.js is the index body labelled text/javascript. A foreign origin gets the index
    // without a log.
    const std::vector<Case> cases = {
        {"quillory://localhost", "/index.html", "text/html", ""},
        {"quillory://localhost/", "/index.html", "text/html", ""},
        {"quillory://localhost/?a=1#top", "/index.html", "text/html", ""},
        {"quillory://localhost#frag", "/index.html", "text/html", ""},
        {"quillory://localhost/leads", "/index.html", "text/html",
         "Asset `leads` not found; fallback to leads.html\n"},
        {"quillory://localhost/leads/", "/index.html", "text/html",
         "Asset `leads` not found; fallback to leads.html\n"},
        {"quillory://localhost/assets/", "/index.html", "text/html",
         "Asset `assets` not found; fallback to assets.html\n"},
        {"quillory://localhost/splash.png", "/splash.png", "image/png", ""},
        {"quillory://localhost/splash%2Epng", "/splash.png", "image/png", ""},
        {"quillory://localhost//splash.png", "/splash.png", "image/png", ""},
        {"quillory://localhost/\\splash.png", "/splash.png", "image/png", ""},
        {"quillory://localhost/page-icon.svg", "/page-icon.svg", "image/svg+xml", ""},
        {"quillory://localhost/splashscreen.html", "/splashscreen.html", "text/html", ""},
        {"quillory://localhost/splashscreen", "/splashscreen.html", "text/html",
         "Asset `splashscreen` not found; fallback to splashscreen.html\n"},
        {"quillory://localhost/missing.js", "/index.html", "text/javascript",
         "Asset `missing.js` not found; fallback to missing.js.html\n"},
        {"quillory://localhost/%ZZ", "/index.html", "text/html",
         "Asset `%ZZ` not found; fallback to %ZZ.html\n"},
        {"quillory://localhost/%FF%FE.css", "/index.html", "text/css",
         "Asset `\xEF\xBF\xBD\xEF\xBF\xBD.css` not found; fallback to "
         "\xEF\xBF\xBD\xEF\xBF\xBD.css.html\n"},
        {"quillory://localhost/../../etc/passwd", "/index.html", "text/html",
         "Asset `../../etc/passwd` not found; fallback to ../../etc/passwd.html\n"},
        {"quillory://localhost/%2E%2E%2Findex.html", "/index.html", "text/html",
         "Asset `../index.html` not found; fallback to ../index.html.html\n"},
        // Control characters reach the line written out: one line, no terminal commands.
        {"quillory://localhost/a%00b", "/index.html", "text/html",
         "Asset `a\\u0000b` not found; fallback to a\\u0000b.html\n"},
        {"quillory://localhost/x%0AAsset%20`y`%20not%20found", "/index.html", "text/html",
         "Asset `x\\nAsset `y` not found` not found; fallback to x\\nAsset `y` not found.html\n"},
        {"quillory://localhost/%1B[2J%0D%09%7F%C2%9B%C2%A0", "/index.html", "text/html",
         "Asset `\\u001b[2J\\r\\t\\u007f\\u009b\xC2\xA0` not found; fallback to "
         "\\u001b[2J\\r\\t\\u007f\\u009b\xC2\xA0.html\n"},
        // Nothing but bytes after the origin: its first character goes, however many bytes it
        // takes (the replacement character of an invalid byte, or a letter).
        {"quillory://localhost%c0afirZ", "/index.html", "text/html",
         "Asset `afirZ` not found; fallback to afirZ.html\n"},
        {"quillory://localhost%C3%A7splash.png", "/splash.png", "image/png", ""},
        {"quillory://localhost%E2%82%AC", "/index.html", "text/html",
         "Asset `` not found; fallback to .html\n"},
        {"https://elsewhere.example/splash.png", "/index.html", "text/html", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const Served s = serve(table, c.url);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.key, c.key);
        EXPECT_EQ(s.mediaType, c.mediaType);
        EXPECT_EQ(s.log, c.log);
    }
}

// Every file of dist/ is in the table and decompresses to its exact bytes; the script and the
// style sheet are served as JavaScript and CSS.
TEST(AssetRequest, TableEqualsBuiltFolder) {
    const auto& table = builtAssetTable();
    std::size_t files = 0;
    bool sawScript = false, sawStyle = false;
    for (const auto& entry : fs::recursive_directory_iterator(QUILLORY_DIST_DIR)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        // generic_string gives forward slashes on every platform, matching the table's '/'-rooted
        // keys such as /assets/...
        const std::string key =
            "/" + fs::relative(entry.path(), QUILLORY_DIST_DIR).generic_string();
        SCOPED_TRACE(key);
        // lookup yields the decompressed bytes, or nothing when the entry is absent or fails to
        // decompress.
        auto bytes = table.lookup(key);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, readFile(entry.path()));
        // Serving the key as a URL must return that same key with no log, so every real file is
        // reached directly and not through a fallback.
        const Served s = serve(table, std::string(kOrigin) + key);
        EXPECT_EQ(s.key, key);
        EXPECT_EQ(s.log, "");
        if (key.starts_with("/assets/") && key.ends_with(".js")) {
            sawScript = true;
            EXPECT_EQ(s.mediaType, "text/javascript");
        }
        if (key.starts_with("/assets/") && key.ends_with(".css")) {
            sawStyle = true;
            EXPECT_EQ(s.mediaType, "text/css");
        }
    }
    // Every disk file was found above, so equal counts mean the table holds no extra entries.
    EXPECT_EQ(files, table.assets().size());
    EXPECT_TRUE(sawScript);
    EXPECT_TRUE(sawStyle);
    for (const char* key : {"/index.html", "/splashscreen.html", "/splash.png", "/page-icon.svg"}) {
        EXPECT_NE(table.find(key), nullptr) << key;
    }
}

// A fixture table: a stream that does not decompress falls through the fallbacks, invalid UTF-8
// in an HTML file is replaced, and with every lookup failing the request fails.
TEST(AssetRequest, FixtureTableFallbacksAndFailures) {
    // The index holds two invalid UTF-8 bytes; because it is HTML, each is served as one
    // replacement character.
    const auto index = brotli("<!doctype html>main \xFF\xFE end");
    const auto page = brotli("<p>page</p>");
    const auto nested = brotli("nested");
    // These bytes are not a valid Brotli stream, so the entry exists but its lookup fails.
    const std::vector<std::uint8_t> corrupt = {0x1b, 0xff, 0xff, 0xff, 0x00, 0x42};
    // A long stream cut to half its length, which cannot be decoded to the end.
    auto truncated = brotli(std::string(5000, 'x') + "tail that makes the stream longer");
    truncated.resize(truncated.size() / 2);
    const EmbeddedAsset assets[] = {
        {"/index.html", index},  {"/page.html", page},      {"/dir/index.html", nested},
        {"/broken.js", corrupt}, {"/short.css", truncated},
    };
    const EmbeddedAssetTable table{assets};

    struct Case {
        std::string path;
        std::string key;
        std::string mediaType;
        std::string body;
        bool logged;
    };
    // A missing name is retried as name.html or, for a folder, its index.html, with a log line
    // each time. An entry that fails to decompress counts as a miss. So /broken.js and /short.css
    // fall to the root index but keep their own extension's media type.
    const std::vector<Case> cases = {
        {"/", "/index.html", "text/html", "<!doctype html>main \xEF\xBF\xBD\xEF\xBF\xBD end",
         false},
        {"/page", "/page.html", "text/html", "<p>page</p>", true},
        {"/dir", "/dir/index.html", "text/html", "nested", true},
        {"/broken.js", "/index.html", "text/javascript",
         "<!doctype html>main \xEF\xBF\xBD\xEF\xBF\xBD end", true},
        {"/short.css", "/index.html", "text/css",
         "<!doctype html>main \xEF\xBF\xBD\xEF\xBF\xBD end", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Served s = serve(table, std::string(kOrigin) + c.path);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.key, c.key);
        EXPECT_EQ(s.mediaType, c.mediaType);
        EXPECT_EQ(s.body, c.body);
        EXPECT_EQ(!s.log.empty(), c.logged);
    }
    // Shows that the two fallbacks above came from decoding failure, not from an absent key.
    EXPECT_FALSE(table.lookup("/broken.js").has_value());
    EXPECT_FALSE(table.lookup("/short.css").has_value());

    // With neither the named file nor a usable index, serveAsset returns nothing, yet the fallback
    // line is still logged once.
    const EmbeddedAsset noIndex[] = {{"/broken.js", corrupt}};
    const Served none = serve(EmbeddedAssetTable{noIndex}, "quillory://localhost/x");
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.log, "Asset `x` not found; fallback to x.html\n");
}

// Builds 20000 comma-separated numbers, tens of thousands of bytes, so the round trip covers more
// than a tiny input.
TEST(AssetRequest, BrotliRoundTripAcrossWindows) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i * 7919 % 1000003) + ",";
    const auto stream = brotli(text);
    auto out = brotliDecompress(stream);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(std::string(out->begin(), out->end()), text);

    // A complete stream followed by one extra byte is rejected rather than decoded with the
    // trailer ignored; empty input also yields nothing.
    auto withTrailer = stream;
    withTrailer.push_back(0);
    EXPECT_FALSE(brotliDecompress(withTrailer).has_value());
    EXPECT_FALSE(brotliDecompress({}).has_value());
}

TEST(MediaTypes, SniffingThenExtension) {
    // These bytes are recognised as PNG by content, as the splash.png and x.txt cases show; the
    // text bytes match no signature.
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0};
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        std::string path;
        const std::vector<std::uint8_t>* bytes;
        std::string type;
    };
    // Sniffed content outranks the extension except for .svg. Extensions match case-sensitively,
    // so a.JS, an unlisted .woff2 and a name without extension all fall to text/html.
    const std::vector<Case> cases = {
        {"splash.png", &png, "image/png"},
        {"picture.svg", &png, "image/svg+xml"},  // .svg goes by extension before sniffing
        {"a.css", &text, "text/css"},
        {"a.less", &text, "text/css"},
        {"a.csv", &text, "text/csv"},
        {"a.ico", &text, "image/vnd.microsoft.icon"},
        {"a.mjs", &text, "text/javascript"},
        {"a.json", &text, "application/json"},
        {"a.jsonld", &text, "application/ld+json"},
        {"a.mp4", &text, "video/mp4"},
        {"a.bin", &text, "application/octet-stream"},
        {"a.rtf", &text, "application/rtf"},
        {"a.txt", &text, "text/plain"},
        {"a.JS", &text, "text/html"},
        {"a.woff2", &text, "text/html"},
        {"noext", &text, "text/html"},
        {"x.txt", &png, "image/png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mediaTypeFor(c.path, *c.bytes), c.type) << c.path;
    }
}

TEST(Text, PercentDecodingAndLossyUtf8) {
    struct Case {
        std::string in;
        std::string out;
    };
    // A % not followed by two hex digits stays literal, and decoded bytes then go through lossy
    // UTF-8. A truncated sequence yields one replacement character, but overlong and surrogate
    // forms yield one per byte.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"%41%62", "Ab"},
        {"%C3%A9", "\xC3\xA9"},
        {"%", "%"},
        {"%4", "%4"},
        {"%G1", "%G1"},
        {"%C3", "\xEF\xBF\xBD"},
        {"%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong "/"
        {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"%E2%82", "\xEF\xBF\xBD"},  // truncated sequence: one replacement
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentDecodeLossy(c.in), c.out) << c.in;
}
