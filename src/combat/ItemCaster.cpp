#include "combat/ItemCaster.h"

#include "karts/Kart.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace TarnwellKartPhysics {

void ItemCaster::Awake() {
    kart = GetComponent<Kart>();
    kartTr = kart ? kart->transform() : nullptr;
    kartRb = GetComponent<Engine::Rigidbody>();
}

void ItemCaster::Start() {
    // The kart's collider sits on its rotator, a child of the kart's object.
    kartCol = GetComponentInChildren<Engine::Collider>(true);
}

}  // namespace TarnwellKartPhysics
