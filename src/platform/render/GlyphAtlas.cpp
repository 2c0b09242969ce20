/*
 * Rasterises glyphs on demand and packs them left to right in rows of one square coverage picture,
 * caching each by code point and pixel size. Get and LineHeight both go through SetSize, which
 * switches the one shared face to the size wanted. When no row is left, or a new font is loaded,
 * Clear empties picture and cache together and raises the generation, so placements taken earlier
 * no longer hold.
 */
#include "platform/render/GlyphAtlas.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Render {

namespace {
FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face Face(void* p) { return static_cast<FT_Face>(p); }
}  // namespace

GlyphAtlas::GlyphAtlas() : _pixels(static_cast<std::size_t>(kSize) * kSize, 0) {}

GlyphAtlas::~GlyphAtlas() {
    // The face goes before its library, since FT_Done_FreeType also destroys the faces still open
    // in it.
    if (_face) FT_Done_Face(Face(_face));
    if (_library) FT_Done_FreeType(Lib(_library));
}

std::string GlyphAtlas::DefaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

bool GlyphAtlas::Load(const std::string& fontPath, std::string& error) {
    if (!_library) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType could not start";
            return false;
        }
        _library = library;
    }
    FT_Face face = nullptr;
    // The new face is opened before the old one is released, so a failed load leaves the current
    // font in use.
    if (FT_New_Face(Lib(_library), fontPath.c_str(), 0, &face) != 0) {
        error = "the font " + fontPath + " could not be read";
        return false;
    }
    if (_face) FT_Done_Face(Face(_face));
    _face = face;
    // 0 lies below the smallest clamped size, so the next SetSize is sure to reach the new face.
    _currentSize = 0;
    Clear();
    return true;
}

bool GlyphAtlas::SetSize(int pixelSize) {
    if (!_face) return false;
    if (_currentSize == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(Face(_face), 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    _currentSize = pixelSize;
    return true;
}

void GlyphAtlas::Clear() {
    std::fill(_pixels.begin(), _pixels.end(), 0);
    _glyphs.clear();
    // The pen starts one pixel in and each glyph adds a one-pixel gap: after a glyph 10 wide at x
    // 1, the next sits at x 12.
    _penX = _penY = 1;
    _rowHeight = 0;
    _dirty = true;
    ++_generation;
}

float GlyphAtlas::LineHeight(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 200);
    auto it = _metrics.find(pixelSize);
    if (it != _metrics.end()) return it->second.lineHeight;
    SizeMetrics m;
    if (SetSize(pixelSize)) {
        FT_Size_Metrics& sm = Face(_face)->size->metrics;
        // FreeType gives these in 64ths of a pixel: 1216 is 19 pixels.
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    } else {
        // Estimates for when no font is loaded or the size is refused: 24 and 18 at size 20.
        m.lineHeight = static_cast<float>(pixelSize) * 1.2f;
        m.ascender = static_cast<float>(pixelSize) * 0.9f;
    }
    _metrics[pixelSize] = m;
    return m.lineHeight;
}

float GlyphAtlas::Ascender(int pixelSize) {
    // Called to fill the _metrics entry read below, under the same clamped size.
    LineHeight(pixelSize);
    return _metrics[std::clamp(pixelSize, 4, 200)].ascender;
}

// The returned reference points into the cache and lasts until the next Clear, which a later Get
// may trigger.
const Glyph& GlyphAtlas::Get(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 200);
    const std::uint64_t key = Key(codepoint, pixelSize);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    Glyph glyph;
    if (SetSize(pixelSize) && FT_Load_Char(Face(_face), codepoint, FT_LOAD_RENDER) == 0) {
        FT_GlyphSlot slot = Face(_face)->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.bearingX = slot->bitmap_left;
        glyph.bearingY = slot->bitmap_top;
        glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
        if (glyph.width > 0 && glyph.height > 0 && glyph.width < kSize - 2 && glyph.height < kSize - 2) {
            if (_penX + glyph.width + 1 > kSize) {
                _penX = 1;
                _penY += _rowHeight + 1;
                _rowHeight = 0;
            }
            if (_penY + glyph.height + 1 > kSize) {
                // Full: start over. What was placed this frame is placed again next frame.
                Clear();
            }
            glyph.atlasX = _penX;
            glyph.atlasY = _penY;
            for (int y = 0; y < glyph.height; ++y) {
                // Rows are stepped by pitch, which can be larger than the glyph's width.
                const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                std::copy_n(from, glyph.width,
                            _pixels.begin() + static_cast<std::ptrdiff_t>((_penY + y) * kSize + _penX));
            }
            _penX += glyph.width + 1;
            _rowHeight = std::max(_rowHeight, glyph.height);
            _dirty = true;
        } else {
            // A blank glyph such as a space, or one too large for the picture, takes no room but
            // keeps its advance, so the text after it stays in place.
            glyph.width = glyph.height = 0;
        }
    } else {
        glyph.advance = static_cast<float>(pixelSize) * 0.5f;
    }
    return _glyphs.emplace(key, glyph).first->second;
}

}  // namespace Render
