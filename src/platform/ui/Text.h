#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"

namespace Engine::UI {

// One link of a rich text ("<link=id>shown text</link>", the id optionally quoted), with the
// rectangles its characters cover in the text's local space (one per line it spans).
struct TextLink {
    std::string id;
    std::string text;
    std::vector<Rect> rects;
};

// A text widget. Rich-text tags stay in `text` as written; the headless layout strips them and
// sets the characters in a fixed grid (each character fontSize * 0.5 wide, lines fontSize *
// lineSpacing * 1.2 high) from the rectangle's top-left corner, breaking lines only at "\n" and
// "<br>". That is enough for a pointer position to find the link under it.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 36;
    float lineSpacing = 1;
    bool richText = true;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    // The text with its tags removed and "<br>" turned into line breaks.
    std::string PlainText() const;
    std::vector<TextLink> Links() const;
    // Index into Links() of the link under a screen point (world units of an overlay canvas),
    // or -1.
    int FindIntersectingLink(Vector2 screenPoint) const;

    float CharacterWidth() const { return static_cast<float>(fontSize) * 0.5f; }
    float LineHeight() const { return static_cast<float>(fontSize) * 1.2f * lineSpacing; }
};

}  // namespace Engine::UI
