#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace Engine::UI {

// A texture a camera renders into and a raw image shows, named by `name` (what
// Camera::targetTexture and RawImage::texture hold). Content: {"name": ..., "width": ...,
// "height": ..., "depth": ..., "antiAliasing": ...}; sizes are 256 unless given, and must lie in
// 1..8192; depth bits are 24 unless given (0, 16, 24 or 32); anti-aliasing samples 1, 2, 4 or 8.
struct RenderTexture {
    std::string name;
    int width = 256;
    int height = 256;
    int depth = 24;
    int antiAliasing = 1;
    bool sRGB = true;

    // None, with `error` set, for text that is not such a record.
    static std::shared_ptr<RenderTexture> FromJson(const std::string& text, std::string& error);

    // A texture for a one-off render, named "TempRT_<n>"; hand it back with ReleaseTemporary.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth, int antiAliasing, bool sRGB);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Temporaries handed out and not released yet.
    static int TemporaryCount();
    // The texture pixel reads come from; none for the screen.
    static std::shared_ptr<RenderTexture> active;
};

// A texture kept in memory, filled by reading the pixels of the active render texture. Headless
// there are no pixels: a read only records the rectangle it covered.
struct Texture2D {
    Texture2D(std::string name, int width, int height, bool mipChain = false)
        : name(std::move(name)), width(width), height(height), mipChain(mipChain) {}

    std::string name;
    int width = 0;
    int height = 0;
    bool mipChain = false;

    // Copies `source` of the active render texture to (x, y) of this texture.
    void ReadPixels(Rect source, int x, int y);
    // Uploads what was read; counted.
    void Apply() { ++applies; }

    // The last rectangle read, and from which render texture ("" for the screen).
    Rect readRect;
    std::string readFrom;
    int applies = 0;
};

}  // namespace Engine::UI
