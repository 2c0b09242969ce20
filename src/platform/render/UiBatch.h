#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {
class GameObject;
class RectTransform;
namespace UI {
class Canvas;
class Graphic;
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Render {

class GlyphAtlas;

// How the interface shader colours a vertex's pixels.
enum class UiShade : std::uint8_t {
    // Coverage from the glyph atlas, in the vertex colour.
    Glyph = 0,
    // A rounded panel in the vertex colour.
    Panel = 1,
    // A rounded panel cut to a clockwise sweep from the top (radial fills).
    RadialFill = 2,
};

// One corner of a quad, in screen pixels from the bottom-left.
struct UiVertex {
    float x, y;
    // Atlas coordinates (glyphs), 0..1.
    float u, v;
    std::uint8_t r, g, b, a;
    // Position relative to the panel's centre, and the panel's half size, in pixels.
    float localX, localY;
    float halfWidth, halfHeight;
    float radius;
    // A UiShade, and the fill amount a radial fill sweeps (0..1).
    float shade;
    float fill;
};

// Consecutive quads drawn with one call: one texture for all, so only a change of scissor
// starts a new run.
struct UiRun {
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
    bool clipped = false;
    // Screen pixels from the bottom-left.
    Engine::Rect scissor;
};

// The interface pass on the CPU: walks every root canvas in sort order and its widgets in
// hierarchy order, and writes their quads (six vertices each) into one list. Inactive objects,
// disabled graphics and subtrees faded to nothing are skipped; canvas-group alpha multiplies
// down the tree; a scroll view's viewport clips what lies under it.
//
// Pictures have no pixels in the content, so an image draws as a rounded panel in its colour; an
// untinted (white) one takes a stable tint from its sprite's name (or its object's name), so two
// different icons differ and one icon looks the same everywhere; an untinted one without a sprite
// over the whole screen is a backdrop and draws as a dark veil. Filled images draw the part
// their fill amount shows.
class UiBatch {
public:
    explicit UiBatch(GlyphAtlas& atlas) : _atlas(atlas) {}

    // Rebuilds the lists for a screen of `width` * `height` pixels.
    void Build(int width, int height);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<UiRun>& Runs() const { return _runs; }
    int QuadCount() const { return static_cast<int>(_vertices.size() / 6); }

    // The tint an untinted picture named `name` takes: opaque, mid-dark, so white text reads on it.
    static Engine::Color TintFor(const std::string& name);

private:
    struct Clip {
        bool active = false;
        Engine::Rect rect;
    };
    void Walk(Engine::GameObject* object, Engine::UI::Canvas* canvas, float alpha, Clip clip, bool root);
    void DrawImage(Engine::UI::Graphic& graphic, Engine::RectTransform& rect, float alpha, const Clip& clip);
    void DrawText(Engine::UI::Text& text, Engine::RectTransform& rect, float alpha, const Clip& clip);
    void Quad(const Engine::Vector3 corners[4], Engine::Color color, UiShade shade, float radius, float fill,
              const Clip& clip, float u0 = 0, float v0 = 0, float u1 = 0, float v1 = 0);
    void UseClip(const Clip& clip);

    GlyphAtlas& _atlas;
    std::vector<UiVertex> _vertices;
    std::vector<UiRun> _runs;
    std::vector<Engine::UI::Canvas*> _canvases;
    std::vector<const Engine::RectTransform*> _viewports;
    int _width = 0, _height = 0;
};

}  // namespace Render
