#include "matchui/HealthBar.h"

#include <algorithm>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

void HealthBar::Setup(int maxHealth) { maxHealthPoints = maxHealth; }

void HealthBar::UpdateHealthBar(float health, bool force) {
    const float clamped = std::clamp(health, 0.0f, static_cast<float>(std::max(maxHealthPoints, 0)));
    const float value = maxHealthPoints > 0 ? clamped / static_cast<float>(maxHealthPoints) : 0.0f;
    if (_tween) _tween->Kill();
    _tween.reset();
    if (Engine::UI::Image* image = fill.Get()) {
        if (force) {
            image->SetFillAmount(value);
        } else {
            Engine::Ref<Engine::UI::Image> bar(image);
            _tween = Tweening::To<float>([bar] { return bar.Get() ? bar.Get()->fillAmount() : 0.0f; },
                                         [bar](const float& v) {
                                             if (Engine::UI::Image* i = bar.Get()) i->SetFillAmount(v);
                                         },
                                         value, AnimationDuration);
            _tween->SetLink(this);
        }
    }
    if (Engine::UI::Text* text = number.Get()) text->SetText(std::to_string(static_cast<int>(clamped)));
}

void HealthBar::OnDestroy() {
    if (_tween) _tween->Kill();
    _tween.reset();
}

}  // namespace Marvane
