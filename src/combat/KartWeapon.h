#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/sound/SoundSettings.h"
#include "combat/CompositeCooldown.h"
#include "combat/ItemFamilies.h"
#include "combat/KartItemSlot.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace TarnwellKartPhysics {
class Kart;
class ItemManager;
}  // namespace TarnwellKartPhysics

namespace Marvane {

class SoundManager;

// A kart's weapon slot: the held kind, its record and model, and the cooldown that paces the
// shots. The own kart fires from the weapon button; bots call Shoot; other peers replay Use.
class KartWeapon : public KartItemSlot {
public:
    explicit KartWeapon(TarnwellKartPhysics::ItemCaster* caster = nullptr, bool isMyVehicle = false);
    ~KartWeapon();
    KartWeapon(const KartWeapon&) = delete;
    KartWeapon& operator=(const KartWeapon&) = delete;

    // Raised with the kart whenever a weapon model is set on any kart.
    static inline Engine::Event<TarnwellKartPhysics::Kart*> WeaponEquipped;

    Engine::Event<> OnWeaponEquipped;
    Engine::Event<> OnWeaponRemoved;
    // A shot was fired; the cooldown left.
    Engine::Event<float> OnShootCallback;
    // Fire on an empty slot, or the last charge was spent.
    Engine::Event<> OnChargesRanOutCallback;

    PowerupType Type = PowerupType::None;
    CompositeCooldown Cooldown;
    Engine::Ref<Engine::GameObject> WeaponObject;
    std::shared_ptr<WeaponProperties> Props;
    // The homing target the aim or the bot chose; read by projectiles at spawn.
    Engine::Transform* CurrentTarget = nullptr;

    bool IsCooldown() const { return Cooldown.IsCooldown(); }
    int Charges() const { return Props ? Props->charges : 0; }
    void SetCharges(int value) {
        if (Props) Props->charges = value;
    }

    void Shoot();
    // A negative value spends one cooldown charge; zero or more blocks the slot that long.
    void StartCooldown(float customCooldown);
    void Give(PowerupType type, int charges, const std::string& buffId);
    // Host, outside the tutorial: puts the held weapon back on the map as a pickup at the weapon
    // model (or the roof slot) and tosses it; `setOnCountdown` gives it the settings' dropped
    // lifetime. The slot itself keeps the weapon.
    void Drop(bool setOnCountdown);
    void UpdateLocally(int value, std::shared_ptr<WeaponProperties> props);
    void RemoveLocally();
    void UpdateFromNetwork(int value);
    void SetObject(Engine::GameObject* model);
    // The visible and audible side of one use, on the owner and in every replay.
    void Use();
    const std::string* GetProjectileTemplate() const { return Props ? &Props->projectileTemplate : nullptr; }
    void Dispose();

    // The shot sound of a weapon kind; none for a kind without one.
    static std::optional<SoundType> UseSound(PowerupType type);

private:
    TarnwellKartPhysics::Kart* OwnKart() const;
    void PlayAt(SoundType sound, Engine::Vector3 position) const;
    // The use's effect at the model for 4 s; none on the match server.
    void ShowUsageEffect(const std::string& effect);
    void RollerGrillReload();
    void DonutMinesReload();

    TarnwellKartPhysics::ItemManager* _itemManager = nullptr;
    SoundManager* _soundManager = nullptr;
    Engine::EventToken _pressToken = 0;
    // Lifetime of this slot for delayed calls that outlive a frame.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Marvane
