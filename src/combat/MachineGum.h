#pragma once

#include <string>
#include <vector>

#include "combat/WeaponKind.h"
#include "combat/WeaponSettings.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine {
class MeshRenderer;
class TrailRenderer;
}  // namespace Engine

namespace Marvane {
class KartWeapon;
class SpawnedProjectile;
}

namespace TarnwellKartPhysics {

// The machine gum: a magazine of quick shots that all come back together after the charge
// cooldown; its barrel spins while it fires.
class MachineGum : public Marvane::WeaponKind {
public:
    MachineGum() { powerupType = Marvane::PowerupType::MachineGum; }

    Marvane::MachineGumSettings _machineGumSettings;

    const Marvane::MachineGumSettings& Settings() const { return _machineGumSettings; }

    void Awake() override;
    void OnDestroy() override;
    void OnProjectileCollisionHandler(Engine::Component* projectile, Kart* target) override;
    void Equip(ItemCaster* caster, int charges, bool unlimitedCharges) override;
    void Activate(ItemCastProperties props) override;
};

namespace Weapons::MachineGum {

// Spins the gum's barrel on every shot, on the owner and in every replay: faster the longer the
// burst goes on, until the shots stop for `cooldownRotate` seconds.
class MachineGumBarrelRotator : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> barrel;
    float barrelAccelerationSpeed = 1;
    // Seconds the barrel keeps spinning after a shot.
    float cooldownRotate = 0.5f;
    float minAngle = 10;
    float maxAngle = 50;

    void Init(Marvane::KartWeapon* weapon, Kart* kart);
    void Rotate();
    // The spin routine runs.
    bool Spinning() const { return _rotateCrt; }
    float Cooldown() const { return _cooldown; }

    void Update() override;
    void OnDestroy() override;

private:
    void StartRoutine();
    void StopRoutine();

    float _cooldown = -1;
    bool _rotateCrt = false;
    float _angle = 0;
    float _wait = 0;
    Marvane::KartWeapon* _kartWeapon = nullptr;
    Engine::Ref<Kart> _kart;
    Engine::EventToken _shootToken = 0;
};

// Gives each gum shot one of the model's colours when it wakes: the mesh's material, the trail
// fading from that colour to a slightly darker one, and the impact effect of that colour.
class MachineGumProjectileRandomColor : public Engine::Component {
public:
    Engine::Ref<Marvane::SpawnedProjectile> spawnedProjectile;
    Engine::Ref<Engine::TrailRenderer> trailRenderer;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    std::vector<Engine::Material> materials;
    // One impact effect per material, in the same order.
    std::vector<std::string> vfxObjects;

    void Awake() override;
    bool WantsUpdate() const override { return false; }
    // The colour drawn at wake; -1 without materials.
    int Chosen() const { return _chosen; }

private:
    int _chosen = -1;
};

}  // namespace Weapons::MachineGum

}  // namespace TarnwellKartPhysics
