/*
 * Scales the small map and colours its frame. Awake binds the button and hides the object, the
 * controller activates it at round start, and OnEnable then refreshes the mask colour.
 */
#include "matchui/map/MiniMap.h"

#include <cstdlib>
#include <string>

#include "combat/EnrivonmentMoodsController.h"
#include "matchui/map/MapsController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace Marvane::UI::Map {

namespace {

// The bounds colour of a map without moods.
constexpr const char* kDefaultMaskColor = "#FFD491";

// Skips a leading '#' and splits the number into bytes: "#FFD491" gives 255, 212 and 145, or about
// 1.0, 0.83 and 0.57, with full alpha. Text without hex digits parses as 0, which is black.
Engine::Color ParseHexColor(const std::string& text) {
    const unsigned long value = std::strtoul(text.c_str() + (text.empty() || text[0] != '#' ? 0 : 1), nullptr, 16);
    return Engine::Color(static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(value & 0xFF) / 255.0f, 1.0f);
}

}  // namespace

// Hidden until the round starts.
void MiniMap::Awake() {
    BindResizeButton(false);
    gameObject()->SetActive(false);
}

// Runs at each showing, so a mood that changed while the map was hidden is picked up.
void MiniMap::OnEnable() { SetMaskColor(); }

void MiniMap::SetKoefsMapRatioToCamera() {
    if (mapsController != nullptr) SetKoefs(mapsController->mapSmallSize);
}

void MiniMap::SetMaskColor() {
    if (maskImage == nullptr) return;
    const EnvironmentMoodPreset* mood = nullptr;
    if (mapsController != nullptr)
        if (EnrivonmentMoodsController* moods = mapsController->enrivMoodsController.Get()) mood = moods->CurrentMoodPreset();
    maskImage->color = mood != nullptr ? mood->mapBoundsColor : ParseHexColor(kDefaultMaskColor);
}

}  // namespace Marvane::UI::Map
