#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Mobile {

// A small PNG writer of our own: 8-bit RGB, no interlace, each row unfiltered, the image data
// deflated with the fixed Huffman codes and greedy matches over a 32 KiB window. Flat screens
// (a black capture, solid panels) shrink to a few kilobytes; the format stays plain PNG that
// every viewer reads.
class PngEncoder {
public:
    // `rgb` holds width * height * 3 bytes, rows from the top. Empty for a size of 0 or a buffer
    // of the wrong length.
    static std::vector<std::uint8_t> EncodeRgb(int width, int height, std::span<const std::uint8_t> rgb);

    // The checksums of the format, exposed for tests.
    static std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
    static std::uint32_t Adler32(std::span<const std::uint8_t> bytes);
    // A zlib stream of `raw` (fixed-code deflate).
    static std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> raw);
};

}  // namespace Mobile
