/*
 * Drives a kart's particle effects, some polled and some triggered by events. Init hands the
 * controller its objects, gives the container's particles their conditions and subscribes to the
 * kart's health, boost-start and collision events. From then on Update re-evaluates the exhaust,
 * boost and drift particles, while smoke, the boost burst and the sparks run from the event
 * callbacks. LeaveEvents undoes the subscriptions on destruction. On a matchmaking server Init
 * switches the component off before any of this is set up.
 */
#include "karts/KartEffects.h"

#include <cmath>

#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "karts/KartEffectsController.h"
#include "karts/KartEffectsDataContainer.h"
#include "karts/KartWheel.h"
#include "match/GameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Transform.h"

namespace TarnwellKartPhysics {

namespace {

// The nitro flames sit on the rear wheels (1 and 3 of the wheel array); the copy on wheel 1 is
// turned to face out of the other side.
struct NitroPlacement {
    size_t wheel;
    Engine::Vector3 euler;
};
constexpr NitroPlacement kNitroPlacements[] = {{1, {90, 0, 180}}, {3, {0, 0, 0}}};

// Sets the sign of x rather than flipping it, so the authored side does not matter: x = -0.4 gives
// 0.4 for side 1 and -0.4 for side -1.
Engine::Vector3 MirroredX(Engine::Vector3 v, float side) { return {std::fabs(v.x) * side, v.y, v.z}; }

}  // namespace

void KartEffects::Init(Kart* kart) {
    theKart = kart;
    if (Marvane::NetworkManager::IsMatchmakingServer()) {
        SetEnabled(false);
        return;
    }
    SetupControllerObjects(kart);

    Engine::Ref<Kart> ref(kart);
    if (KartEffectsDataContainer* container = DataContainer.Get()) {
        // The conditions hold a Ref instead of the raw pointer, so they turn false once the kart
        // is gone. The two exhaust conditions are opposites, so a live kart meets exactly one of
        // them.
        container->exhaustParticles.condition = [ref] { return ref && !ref->IsBoostReady(); };
        container->exhaustBoostReadyParticles.condition = [ref] { return ref && ref->IsBoostReady(); };
        container->boostParticles.condition = [ref] {
            Kart* k = ref.Get();
            if (k == nullptr || !k->Health || k->Health->CurrentValue() <= 0 || !k->VehicleStatus.IsDefault()) return false;
            // Without any reserve the flames still show when the kart drives forward at ramming
            // speed or more; reversing at that speed does not count.
            return k->boostReserve > 0 || (k->SpeedKM() >= k->MinimumSpeedForRamming() && k->velMagBasedOnDirection > 0);
        };
        auto& entries = container->driftBoostParticles;
        // Entry i stands for boostCount i + 1, and the match is exact: at a count of 2 only the
        // second entry's condition holds, not the first as well.
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i].condition = [ref, level = static_cast<int>(i) + 1] {
                return ref && ref->boostType == KartBoostType::DriftAuto && ref->boostCount == level;
            };
        // The authored poses are saved before any mirroring, because UpdateDriftBoost works from
        // them and not from the current transform. Both lists are as long as entries, so the
        // indices still match when an entry has no particle system.
        if (!entries.empty()) {
            driftBoostStartPositions.assign(entries.size(), Engine::Vector3{});
            driftBoostStartRotations.assign(entries.size(), Engine::Quaternion::Identity());
            for (size_t i = 0; i < entries.size(); ++i)
                if (Engine::ParticleSystem* system = entries[i].particles.Get()) {
                    driftBoostStartPositions[i] = system->transform()->localPosition();
                    driftBoostStartRotations[i] = system->transform()->localRotation();
                }
        }
    }

    if (kart == nullptr) return;
    // The callbacks hold a Ref to this component, so an event raised after its destruction does
    // nothing. The tokens are what LeaveEvents needs to unsubscribe; a second Init without it
    // would overwrite them.
    Engine::Ref<KartEffects> self(this);
    if (kart->Health)
        _healthToken = kart->Health->OnChanged.Subscribe([self](Kart* k) {
            if (KartEffects* effects = self.Get()) effects->TryChangeSmokeColor(k);
        });
    // The template's bindings of the boost-start burst and the collision sparks.
    _boostStartToken = kart->boostStartEvent.Subscribe([self] {
        if (KartEffects* effects = self.Get()) effects->PlayBoostStartParticles();
    });
    _collisionToken = kart->collisionEvent.Subscribe([self](Engine::Vector3 point, Engine::Vector3 velocity) {
        if (KartEffects* effects = self.Get()) effects->PlayCollisionParticles(point, velocity);
    });
}

// The controller's objects come from the container; a kart without a container or controller
// gets none of them, and the nitro is placed only on wheels that exist.
void KartEffects::SetupControllerObjects(Kart* kart) {
    // Fetched before the early return, since TryChangeSmokeColor reads its thresholds even for a
    // kart that has no controller.
    _gameplayManager = Marvane::OptionalService<Marvane::GameplayManager>();
    KartEffectsDataContainer* container = DataContainer.Get();
    Marvane::KartEffectsController* controller = kart != nullptr ? kart->EffectsController.get() : nullptr;
    if (container == nullptr || controller == nullptr) return;

    std::vector<Engine::Animator*> nitro;
    Engine::Engine* engine = Engine::Engine::Current();
    for (const NitroPlacement& placement : kNitroPlacements) {
        // Each flame is skipped on its own: a kart with two wheels in the array still gets the one
        // for wheel 1, and only the one for wheel 3 is left out.
        if (engine == nullptr || container->nitroPrefab.empty() || placement.wheel >= kart->wheels.size()) continue;
        KartWheel* wheel = kart->wheels[placement.wheel];
        if (wheel == nullptr) continue;
        Engine::GameObject* copy = engine->Scenes().Instantiate(container->nitroPrefab, wheel->transform());
        if (copy == nullptr) continue;
        copy->transform()->SetLocalPosition({});
        copy->transform()->SetLocalScale({1, 1, 1});
        copy->transform()->SetLocalEulerAngles(placement.euler);
        if (auto* animator = copy->GetComponent<Engine::Animator>()) nitro.push_back(animator);
    }
    controller->InitializeNitro(nitro);

    controller->monsterWheels = container->monsterWheels;
    controller->invincibility = container->invincibility;
    // The shell takes the kart's own shape.
    if (Engine::Animator* shell = container->invincibility.Get()) {
        auto* shellMesh = shell->gameObject()->GetComponent<Engine::MeshFilter>();
        Engine::Transform* model = kart->vehicleModel.Get();
        auto* modelMesh = model != nullptr ? model->gameObject()->GetComponent<Engine::MeshFilter>() : nullptr;
        if (shellMesh != nullptr && modelMesh != nullptr) shellMesh->sharedMesh = modelMesh->sharedMesh;
    }
    controller->explosion = container->explosionParticles;
    controller->bloodLustPart = container->bloodLustPart;
    // The explosion's object starts inactive, so it cannot show before something activates it.
    if (Engine::ParticleSystem* explosion = container->explosionParticles.Get()) explosion->gameObject()->SetActive(false);
}

void KartEffects::PlayBoostStartParticles() {
    KartEffectsDataContainer* container = DataContainer.Get();
    if (container == nullptr) return;
    if (Engine::ParticleSystem* burst = container->boostStartParticles.Get()) burst->Play();
}

// Kart::OnCollisionEnter supplies the contact point and the relative velocity of the collision.
// Only the direction of that velocity is used, to aim the sparks; its strength changes nothing.
void KartEffects::PlayCollisionParticles(Engine::Vector3 pos, Engine::Vector3 dir) {
    KartEffectsDataContainer* container = DataContainer.Get();
    Engine::ParticleSystem* sparks = container != nullptr ? container->collisionParticles.Get() : nullptr;
    if (sparks == nullptr) return;
    sparks->transform()->SetPosition(pos);
    sparks->transform()->SetRotation(Engine::Quaternion::LookRotation(dir.Normalized(), Engine::Vector3::Up()));
    sparks->Play();
}

void KartEffects::TryChangeSmokeColor(Kart* kart) {
    KartEffectsDataContainer* container = DataContainer.Get();
    if (container == nullptr || kart == nullptr || !kart->Health) return;
    const float percent = kart->Health->CurrentPercent();
    const Marvane::GameplaySettings* settings = _gameplayManager ? &_gameplayManager->Settings() : nullptr;
    const float low = settings ? static_cast<float>(settings->lowHealthThreshold) : 25.0f;
    const float medium = settings ? static_cast<float>(settings->mediumHealthThreshold) : 50.0f;
    Engine::ParticleSystem* light = container->lightSmokeHealthParticle.Get();
    Engine::ParticleSystem* heavy = container->heavySmokeHealthParticle.Get();
    // The two smokes exclude each other, and both limits are inclusive. With the fallback
    // thresholds 25 percent gives heavy smoke, 40 light and 60 none. Both states are set on every
    // health change, so healing clears the smoke again.
    const bool heavyOn = percent <= low;
    const bool lightOn = !heavyOn && percent <= medium;
    Marvane::KartEffectsController::SetState(heavyOn, heavy);
    Marvane::KartEffectsController::SetState(lightOn, light);
}

void KartEffects::Update() {
    KartEffectsDataContainer* container = DataContainer.Get();
    if (container == nullptr) return;
    container->exhaustParticles.Update();
    container->exhaustBoostReadyParticles.Update();
    container->boostParticles.Update();
    // Must stay behind the null check above, because UpdateDriftBoost uses the container without
    // testing it.
    UpdateDriftBoost();
}

// The sparks are authored for one side; a drift to the other mirrors their place and direction
// across the kart's length axis.
void KartEffects::UpdateDriftBoost() {
    KartEffectsDataContainer* container = DataContainer.Get();
    Kart* kart = theKart.Get();
    auto& entries = container->driftBoostParticles;
    if (entries.empty() || kart == nullptr || kart->boostType != KartBoostType::DriftAuto) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        ConditionalParticle& entry = entries[i];
        entry.Update();
        Engine::ParticleSystem* system = entry.particles.Get();
        // Only the entry whose level is active gets moved; the others keep their last pose.
        if (!moveParticlesWithDrift || system == nullptr || i >= driftBoostStartPositions.size() || !entry.condition())
            continue;
        const float side = static_cast<float>(kart->driftDir);
        const Engine::Quaternion q = driftBoostStartRotations[i];
        system->transform()->SetLocalPosition(MirroredX(driftBoostStartPositions[i], side));
        // A quaternion has no x to mirror directly, so its forward and up directions are mirrored
        // and a new rotation is built from them. A system authored at (0.4, 0.1, -1) sits at
        // (-0.4, 0.1, -1) when driftDir is -1.
        system->transform()->SetLocalRotation(Engine::Quaternion::LookRotation(MirroredX(q * Engine::Vector3::Forward(), side),
                                                                               MirroredX(q * Engine::Vector3::Up(), side)));
    }
}

// The kart may be destroyed before its effects; then there is nothing left to unsubscribe from and
// the tokens are just cleared.
void KartEffects::LeaveEvents() {
    if (Kart* kart = theKart.Get()) {
        if (kart->Health) kart->Health->OnChanged.Unsubscribe(_healthToken);
        kart->boostStartEvent.Unsubscribe(_boostStartToken);
        kart->collisionEvent.Unsubscribe(_collisionToken);
    }
    _healthToken = _boostStartToken = _collisionToken = 0;
}

void KartEffects::OnDestroy() { LeaveEvents(); }

}  // namespace TarnwellKartPhysics
