#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Mobile {

// Writes screenshots as PNG through libpng: 8-bit RGB, no interlace, libpng's own row filters and
// compression, so flat screens (a black capture, solid panels) shrink to a few kilobytes.
class PngEncoder {
public:
    // `rgb` holds width * height * 3 bytes, rows from the top. Empty for a size of 0, a buffer of
    // the wrong length, or an image libpng refuses.
    static std::vector<std::uint8_t> EncodeRgb(int width, int height, std::span<const std::uint8_t> rgb);
};

}  // namespace Mobile
