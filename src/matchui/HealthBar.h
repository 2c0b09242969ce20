#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

// The health bar widget of a kart's info panel: a filled image of health over the maximum and
// the number.
class HealthBar : public Engine::Component {
public:
    int maxHealthPoints = 100;
    Engine::Ref<Engine::UI::Image> fill;
    Engine::Ref<Engine::UI::Text> number;

    // Fill := clamped health / maximum, and the number. The bar shows its value at once.
    void UpdateHealthBar(int health, bool force);
};

}  // namespace Marvane
