// Prints the stored and decompressed size of each embedded page file, and the time to serve the
// main script (lookup + decompression), median of many runs.
#include "core/asset_request.h"
#include "core/embedded_assets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace quillory::core;

// The run count comes from the first argument and is clamped to at least 1, so "0" or non-numeric
// text gives 1. With no argument it is 200.
int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const auto& table = builtAssetTable();

    std::printf("%-40s %12s %14s\n", "page file", "stored bytes", "decompressed");
    std::string script;
    for (const auto& asset : table.assets()) {
        // The decompressed column is the size of what lookup returns for the key. A lookup that
        // yields nothing prints 0.
        const auto bytes = table.lookup(asset.key);
        std::printf("%-40.*s %12zu %14zu\n", static_cast<int>(asset.key.size()), asset.key.data(),
                    asset.brotli.size(), bytes ? bytes->size() : 0);
        // If several keys match /assets/index-*.js, the last one in table order is the one timed.
        if (asset.key.starts_with("/assets/index-") && asset.key.ends_with(".js")) {
            script = std::string(asset.key);
        }
    }
    if (script.empty()) {
        std::fprintf(stderr, "no main script in the table\n");
        return 1;
    }

    const std::string url = "quillory://localhost" + script;
    std::vector<double> ms;
    ms.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto response = serveAsset(table, url, "quillory://localhost", nullptr);
        const auto end = std::chrono::steady_clock::now();
        // An absent or empty response ends the benchmark with exit code 1 and no message.
        if (!response || response->body.empty()) return 1;
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    // After sorting, ms[size / 2] is the median for an odd count. For an even count it is the
    // upper middle value; with 200 runs that is index 100.
    std::sort(ms.begin(), ms.end());
    std::printf(
        "\nserve %s: median %.3f ms, min %.3f ms, max %.3f ms over %d runs (goal: < 5 ms)\n",
        script.c_str(), ms[ms.size() / 2], ms.front(), ms.back(), runs);
    return 0;
}
