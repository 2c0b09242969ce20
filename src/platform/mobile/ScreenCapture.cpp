/*
 * Copies screen pixels into a CPU picture and encodes them as PNG. ReadPixels fetches a whole
 * frame and writes a rectangle of it into the pending buffer, which Apply then copies to the
 * applied one. GetPixelRgb and EncodeToPNG see applied pixels only, so Apply must come between
 * reading and using them. Frames start at the top row and pictures at the bottom, so rows are
 * flipped on the way in and again on the way out.
 */
#include "platform/mobile/ScreenCapture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/mobile/PngEncoder.h"

namespace Mobile {

namespace {
ScreenCapture::FrameSource g_source;
}

void ScreenCapture::SetFrameSource(FrameSource source) { g_source = std::move(source); }

std::vector<std::uint8_t> ScreenCapture::ReadFrame(int& width, int& height) {
    width = std::max(0, Engine::Screen::Width());
    height = std::max(0, Engine::Screen::Height());
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    if (g_source) {
        g_source(width, height, rgb);
        // The source gets the vector by reference and may change its length. ReadPixels indexes by
        // width and height alone, so the length is restored here, with black for missing bytes.
        rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    }
    return rgb;
}

void ScreenCapture::ResetForTests() { g_source = nullptr; }

// The applied buffer is copied from the pending one, so the members must stay declared in this
// order.
Texture2D::Texture2D(int width, int height)
    : _width(std::max(0, width)),
      _height(std::max(0, height)),
      _pending(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 3, 0),
      _applied(_pending) {}

void Texture2D::ReadPixels(Engine::Rect source, int destX, int destY) {
    int screenWidth = 0, screenHeight = 0;
    std::vector<std::uint8_t> frame = ScreenCapture::ReadFrame(screenWidth, screenHeight);
    // Floor, unlike a cast, moves a negative start away from zero: -0.5 becomes -1.
    const int sx = static_cast<int>(std::floor(source.x));
    const int sy = static_cast<int>(std::floor(source.y));
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    for (int y = 0; y < h; ++y) {
        int fromY = sy + y, toY = destY + y;
        if (fromY < 0 || fromY >= screenHeight || toY < 0 || toY >= _height) continue;
        // The frame is stored from the top; pictures count rows from the bottom.
        const std::size_t fromRow = static_cast<std::size_t>(screenHeight - 1 - fromY) * static_cast<std::size_t>(screenWidth);
        for (int x = 0; x < w; ++x) {
            int fromX = sx + x, toX = destX + x;
            if (fromX < 0 || fromX >= screenWidth || toX < 0 || toX >= _width) continue;
            // On a screen 4 wide and 3 high, pixel (1, 0) lies in stored row 2: (8 + 1) * 3 = byte
            // 27.
            const std::size_t from = (fromRow + static_cast<std::size_t>(fromX)) * 3;
            const std::size_t to = (static_cast<std::size_t>(toY) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(toX)) * 3;
            std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(from), 3, _pending.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

// A copy, not a move, so later reads can add to the pending pixels.
void Texture2D::Apply() { _applied = _pending; }

std::uint32_t Texture2D::GetPixelRgb(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 3;
    // Bytes 0x12, 0x34, 0x56 give 0x123456.
    return (static_cast<std::uint32_t>(_applied[at]) << 16) | (static_cast<std::uint32_t>(_applied[at + 1]) << 8) | _applied[at + 2];
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    // PNG rows go from the top.
    std::vector<std::uint8_t> rows(_applied.size());
    const std::size_t rowBytes = static_cast<std::size_t>(_width) * 3;
    for (int y = 0; y < _height; ++y)
        std::copy_n(_applied.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(_height - 1 - y) * rowBytes), rowBytes,
                    rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes));
    return PngEncoder::EncodeRgb(_width, _height, rows);
}

}  // namespace Mobile
