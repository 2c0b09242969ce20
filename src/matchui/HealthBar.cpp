/*
 * Turns a health value into a fill fraction for the progress bar and a whole number for the label,
 * skipping whichever widget is absent.
 */
#include "matchui/HealthBar.h"

#include <algorithm>
#include <string>

#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Text.h"

namespace Marvane {

void HealthBar::Setup(int maxHealth) { maxHealthPoints = maxHealth; }

void HealthBar::UpdateHealthBar(float health, bool force) {
    const float clamped = std::clamp(health, 0.0f, static_cast<float>(std::max(maxHealthPoints, 0)));
    // With a maximum of 100, health 45.5 fills 0.455 and shows 45; a maximum of 0 fills nothing.
    const float value = maxHealthPoints > 0 ? clamped / static_cast<float>(maxHealthPoints) : 0.0f;
    if (Feedback::ProgressBar* progress = bar.Get()) {
        if (force)
            progress->SetBarValue(value);
        else
            progress->UpdateBar(value, AnimationDuration);
    }
    if (Engine::UI::Text* text = number.Get()) text->SetText(std::to_string(static_cast<int>(clamped)));
}

}  // namespace Marvane
