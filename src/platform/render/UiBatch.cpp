/*
 * Turns the canvases of the loaded scenes into a flat list of triangles in pixels, split into runs
 * that share one clip rectangle. Build empties the previous result, collects and sorts the
 * canvases, and walks each one depth first, parents before children, so vertex order is painting
 * order. Walk carries the fade and the clip down the tree and hands each graphic to DrawImage or
 * DrawText. Both end in Quad, which drops what cannot be seen and lets UseClip open a new run when
 * the clip changes. Pictures are not sampled: they become panels in their own colour or one
 * derived from a name, while text takes its glyphs from the atlas.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Render {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector3;
namespace UI = Engine::UI;

namespace {

// Rounds to the nearest step after clamping: 0.5 becomes 127.5 and is stored as 128, and 1.7 is
// stored as 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// White stands for "no tint set", which makes DrawImage choose a colour of its own. Alpha plays no
// part, so a faded white graphic still counts.
bool IsWhite(const Color& c) { return c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f; }

float Length(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The upright box around four corners; for a rotated rectangle it is larger than the rectangle
// itself.
Engine::Rect Bounds(const Vector3 c[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give a size of 0, never a negative one: x from 0 to 10 against 20 to
// 30 has its left edge at 20 and width 0. Quad then drops everything under that clip.
Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The colour names rich text knows besides "#RRGGBB" and "#RRGGBBAA".
bool NamedColor(const std::string& name, Color& out) {
    static const struct {
        const char* name;
        Color color;
    } kNames[] = {
        {"white", {1, 1, 1}},        {"black", {0, 0, 0}},          {"red", {1, 0, 0}},
        {"green", {0, 0.5f, 0}},     {"lime", {0, 1, 0}},           {"blue", {0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f}}, {"orange", {1, 0.65f, 0}},  {"purple", {0.5f, 0, 0.5f}},
        {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}}, {"cyan", {0, 1, 1}},
        {"magenta", {1, 0, 1}},      {"brown", {0.65f, 0.16f, 0.16f}},
    };
    // The match is exact, so "red" is found and "Red" is not; `out` is left alone when nothing
    // matches.
    for (const auto& entry : kNames)
        if (name == entry.name) {
            out = entry.color;
            return true;
        }
    return false;
}

// Accepts a value with or without quotes, as three, six or eight hex digits after "#", or as a
// name. On failure `out` keeps what it held, which StyledCharacters relies on.
bool ParseColor(std::string value, Color& out) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        const std::string hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8 && hex.size() != 3) return false;
        // Alpha starts at 255, so the forms without an alpha pair come out opaque.
        unsigned parts[4] = {0, 0, 0, 255};
        if (hex.size() == 3) {
            for (int i = 0; i < 3; ++i) {
                char digit[2] = {hex[static_cast<std::size_t>(i)], 0};
                char* end = nullptr;
                // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes
                // 255.
                parts[i] = static_cast<unsigned>(std::strtoul(digit, &end, 16)) * 17;
                if (*end) return false;
            }
        } else {
            for (std::size_t i = 0; i < hex.size() / 2; ++i) {
                const std::string pair = hex.substr(i * 2, 2);
                char* end = nullptr;
                parts[i] = static_cast<unsigned>(std::strtoul(pair.c_str(), &end, 16));
                // strtoul stops at the first character that is not a hex digit, so anything left
                // over means the colour is malformed.
                if (*end) return false;
            }
        }
        out = Color(parts[0] / 255.0f, parts[1] / 255.0f, parts[2] / 255.0f, parts[3] / 255.0f);
        return true;
    }
    return NamedColor(value, out);
}

// Reads the code point at `i`, which must be inside the string, and moves `i` past it. Malformed
// or cut-off input yields "?" and moves just one byte, so decoding can pick up again at the next
// valid lead byte and a caller's loop always ends. The bytes C3 A9 give (0x03 << 6) | 0x29 = 0xE9.
char32_t DecodeUtf8(const std::string& s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return U'?';
    }
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return U'?';
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// One character with its final colour; the fade is already in the alpha.
struct Styled {
    char32_t c;
    Color color;
};

// The characters of a text with the colours its tags give them. Tags other than colours and line
// breaks are dropped; a "<" that does not open a tag is shown.
std::vector<Styled> StyledCharacters(const std::string& text, bool rich, Color base) {
    std::vector<Styled> out;
    out.reserve(text.size());
    // Open colour tags form a stack with the base colour at the bottom. It is never popped, so
    // `back()` is valid even after surplus closing tags.
    std::vector<Color> colors{base};
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // A ">" more than 80 bytes away is not taken as the end of a tag, so a stray "<"
            // cannot swallow a long stretch of text.
            if (close != std::string::npos && close - i <= 80) {
                std::string tag = text.substr(i + 1, close - i - 1);
                std::string name = tag.substr(0, tag.find('='));
                std::string lower = name;
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
                const bool closing = !lower.empty() && lower[0] == '/';
                const std::string bare = closing ? lower.substr(1) : lower;
                // Only letters and hyphens make a tag name. "<size=20>" is dropped, while the "<"
                // in "a < b > c" is shown because the name would contain spaces.
                const bool known = !bare.empty() && std::all_of(bare.begin(), bare.end(), [](unsigned char ch) {
                    return std::isalpha(ch) || ch == '-';
                });
                if (known) {
                    if (bare == "br") {
                        out.push_back({U'\n', colors.back()});
                    } else if (bare == "color") {
                        if (closing) {
                            if (colors.size() > 1) colors.pop_back();
                        } else {
                            // Starts from the current colour and is pushed even when the value
                            // cannot be read, so the closing tag still has an entry to remove. A
                            // parsed alpha is multiplied by the base alpha to keep the fade: 0.5
                            // in the tag over a base of 0.5 gives 0.25. An unread value already
                            // carries that fade.
                            Color c = colors.back();
                            const std::size_t eq = tag.find('=');
                            if (eq != std::string::npos && ParseColor(tag.substr(eq + 1), c)) c.a *= base.a;
                            colors.push_back(c);
                        }
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        char32_t c = DecodeUtf8(text, i);
        // Dropping carriage returns makes a "\r\n" pair count as one line break.
        if (c == U'\r') continue;
        out.push_back({c, colors.back()});
    }
    return out;
}

}  // namespace

Color UiBatch::TintFor(const std::string& name) {
    // FNV-1a: stable across runs and machines.
    std::uint32_t hash = 2166136261u;
    // The multiplication wraps at 32 bits by design of the hash; unsigned arithmetic makes that
    // well defined.
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    // Different parts of the hash choose hue, saturation (0.45 to 0.64) and value (0.32 to 0.53),
    // so equal names share a colour and all tints stay fairly dark.
    const float hue = static_cast<float>(hash % 360u) / 60.0f;
    const float saturation = 0.45f + static_cast<float>((hash >> 9) % 20u) / 100.0f;
    const float value = 0.32f + static_cast<float>((hash >> 17) % 22u) / 100.0f;
    const float chroma = value * saturation;
    const float x = chroma * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    // The whole part of the hue picks one of six sectors. A remainder of 210 gives hue 3.5, so x
    // is half the chroma and sector 3 puts x in green and the chroma in blue.
    switch (static_cast<int>(hue)) {
        case 0: r = chroma, g = x; break;
        case 1: r = x, g = chroma; break;
        case 2: g = chroma, b = x; break;
        case 3: g = x, b = chroma; break;
        case 4: r = x, b = chroma; break;
        default: r = chroma, b = x; break;
    }
    // Lifting all channels equally brings the strongest one up to `value`.
    const float m = value - chroma;
    return {r + m, g + m, b + m, 1};
}

void UiBatch::Build(int width, int height) {
    _vertices.clear();
    _runs.clear();
    _canvases.clear();
    _viewports.clear();
    _width = width;
    _height = height;
    Engine::Engine* engine = Engine::Engine::Current();
    // Without an engine the batch stays empty rather than keeping the last frame's contents.
    if (!engine) return;

    // The canvases that sort on their own: roots, and nested canvases overriding the sorting.
    struct Finder {
        std::vector<UI::Canvas*>& out;
        void Visit(GameObject* go, bool underCanvas) {
            if (!go->activeSelf() || go->IsDestroyPending()) return;
            if (auto* canvas = go->GetComponent<UI::Canvas>(); canvas && canvas->enabled()) {
                // A nested canvas that does not override the sorting is left out here, because its
                // parent canvas's walk draws it in place.
                if (!underCanvas || canvas->overrideSorting) out.push_back(canvas);
                underCanvas = true;
            }
            for (Engine::Transform* child : go->transform()->Children()) Visit(child->gameObject(), underCanvas);
        }
    } finder{_canvases};
    for (Engine::Scene* scene : engine->Scenes().LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) finder.Visit(root, false);
    // The sort has to be stable: canvases with equal sorting order keep the order in which the
    // hierarchy was visited.
    std::stable_sort(_canvases.begin(), _canvases.end(), [](UI::Canvas* a, UI::Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });

    for (UI::Canvas* canvas : _canvases) {
        if (canvas->renderMode == UI::RenderMode::WorldSpace) continue;
        // The groups above a nested canvas still fade it.
        float alpha = 1;
        // Starts from the parent because Walk applies the groups on the canvas's own object;
        // including them here would count them twice.
        if (GameObject* parent = canvas->gameObject()->ParentObject()) alpha = UI::CanvasGroup::CombinedAlpha(parent);
        // Each listed canvas starts without a clip, so a nested one that overrides the sorting is
        // not cut by a scroll view above it. The last argument keeps Walk from turning away the
        // very canvas it was started on.
        Walk(canvas->gameObject(), canvas, alpha, Clip{}, true);
    }
}

// Alpha and clip are passed by value, so what one object changes reaches its descendants but not
// its siblings.
void UiBatch::Walk(GameObject* go, UI::Canvas* canvas, float alpha, Clip clip, bool root) {
    if (!go->activeSelf() || go->IsDestroyPending()) return;
    // Such a canvas has its own entry in `_canvases`; going on here would draw it twice and in the
    // wrong order.
    if (!root)
        if (auto* nested = go->GetComponent<UI::Canvas>(); nested && nested->enabled() && nested->overrideSorting) return;

    for (UI::CanvasGroup* group : go->GetComponents<UI::CanvasGroup>()) {
        if (!group->enabled()) continue;
        // Under an inherited alpha of 0.5, a group of 0.4 gives 0.2, or 0.4 if it ignores its
        // parents.
        alpha = group->ignoreParentGroups ? group->alpha : alpha * group->alpha;
    }
    // About half of one 8-bit alpha step: too faint to see, so the whole subtree is skipped.
    if (alpha <= 0.002f) return;

    auto* rect = dynamic_cast<RectTransform*>(go->transform());
    if (rect) {
        for (const auto& component : go->Components()) {
            auto* graphic = dynamic_cast<UI::Graphic*>(component.get());
            if (!graphic || !graphic->enabled() || graphic->IsDestroyPending()) continue;
            if (auto* text = dynamic_cast<UI::Text*>(graphic))
                DrawText(*text, *rect, alpha, clip);
            else
                DrawImage(*graphic, *rect, alpha, clip);
        }
        // The viewport is noted on the scroll object, before the children are visited, so that the
        // walk recognises it when it gets there, be it a descendant or this same object.
        if (auto* scroll = go->GetComponent<UI::ScrollRect>(); scroll && scroll->enabled())
            if (RectTransform* view = scroll->viewRect()) _viewports.push_back(view);
        if (std::find(_viewports.begin(), _viewports.end(), rect) != _viewports.end()) {
            Vector3 corners[4];
            rect->GetWorldCorners(corners);
            const Engine::Rect area = Bounds(corners);
            // Set after this object's own graphics are drawn, so the viewport's background is not
            // cut by its own clip, only by outer ones. A viewport inside another is limited to the
            // area they share.
            clip.rect = clip.active ? Intersect(clip.rect, area) : area;
            clip.active = true;
        }
    }
    for (Engine::Transform* child : go->transform()->Children()) Walk(child->gameObject(), canvas, alpha, clip, false);
}

// Settles the colour first, then the size and the corner radius, and last the fill, which either
// crops the corners or is left to the shader.
void UiBatch::DrawImage(UI::Graphic& graphic, RectTransform& rect, float alpha, const Clip& clip) {
    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    Color color = graphic.color;
    auto* image = dynamic_cast<UI::Image*>(&graphic);
    const Engine::Rect area = Bounds(corners);
    // On a 1920 by 1080 target this applies from 1824 by 1026 upward. A picture with a sprite is
    // not treated as a backdrop.
    if (IsWhite(color) && image && !image->sprite && area.width >= 0.95f * static_cast<float>(_width) &&
        area.height >= 0.95f * static_cast<float>(_height)) {
        // An untinted picture over the whole screen is a backdrop or a fade: a dark veil, so what
        // lies under it still shows through.
        color = Color(0, 0, 0, color.a * 0.6f);
    } else if (IsWhite(color)) {
        // The name comes from the sprite, then the raw image's texture, then the object, so the
        // same picture has the same colour wherever it appears. Only red, green and blue are
        // taken; the graphic keeps its own alpha.
        const Color tint = [&] {
            if (image && image->sprite) return TintFor(image->sprite->name);
            if (auto* raw = dynamic_cast<UI::RawImage*>(&graphic); raw && !raw->texture.empty()) return TintFor(raw->texture);
            return TintFor(graphic.gameObject()->name());
        }();
        color = Color(tint.r, tint.g, tint.b, color.a);
    }
    if (auto* selectable = graphic.GetComponent<UI::Selectable>(); selectable && !selectable->interactable())
        color = Color(color.r * 0.55f, color.g * 0.55f, color.b * 0.55f, color.a);
    color.a *= alpha;
    if (color.a <= 0.002f) return;

    // Corners run bottom left, top left, top right, bottom right. Measuring along the edges gives
    // a rotated panel its true size, which its bounding box would not.
    const float halfWidth = Length(corners[2], corners[1]) / 2, halfHeight = Length(corners[1], corners[0]) / 2;
    if (halfWidth < 0.25f || halfHeight < 0.25f) return;
    const Engine::Rect local = rect.rect();
    // Pixels per local unit, so the rounding grows with the canvas. A panel 100 units wide shown
    // at 200 pixels has scale 2 and asks for a radius of 28; if it is 40 pixels high, half its
    // height limits that to 20.
    const float scale = local.width > 0 ? halfWidth * 2 / local.width : 1;
    const float radius = std::min({halfWidth, halfHeight, 14.0f * scale});

    UiShade shade = UiShade::Panel;
    float fill = 1;
    if (image && image->type == UI::Image::Type::Filled) {
        fill = std::clamp(image->fillAmount(), 0.0f, 1.0f);
        if (fill <= 0) return;
        auto lerp = [](Vector3 a, Vector3 b, float t) { return Vector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0}; };
        switch (image->fillMethod) {
            // Cropping moves the far edge toward the left one: at a fill of 0.25, a bar from x 100
            // to 300 ends at 150.
            case UI::Image::FillMethod::Horizontal:
                corners[2] = lerp(corners[1], corners[2], fill);
                corners[3] = lerp(corners[0], corners[3], fill);
                break;
            case UI::Image::FillMethod::Vertical:
                corners[1] = lerp(corners[0], corners[1], fill);
                corners[2] = lerp(corners[3], corners[2], fill);
                break;
            // Other fill methods keep the full rectangle and pass the amount on in the vertices,
            // since a sector cannot be made by moving corners.
            default:
                shade = UiShade::RadialFill;
                break;
        }
    }
    Quad(corners, color, shade, radius, fill, clip);
}

// Works in three steps: colour the characters, break them into lines by their advances, then place
// one quad per visible glyph from a baseline that moves down line by line.
void UiBatch::DrawText(UI::Text& text, RectTransform& rect, float alpha, const Clip& clip) {
    if (text.text.empty() || !_atlas.Loaded()) return;
    Color base = text.color;
    base.a *= alpha;
    if (base.a <= 0.002f) return;

    Vector3 corners[4];
    rect.GetWorldCorners(corners);
    const Engine::Rect box = Bounds(corners);
    const Engine::Rect local = rect.rect();
    const float scale = local.width > 0 ? box.width / local.width : 1;
    // Glyphs are requested at their final pixel size, so size 24 at scale 1.5 asks for 36. The
    // limits keep extreme scales from asking for unusable or huge glyphs.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)), 4, 200);
    const float lineHeight = _atlas.LineHeight(pixelSize) * std::max(0.1f, text.lineSpacing);
    const float ascender = _atlas.Ascender(pixelSize);

    const std::vector<Styled> chars = StyledCharacters(text.text, text.richText, base);

    // Lines broken at line breaks and, where a word would pass the right edge, before the word.
    struct Line {
        // `end` is exclusive, and the space or line break that ended the line belongs to no line.
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    const float maxWidth = box.width;
    std::size_t lineBegin = 0, lastSpace = std::string::npos;
    float width = 0, widthAtSpace = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i].c;
        if (c == U'\n') {
            lines.push_back({lineBegin, i, width});
            lineBegin = i + 1;
            width = 0;
            lastSpace = std::string::npos;
            continue;
        }
        const float advance = _atlas.Get(c, pixelSize).advance;
        if (c == U' ') {
            lastSpace = i;
            // Taken before the space's own advance is added, so a line broken here is centred
            // without its trailing space.
            widthAtSpace = width;
        }
        // A space may hang over the edge instead of starting a line. Requiring `i > lineBegin`
        // leaves at least one character on every wrapped line, even in a box narrower than a
        // glyph.
        if (width + advance > maxWidth && c != U' ' && i > lineBegin) {
            if (lastSpace != std::string::npos && lastSpace > lineBegin) {
                lines.push_back({lineBegin, lastSpace, widthAtSpace});
                lineBegin = lastSpace + 1;
                width = 0;
                // The characters between the space and `i` move to the new line and are measured
                // again. With advances of 10 and a box of 50, "ab cde" breaks at "e": "ab" is
                // stored with width 20, "cd" gives 20, and "e" is added below to make 30.
                for (std::size_t k = lineBegin; k < i; ++k) width += _atlas.Get(chars[k].c, pixelSize).advance;
            } else {
                // A word longer than the line has no space to break at, so it is split before this
                // character.
                lines.push_back({lineBegin, i, width});
                lineBegin = i;
                width = 0;
            }
            lastSpace = std::string::npos;
        }
        width += advance;
    }
    // The last line has no break to close it, and it is added even when empty, so a trailing line
    // break still takes up height.
    lines.push_back({lineBegin, chars.size(), width});

    // Centred in the rectangle, both ways.
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // The y axis points up. Two lines of 20 in a box 100 high leave 60, so the block starts 30
    // below the top; a block taller than the box sticks out equally at both ends.
    const float top = box.yMax() - (box.height - blockHeight) / 2;
    // Extra line spacing is shared equally above and below the text. The baseline and each line's
    // starting pen are rounded so that lines begin on whole pixels.
    float baseline = std::round(top - ascender - (lineHeight - _atlas.LineHeight(pixelSize)) / 2);
    constexpr float kInv = 1.0f / static_cast<float>(GlyphAtlas::kSize);
    for (const Line& line : lines) {
        float pen = std::round(box.x + (box.width - line.width) / 2);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph g = _atlas.Get(chars[i].c, pixelSize);
            // Glyphs without a picture, such as a space, only move the pen.
            if (g.width > 0) {
                const float x0 = pen + static_cast<float>(g.bearingX), y1 = baseline + static_cast<float>(g.bearingY);
                const float x1 = x0 + static_cast<float>(g.width), y0 = y1 - static_cast<float>(g.height);
                const Vector3 quad[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
                Quad(quad, chars[i].color, UiShade::Glyph, 0, 1, clip, static_cast<float>(g.atlasX) * kInv,
                     static_cast<float>(g.atlasY) * kInv, static_cast<float>(g.atlasX + g.width) * kInv,
                     static_cast<float>(g.atlasY + g.height) * kInv);
            }
            pen += g.advance;
        }
        baseline -= lineHeight;
    }
}

// Quads under the same clip continue the last run; a change starts a new one at the current end of
// the vertices, so runs follow one another without gaps. Two unclipped states match whatever their
// rectangles hold.
void UiBatch::UseClip(const Clip& clip) {
    if (!_runs.empty()) {
        const UiRun& last = _runs.back();
        if (last.clipped == clip.active && (!clip.active || last.scissor == clip.rect)) return;
    }
    UiRun run;
    run.firstVertex = _vertices.size();
    run.clipped = clip.active;
    run.scissor = clip.rect;
    _runs.push_back(run);
}

void UiBatch::Quad(const Vector3 c[4], Color color, UiShade shade, float radius, float fill, const Clip& clip, float u0,
                   float v0, float u1, float v1) {
    if (clip.active) {
        if (clip.rect.width <= 0 || clip.rect.height <= 0) return;
        const Engine::Rect b = Bounds(c);
        // A quad that merely touches the clip's edge is left out. One that overlaps it partly is
        // kept whole, and the run's scissor rectangle records where it has to be cut.
        if (b.xMin() >= clip.rect.xMax() || b.xMax() <= clip.rect.xMin() || b.yMin() >= clip.rect.yMax() ||
            b.yMax() <= clip.rect.yMin())
            return;
    }
    {
        // Quads wholly off the screen cost nothing to leave out.
        const Engine::Rect b = Bounds(c);
        if (b.xMin() >= static_cast<float>(_width) || b.xMax() <= 0 || b.yMin() >= static_cast<float>(_height) || b.yMax() <= 0)
            return;
    }
    // Must come after the early returns, or a dropped quad could leave an empty run behind, and
    // before the vertices are added, since the new run notes their current count as its start.
    UseClip(clip);
    // Measured from the corners as passed, so a cropped bar carries its cropped size.
    const float hw = Length(c[2], c[1]) / 2, hh = Length(c[1], c[0]) / 2;
    const std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    const float s = static_cast<float>(shade);
    // Besides position and colour, each corner carries its offset from the quad's centre, from
    // (-hw, -hh) to (hw, hh). Half size, radius, shade and fill are the same at all four corners,
    // so interpolation leaves them unchanged.
    auto vertex = [&](int corner, float u, float v, float lx, float ly) {
        return UiVertex{c[corner].x, c[corner].y, u, v, r, g, b, a, lx, ly, hw, hh, radius, s, fill};
    };
    // v0 belongs to the top corners and v1 to the bottom ones, so the atlas row passed as v0 has
    // to be the glyph's top.
    const UiVertex bl = vertex(0, u0, v1, -hw, -hh), tl = vertex(1, u0, v0, -hw, hh), tr = vertex(2, u1, v0, hw, hh),
                   br = vertex(3, u1, v1, hw, -hh);
    // Two triangles share the diagonal from bottom left to top right. There are no indices, so two
    // corners are stored twice and the run grows by six.
    _vertices.insert(_vertices.end(), {bl, tl, tr, bl, tr, br});
    _runs.back().vertexCount += 6;
}

}  // namespace Render
