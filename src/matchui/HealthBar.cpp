#include "matchui/HealthBar.h"

#include <algorithm>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

void HealthBar::UpdateHealthBar(int health, bool) {
    const int clamped = std::clamp(health, 0, std::max(maxHealthPoints, 0));
    if (Engine::UI::Image* image = fill.Get())
        image->SetFillAmount(maxHealthPoints > 0 ? static_cast<float>(clamped) / static_cast<float>(maxHealthPoints) : 0.0f);
    if (Engine::UI::Text* text = number.Get()) text->SetText(std::to_string(clamped));
}

}  // namespace Marvane
