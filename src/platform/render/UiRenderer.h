#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/UiBatch.h"

namespace Render {

// Draws the frame with OpenGL 3.3 core in the context current on this thread: a clear, then
// the interface pass (UiBatch) as one vertex upload and one draw call per scissor run, all
// quads from the glyph atlas texture and one shader that shades panels and fills itself.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Compiles the shader and makes the buffers and the atlas texture; loads the font. False (with
    // `error`) when the context or the font refuses.
    bool Init(std::string& error);

    // Builds and draws the interface into the current framebuffer of `width` * `height` pixels,
    // over what is there (the 3D pass) or, with `clear`, over the background colour.
    void Draw(int width, int height, bool clear = true);
    // The framebuffer's pixels as RGB rows from the top (what the screen shows).
    void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgb) const;

    // Draw calls of the last frame, and quads drawn.
    int LastDrawCalls() const { return _drawCalls; }
    int LastQuads() const { return _batch.QuadCount(); }
    // CPU milliseconds of the last Draw: walking the components into quads, and handing them to
    // OpenGL (the rasterising that follows is not in it).
    double LastBuildMilliseconds() const { return _buildMs; }
    double LastSubmitMilliseconds() const { return _submitMs; }
    const UiBatch& Batch() const { return _batch; }

    // The colour behind an interface with no camera's view under it.
    static constexpr float kBackground[3] = {0.09f, 0.10f, 0.13f};

private:
    void Release();

    GlyphAtlas _atlas;
    UiBatch _batch{_atlas};
    unsigned _program = 0, _vao = 0, _vbo = 0, _texture = 0;
    int _screenLocation = -1, _atlasLocation = -1;
    std::size_t _vboCapacity = 0;
    int _drawCalls = 0;
    double _buildMs = 0, _submitMs = 0;
};

}  // namespace Render
