/*
 * Breaks the prop when something that can destroy it enters its trigger, and plays the breaking
 * sound if that was a kart.
 */
#include "combat/SmallEnvironmentalObject.h"

#include "app/ServiceLocator.h"
#include "app/sound/SoundManager.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace Marvane {

void SmallEnvironmentalObject::OnTriggerEnter(Engine::Collider& other) {
    // Later contacts with a broken prop end here, so neither the destruction nor the sound
    // repeats.
    if (IsBroken()) return;
    IEnvironmentObjectDestructor* destructor = FindDestructor(other);
    if (destructor == nullptr) return;
    ProcessDestructibleObject(destructor, true);
    auto* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(other.transform());
    if (kart == nullptr) return;
    if (auto* sound = ServiceLocator::TryGet<SoundManager>()) {
        auto parameters = std::make_shared<SoundParameters>();
        // The local player's own crash gets priority over those of other karts.
        parameters->HighPriority = kart->IsMyVehicle;
        sound->PlaySound3D(_destroyingSound, transform()->position(), parameters);
    }
}

}  // namespace Marvane
