#pragma once

#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace Engine::UI {

// How an immediate-mode control is set.
struct GuiStyle {
    // 0: the skin's size.
    int fontSize = 0;
    // Where the text sits: centred unless told.
    bool centred = true;
    Color textColor = Color::White();
    bool expandWidth = false;
    bool expandHeight = false;
};

// One control drawn in a pass.
struct GuiControl {
    std::string text;
    // The screen area it was drawn in (pixels from the top-left corner); the whole screen when
    // no area was open.
    Rect area;
    GuiStyle style;
};

// The immediate-mode interface: once a frame, at the end of the frame, a pass asks its
// subscribers to draw their controls again, and a button answers true in the pass after it was
// pressed. Headless, a pass puts nothing on screen: it lists the controls drawn, and a press (from
// an input source, a tool or a test) names the button by its text.
class ImmediateGui {
public:
    // Raised once per pass; draw the controls in the handler.
    static Event<>& OnGui();
    // Runs one pass now; the frame loop runs one at each end of frame.
    static void RunPass();

    // The controls drawn until EndArea lie in this area.
    static void BeginArea(Rect area);
    static void EndArea();
    // Draws a button; true when it was pressed since the last pass.
    static bool Button(const std::string& text, const GuiStyle& style = {});

    // The controls of the last finished pass, in the order they were drawn.
    static const std::vector<GuiControl>& Controls();
    // Presses the first button of that text in the next pass. False (and nothing pressed) when
    // the last pass drew no such button: a press on nothing.
    static bool Press(const std::string& text);
    // Forgets the last pass and any press not taken yet (at engine shutdown too).
    static void Reset();
};

}  // namespace Engine::UI
