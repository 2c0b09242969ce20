#pragma once

#include <string>
#include <vector>

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Collider;
class GameObject;
class Transform;
}  // namespace Engine

namespace Marvane {
class PerksManager;
}

namespace TarnwellKartPhysics {

class Kart;
class ItemCaster;

// The two mounting points of a weapon model on a kart.
enum class WeaponAttachmentSlot { Roof = 0, Back = 1 };

// What one cast starts from; a value copied into every cast and never shared, so casts of
// different karts in one frame do not disturb each other.
struct ItemCastProperties {
    Kart* castKart = nullptr;
    // Every kart of the match; the item's activation fills it.
    const std::vector<Engine::Ref<Kart>>* allKarts = nullptr;
    Engine::Vector3 castKartVelocity{};
    Engine::Vector3 castPoint{};
    Engine::Quaternion castRotation = Engine::Quaternion::Identity();
    Engine::Vector3 castDirection{};
    float castSpeed = 0;
    // The caster's own collider, which its projectiles ignore for a while.
    Engine::Collider* castCollider = nullptr;
    float projectileRange = 0;
    float projectileSpeed = 0;
};

// One kind of thing a kart can pick up, buy or fire. The catalogue holds one object per kind and
// that one object serves every kart: per-kart state lives in the kart's slots.
class Item : public Engine::Component {
public:
    Marvane::PowerupType powerupType = Marvane::PowerupType::None;
    // The record of the last cast; a kind reads it only within its own activation.
    ItemCastProperties castProps;

    // Takes the perks service; each kind runs this first and then loads its settings.
    void Awake() override;
    bool WantsUpdate() const override { return false; }

    // A projectile this item cast hit a kart.
    virtual void OnProjectileCollisionHandler(Engine::Component* projectile, Kart* target) {}
    virtual void PlayCastSound() {}
    virtual void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) {}
    virtual void Unequip(ItemCaster* caster) {}
    // Every kind runs this first: binds the match's kart list, keeps the record, plays the sound.
    virtual void Activate(ItemCastProperties props);
    virtual void Deactivate() {}

    // Where a weapon model mounts on that kart: the back or the roof point, the kart itself when
    // the point is missing; none without a kart.
    Engine::Transform* GetAttachmentSlot(WeaponAttachmentSlot type, Kart* target) const;

protected:
    const std::vector<Engine::Ref<Kart>>* allKarts = nullptr;
    Marvane::PerksManager* _perksManager = nullptr;
};

// An item that fills the kart's boost meter and pushes it on.
class BoostItem : public Item {
public:
    float boostAmount = 1;
    float boostForce = 1;

    void Activate(ItemCastProperties props) override;
};

// An item that puts one local object (not a network entity) in front of the caster; when that
// object is a projectile item, it gets the cast record.
class ProjectileItem : public Item {
public:
    // The template of the object to spawn; empty for none.
    std::string itemTemplate;
    Engine::Ref<Engine::GameObject> spawnedItem;
    // Where it spawns, in the cast's frame.
    Engine::Vector3 spawnOffset{};

    void Activate(ItemCastProperties props) override;
    // Removes the spawned object.
    void Deactivate() override;
};

}  // namespace TarnwellKartPhysics
