#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Math.h"

namespace Mobile {

// What the screen shows, as 24-bit RGB rows from the top. A renderer installs itself as the
// frame source; without one the screen is black.
class ScreenCapture {
public:
    using FrameSource = std::function<void(int width, int height, std::vector<std::uint8_t>& rgb)>;
    static void SetFrameSource(FrameSource source);
    // The current frame at the screen's size.
    static std::vector<std::uint8_t> ReadFrame(int& width, int& height);
    static void ResetForTests();
};

// A CPU-side picture of 24-bit RGB pixels (no mip chain).
class Texture2D {
public:
    Texture2D(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    // Copies the screen rectangle `source` (pixels, from the bottom-left as the screen counts)
    // into this picture at (destX, destY); parts outside either are skipped.
    void ReadPixels(Engine::Rect source, int destX, int destY);
    // Makes the pixels written since the last call the picture's content.
    void Apply();
    // Red, green, blue of a pixel of the applied content, (0, 0) at the bottom-left.
    std::uint32_t GetPixelRgb(int x, int y) const;
    std::vector<std::uint8_t> EncodeToPNG() const;

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pending;  // bottom row first
    std::vector<std::uint8_t> _applied;
};

}  // namespace Mobile
