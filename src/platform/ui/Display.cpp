/*
 * Reports the set orientation while one is held, and otherwise works it out from the screen size
 * on each call, so a resize shows at once.
 */
#include "platform/ui/Display.h"

#include <optional>

#include "platform/engine/Application.h"

namespace Engine::UI {

namespace {
std::optional<ScreenOrientation>& Override() {
    static std::optional<ScreenOrientation> value;
    return value;
}
}  // namespace

ScreenOrientation Display::Orientation() {
    if (Override()) return *Override();
    // A square screen counts as portrait.
    return Screen::Width() > Screen::Height() ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Display::SetOrientation(ScreenOrientation orientation) { Override() = orientation; }
void Display::ClearOrientation() { Override().reset(); }

}  // namespace Engine::UI
