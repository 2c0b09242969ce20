#pragma once

#include <functional>
#include <memory>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI
namespace TarnwellKartPhysics {
class Kart;
}
namespace Marvane {
class DeathControllerImmortal;
class KartManager;
}  // namespace Marvane
namespace UI::BattleNotification {
class BattleNotificationDialogState;
}

namespace UI::Contexts::BattleNotification {

// The toast in the middle of the screen: the kill kind or event in capitals, the killer (or the
// player the event belongs to), the victim for plain kills, an icon and the own points. Not on
// a dialog stack: the battle-notification service keeps one per match and fills it for each toast.
class BattleNotificationDialogContext : public Marvane::Dialogs::BaseDialogContext {
public:
    Engine::UI::CanvasGroup* _canvasGroup = nullptr;
    // The object holding the points text.
    Engine::GameObject* _pointsPanel = nullptr;
    Engine::UI::Text* _killerName = nullptr;
    Engine::UI::Text* _victimName = nullptr;
    Engine::UI::Text* _eventName = nullptr;
    Engine::UI::Text* _pointsText = nullptr;
    Engine::UI::Image* _icon = nullptr;

    // Base enable, then the visibility and, in the lives mode, the own kart's death.
    void Enable() override;
    // The group's alpha to 0 over `duration` seconds (in-sine), then `callback`.
    void FadeOut(std::function<void()> callback, float duration);
    // Alpha 1 while the own kart exists and is alive, else 0; running fades are stopped.
    void UpdateVisibility();
    // The kart service it reads the own kart from; the registry's when not given.
    void UseKartManager(Marvane::KartManager* karts) { _kartManager = karts; }
    // The toast shown now; none before the first.
    const ::UI::BattleNotification::BattleNotificationDialogState* State() const { return _state.get(); }

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override;

private:
    void OnDeath(TarnwellKartPhysics::Kart* kart);
    void UnsubscribeFromDeaths();

    std::shared_ptr<::UI::BattleNotification::BattleNotificationDialogState> _state;
    Tweening::TweenHandle _fadeTween;
    Marvane::KartManager* _kartManager = nullptr;
    Marvane::DeathControllerImmortal* _deaths = nullptr;
};

}  // namespace UI::Contexts::BattleNotification
