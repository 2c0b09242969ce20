#pragma once

#include <memory>
#include <string>

namespace Engine::UI {

// A texture a camera renders into and a raw image shows, named by `name` (what
// Camera::targetTexture and RawImage::texture hold). Content: {"name": ..., "width": ...,
// "height": ...}; sizes are 256 unless given, and must lie in 1..8192.
struct RenderTexture {
    std::string name;
    int width = 256;
    int height = 256;

    // None, with `error` set, for text that is not such a record.
    static std::shared_ptr<RenderTexture> FromJson(const std::string& text, std::string& error);
};

}  // namespace Engine::UI
