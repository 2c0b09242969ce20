#pragma once

#include <array>

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Tween.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {
class GameplayManager;
class KartManager;
class KartWeapon;
class WeaponAimUI;
}  // namespace Marvane

namespace Marvane::UI {

// The own kart's reload bar for the weapons that reload: the share of charges left, the
// countdown to the next charge after the last one, and the countdown after leaving a station.
// Its bar rides under the aim marker while the marker is shown; the component itself stays under
// its own object, so hiding the marker never stops the countdown.
class ReloadBarView : public Engine::Component {
public:
    // The weapon kinds that show the bar.
    static constexpr std::array<PowerupType, 3> _weaponToCheck{PowerupType::SodaLauncher, PowerupType::RollerGrillArtillery,
                                                                PowerupType::MachineGum};

    Engine::GameObject* _barHolder = nullptr;
    Engine::UI::Image* _barFiller = nullptr;
    Engine::UI::Text* _reloadText = nullptr;
    WeaponAimUI* _weaponAimUI = nullptr;
    Engine::Transform* _defaultParent = nullptr;
    Engine::Transform* _aimParent = nullptr;
    Engine::Vector2 _aimPosOffset{0, -60};

    // The bar's object under `parent`, its bar holder moving between it (the default parent) and
    // the aim marker's image.
    static ReloadBarView* Build(Engine::Transform* parent, WeaponAimUI* aim);

    static bool ShowsBar(PowerupType type);
    bool IsShown() const;
    bool IsCountingDown() const { return _countdown.IsRunning(); }
    // The weapon slot whose events the bar follows now, or none.
    KartWeapon* SubscribedWeapon() const { return _subscribedWeapon; }

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnMyKartSpawned(TarnwellKartPhysics::Kart* kart);
    void SubscribeToWeaponEvents();
    void UnsubscribeFromWeaponEvents();
    void OnChargesChanged(int charges);
    void OnShoot(float cooldown);
    void OnWeaponEquipped();
    void OnLeaveStation(float invincibility);
    void StartReload(float duration);
    Engine::Routine Countdown(float duration);
    void ResetView();
    void Hide();
    void MoveUnder(Engine::Transform* parent, Engine::Vector2 position);
    KartWeapon* MyWeapon() const;

    Engine::Ref<TarnwellKartPhysics::Kart> _myKart;
    Engine::Ref<WeaponAimUI> _aimRef;
    // The slot of the kart whose OnWeaponEquipped is followed, and the one of the weapon events.
    KartWeapon* _equipWeapon = nullptr;
    KartWeapon* _subscribedWeapon = nullptr;
    int _maxWeaponCharges = 0;
    Tweening::SequenceHandle _animationSequence;
    Engine::RoutineHandle _countdown;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    bool _woken = false;
};

}  // namespace Marvane::UI
