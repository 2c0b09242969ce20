#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Text;
}  // namespace Engine::UI

namespace Feedback {
class ProgressBar;
}  // namespace Feedback

namespace Marvane {

// A kart's health bar: a progress bar of health over the maximum and the number. The match HUD
// shows the shown kart's on it, each kart's info panel its own.
class HealthBar : public Engine::Component {
public:
    // Seconds an animated update takes to reach its value.
    static constexpr float AnimationDuration = 0.3f;

    int maxHealthPoints = 100;
    Engine::Ref<Feedback::ProgressBar> bar;
    Engine::Ref<Engine::UI::Text> number;

    void Setup(int maxHealthPoints);
    // Bar := clamped health / maximum, set at once when forced, else moved there over
    // AnimationDuration; the number is the clamped health, truncated, at once.
    void UpdateHealthBar(float health, bool force);

    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
