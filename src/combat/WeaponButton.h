#pragma once

#include <vector>

#include "combat/CooldownButton.h"
#include "karts/ControllerType.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine::UI {
class Image;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;
class KartManager;
class KartWeapon;
struct LeaderboardsItemModel;

// The HUD's fire button: presses the weapon input (tapped, or held to fire again at each
// cooldown's end) and mirrors the own kart's weapon slot: the cooldown as a filling background
// and a countdown, the tint, and whether it can be pressed. The slot owns the cooldown.
class WeaponButton : public CooldownButton, public Gameplay::Pause::IPauseHandler {
public:
    WeaponButton();
    ~WeaponButton() override;

    Engine::UI::Image* icon = nullptr;
    Engine::UI::Image* background = nullptr;
    Engine::Color defaultColor = Engine::Color::White();
    Engine::Color disabledColor = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    float shakeDuration = 0.6f;
    int shakeVibration = 8;

    bool IsHolding() const { return _isHolding; }

    void SetInteractable(bool on);
    void OnClickHandler();
    void SubscribeToWeaponEvents(TarnwellKartPhysics::Kart* kart);
    void Unsubscribe();
    void ShootCooldown(float cooldown);
    void CooldownAfterWzStation(float cooldown);
    void OnCooldownExpiredHandler();
    void OnWeaponEquippedHandler();
    void Disable();
    void OnPauseChangedHandler(bool isOnPause) override;
    void OnRoundFinished(const LeaderboardsItemModel& mine, const std::vector<LeaderboardsItemModel>& all);

    void Update() override;
    void OnDestroy() override;

protected:
    void Init() override;
    std::string MissingPart() const override;

private:
    void InitEventTrigger();
    void CooldownAnimation(float duration);
    KartWeapon* MyWeapon() const;

    Engine::Ref<TarnwellKartPhysics::Kart> _myKart;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Tweening::SequenceHandle _animationSequence;
    bool _isHolding = false;
    bool _initialised = false;
};

}  // namespace Marvane
