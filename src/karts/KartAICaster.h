#pragma once

#include <memory>

#include "combat/AimAssist.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}
namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {
struct AISettings;
class KartBooster;
class KartManager;
class KartWeapon;
}  // namespace Marvane

namespace Marvane::AI {

// When a bot fires the weapon it holds and when it uses its booster. The bot's brain owns it,
// initialises it once and calls Update once per frame while it thinks.
class KartAICaster {
public:
    KartAICaster();
    ~KartAICaster();
    KartAICaster(const KartAICaster&) = delete;
    KartAICaster& operator=(const KartAICaster&) = delete;

    TarnwellKartPhysics::Kart* Kart() const { return _kart.Get(); }
    void SetKart(TarnwellKartPhysics::Kart* kart) { _kart = kart; }

    // The kart service comes from the registry; the slots are taken once the kart has finished its
    // own initialisation (at once when it already has).
    void Init(TarnwellKartPhysics::Kart* kart, const AISettings* settings);
    void KartInitializedHandler();
    // One decision step: nothing while the pause after a use runs, else the weapon check and then
    // the booster check, so one frame may fire and boost.
    void Update();

    void CheckWeaponUsage();
    void CheckBoosterUsage();
    void UseWeapon();
    void UseBooster();
    void SetOnCooldown();

    // The homing-target search for the held weapon, at most once per search interval; between
    // searches the last answer.
    bool EnemiesInFront();
    // Another kart on a ray from just above the kart along `direction`.
    bool EnemiesInFront(Engine::Vector3 direction);
    bool EnemiesBehind();
    bool AnyEnemiesNearby() const;
    bool LowHealth() const;

    // The pause after a use still to run, in seconds (0 or less: free to use).
    float InnerUsageCooldown() const { return _innerUsageCooldown; }
    // How many homing-target searches have run (for tests and benchmarks).
    int ForwardSearches() const { return _forwardSearches; }

private:
    // The slots live in the kart: none once the kart is gone.
    KartWeapon* Weapon() const;
    KartBooster* Booster() const;
    void Unsubscribe();

    Engine::Ref<TarnwellKartPhysics::Kart> _kart;
    KartWeapon* _weapon = nullptr;
    KartBooster* _booster = nullptr;
    Engine::Ref<Engine::Transform> _rotator;
    AimAssist _aimAssist;
    const AISettings* _settings = nullptr;
    float _innerUsageCooldown = 0.0f;
    float _enemiesInFrontCheckCooldown = 0.0f;
    bool _enemiesInFront = false;
    KartManager* _kartManager = nullptr;
    Engine::EventToken _initializedToken = 0;
    int _forwardSearches = 0;
};

}  // namespace Marvane::AI
