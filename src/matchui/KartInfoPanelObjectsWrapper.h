#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Vehicle;
}

namespace Marvane {

class HealthBar;

// The widgets of a kart's info panel and their show and hide rules: the name label, the driver's
// helmet, the leader's crown and the (always hidden) health bar.
class KartInfoPanelObjectsWrapper {
public:
    // Seconds of the crown's grow and shrink.
    static constexpr float CrownAnimationDuration = 0.25f;

    KartInfoPanelObjectsWrapper() = default;
    ~KartInfoPanelObjectsWrapper();
    KartInfoPanelObjectsWrapper(const KartInfoPanelObjectsWrapper&) = delete;
    KartInfoPanelObjectsWrapper& operator=(const KartInfoPanelObjectsWrapper&) = delete;

    Engine::Ref<Engine::UI::Text> _nameLabel;
    Engine::Ref<HealthBar> _healthBar;
    Engine::Ref<Engine::UI::Image> _topPlaceIcon;
    Engine::Ref<Engine::UI::Image> _helmetIcon;

    // The panel is shown by the distance rule.
    bool IsActive = false;
    // The name label follows the distance rule (the developer toggle turns it on).
    bool IsActiveNameLabel = false;

    // The bar's maximum, the crown hidden; an opponent's kart also takes its driver's helmet.
    // The own kart's name label is hidden for good.
    void Init(TarnwellKartPhysics::Vehicle* vehicle, int maxHealth);
    void SetActiveOnDistance(bool value);
    // The developer toggle of opponents' names: the name label and the helmet follow it.
    void SetActiveOpponentNickNames(bool value);
    // Grows the crown in (out-bounce) or shrinks it away (in-bounce); a running animation is
    // completed first, and a request for the state the crown already has does nothing more.
    void ShowTopPlaceIcon(bool value);
    // The helmet sits left of the name, further left the longer the name.
    void SetupHelmetIconPosition();
    void OnDestroyHandler();

    bool CrownAnimating() const { return _crownAnimation != nullptr && _crownAnimation->IsActive(); }
    float InitialCrownScale() const { return _initialCrownScale; }

private:
    Tweening::TweenHandle _crownAnimation;
    float _initialCrownScale = 1.0f;
#ifdef MARVANE_DEV_TOOLS
    Engine::EventToken _nickNamesToken = 0;
#endif
};

}  // namespace Marvane
