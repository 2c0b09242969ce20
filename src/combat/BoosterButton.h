#pragma once

#include <vector>

#include "combat/CooldownButton.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Image;
}

namespace TarnwellKartPhysics {
class InputManager;
class Kart;
}  // namespace TarnwellKartPhysics

namespace Marvane {

class DataManager;
class GameplayManager;
class KartBooster;
class KartManager;
struct LeaderboardsItemModel;

// The HUD's booster button: presses the booster input and mirrors the own kart's booster slot:
// the held booster's icon, the cooldown after a use as a draining background and a countdown,
// and whether it can be pressed. The empty-slot picture is the icon it woke with.
class BoosterButton : public CooldownButton {
public:
    BoosterButton();
    ~BoosterButton() override;

    Engine::UI::Image* icon = nullptr;
    Engine::UI::Image* background = nullptr;
    Engine::Color defaultColor = Engine::Color::White();
    Engine::Color disabledColor = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    float shakeDuration = 0.6f;
    int shakeVibration = 8;

    void SetInteractable(bool on);
    void OnClickHandler();
    void Subscribe(TarnwellKartPhysics::Kart* kart);
    void Unsubscribe();
    void OnUsedHandler(KartBooster* booster);
    void OnCooldownExpiredHandler();
    void OnBoosterChangedHandler();
    void OnBoosterRemovedHandler();
    void LeftWZStationHandler(float cooldown);
    void OnRoundFinished(const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>& all);
    void KillAllAnimations();

    bool WantsUpdate() const override { return false; }
    void OnDestroy() override;

protected:
    void Init() override;
    std::string MissingPart() const override;

private:
    void CooldownAnimation(float duration);
    KartBooster* MyBooster() const;

    Engine::UI::SpriteRef _initialIcon;
    Engine::Ref<TarnwellKartPhysics::Kart> _myKart;
    Tweening::SequenceHandle _animationSequence;
    TarnwellKartPhysics::InputManager* _inputManager = nullptr;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    DataManager* _dataManager = nullptr;
    bool _initialised = false;
};

}  // namespace Marvane
