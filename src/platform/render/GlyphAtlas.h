#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Render {

// One rasterised glyph: where it sits in the atlas and how it stands on the baseline, in pixels.
struct Glyph {
    int atlasX = 0, atlasY = 0;
    int width = 0, height = 0;
    // Offset of the bitmap's top-left corner from the pen, y up from the baseline.
    int bearingX = 0, bearingY = 0;
    float advance = 0;
};

// The interface font's glyphs, rasterised by FreeType at the pixel sizes asked for and packed in
// rows into one 8-bit coverage picture, so every text of a frame draws from one texture. When
// the picture is full it is emptied and filled again from what the next frames ask for
// (`Generation()` tells a renderer to drop what it placed).
class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens the font file; false (with `error`) when FreeType cannot read it.
    bool Load(const std::string& fontPath, std::string& error);
    bool Loaded() const { return _face != nullptr; }
    // The DejaVu face Debian installs.
    static std::string DefaultFontPath();

    // The glyph of `codepoint` at `pixelSize` (clamped to 4..200), rasterised on first use.
    const Glyph& Get(char32_t codepoint, int pixelSize);
    // Distance between baselines, and the ascender above the baseline, at `pixelSize`.
    float LineHeight(int pixelSize);
    float Ascender(int pixelSize);

    // The coverage picture, kSize * kSize bytes, rows from the top.
    const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
    // Whether glyphs were added since the last MarkUploaded.
    bool Dirty() const { return _dirty; }
    void MarkUploaded() { _dirty = false; }
    // Goes up each time the picture is emptied.
    int Generation() const { return _generation; }

private:
    struct SizeMetrics {
        float lineHeight = 0;
        float ascender = 0;
    };
    bool SetSize(int pixelSize);
    void Clear();
    static std::uint64_t Key(char32_t codepoint, int pixelSize) {
        return (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    }

    void* _library = nullptr;
    void* _face = nullptr;
    int _currentSize = 0;
    std::unordered_map<std::uint64_t, Glyph> _glyphs;
    std::unordered_map<int, SizeMetrics> _metrics;
    std::vector<std::uint8_t> _pixels;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    bool _dirty = true;
    int _generation = 0;
};

}  // namespace Render
