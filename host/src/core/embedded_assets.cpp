/*
 * Finds an embedded asset by key with a linear scan and decompresses its Brotli stream on every
 * lookup, feeding input in chunks of up to 4096 bytes and draining output through a fixed
 * 4096-byte buffer.
 */
#include "core/embedded_assets.h"

#include <brotli/decode.h>

#include <array>
#include <memory>

namespace quillory::core {

const EmbeddedAsset* EmbeddedAssetTable::find(std::string_view key) const {
    // The first asset with an equal key wins; nullptr when none has it.
    for (const auto& asset : assets_) {
        if (asset.key == key) return &asset;
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::lookup(std::string_view key) const {
    const EmbeddedAsset* asset = find(key);
    if (!asset) return std::nullopt;
    return brotliDecompress(asset->brotli);
}

std::optional<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> stream) {
    constexpr std::size_t kWindow = 4096;
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) return std::nullopt;

    std::vector<std::uint8_t> out;
    // The compressed size is only a starting capacity; the output grows as decoded bytes arrive.
    out.reserve(stream.size());
    std::array<std::uint8_t, kWindow> window{};
    std::size_t offset = 0;

    for (;;) {
        std::size_t inChunk = std::min(kWindow, stream.size() - offset);
        const std::uint8_t* next_in = stream.data() + offset;
        std::size_t available_in = inChunk;
        BrotliDecoderResult result;
        // The decoder runs again on the same input for as long as it reports that the buffer
        // filled before it could emit everything.
        do {
            std::uint8_t* next_out = window.data();
            std::size_t available_out = window.size();
            result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                   &available_out, &next_out, nullptr);
            out.insert(out.end(), window.data(), next_out);
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        // Only consumed bytes advance the offset: a 10000-byte stream consumed in full is fed as
        // 4096, 4096 and 1808 bytes.
        offset += inChunk - available_in;

        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            // Trailing bytes after the end of the stream make it invalid.
            if (offset != stream.size()) return std::nullopt;
            return out;
        }
        if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
        // NEEDS_MORE_INPUT
        if (offset >= stream.size()) return std::nullopt;  // truncated
    }
}

}  // namespace quillory::core
