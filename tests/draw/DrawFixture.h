#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "platform/engine/Application.h"
#include "platform/engine/Math.h"
#include "platform/mobile/ScreenCapture.h"
#include "platform/render/DesktopView.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"

namespace DrawTest {

// A frame read back from the screen: RGB rows from the top, read with (x, y) from the bottom-left
// as the interface counts.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    Engine::Color At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) * 3;
        return {rgb[at] / 255.0f, rgb[at + 1] / 255.0f, rgb[at + 2] / 255.0f, 1};
    }
    // Pixels inside [x0, x1) x [y0, y1) that `test` accepts.
    template <typename Test>
    int Count(int x0, int y0, int x1, int y1, Test&& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y))) ++n;
        return n;
    }
};

inline bool Near(Engine::Color a, Engine::Color b, float tolerance = 4.0f / 255.0f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline Engine::Color Background() {
    return {Render::UiRenderer::kBackground[0], Render::UiRenderer::kBackground[1], Render::UiRenderer::kBackground[2], 1};
}

// A display to draw on, or the reason there is none (the test skips with it).
inline std::string NoDisplayReason() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "no display (DISPLAY is unset): the drawing tests run under xvfb-run";
    return {};
}

// The frame as the screenshot maker reads it.
inline Picture Capture() {
    Picture picture;
    picture.rgb = Mobile::ScreenCapture::ReadFrame(picture.width, picture.height);
    return picture;
}

inline bool ReadPng(const std::filesystem::path& file, Picture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Share of pixels whose channels differ by more than `channelTolerance` (0..255): software
// renderers differ in antialiasing and glyph edges, not in panels.
inline double DifferingShare(const Picture& a, const Picture& b, int channelTolerance = 40) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(static_cast<int>(a.rgb[i + c]) - static_cast<int>(b.rgb[i + c])) > channelTolerance) {
                ++differing;
                break;
            }
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}

}  // namespace DrawTest
