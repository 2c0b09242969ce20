/*
 * Pushes a rigid body away from colliders on the kart layer: one strong shove with torque and
 * sound on entry, then a weak steady push while they overlap. On the matchmaking server Awake
 * destroys the object before the body is looked up, so the other methods return at their null
 * test.
 */
#include "karts/TiresPhysics.h"

#include "app/sound/SmartAudioSource.h"
#include "karts/F.h"
#include "karts/Kart.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace Marvane {

void TiresPhysics::Awake() {
    if (NetworkManager::IsMatchmakingServer()) {
        Engine::Object::Destroy(gameObject());
        return;
    }
    _rigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    _sound = gameObject()->GetComponent<SmartAudioSource>();
}

// Switching off also locks rotation; the velocity is cleared in both directions, so no old motion
// survives a switch.
void TiresPhysics::Activate(bool activate) {
    if (_rigidbody == nullptr) return;
    _rigidbody->SetDetectCollisions(activate);
    _rigidbody->SetUseGravity(activate);
    _rigidbody->SetConstraints(activate ? Engine::RigidbodyConstraints::None : Engine::RigidbodyConstraints::FreezeRotation);
    _rigidbody->SetVelocity({});
}

void TiresPhysics::OnTriggerEnter(Engine::Collider& other) {
    if (_rigidbody == nullptr || other.gameObject()->layer() != kKartLayer) return;
    // A speed of 50 gives 150, plus a quarter of that, 37.5, upwards. A collider with no kart
    // above it reuses the last value. The offset is not normalised, so a larger distance between
    // the centres pushes harder.
    if (auto* kart = TarnwellKartPhysics::F::GetTopmostParentComponent<TarnwellKartPhysics::Kart>(other.transform()))
        forceMultiplier = kart->SpeedKM() * 3.0f;
    const Engine::Vector3 away = transform()->position() - other.transform()->position();
    const Engine::Vector3 push = away * forceMultiplier + Engine::Vector3(0, 1, 0) * (forceMultiplier * 0.25f);
    _rigidbody->AddForce(push);
    _rigidbody->AddTorque(push);
    if (_sound != nullptr) _sound->Play();
}

void TiresPhysics::OnTriggerStay(Engine::Collider& other) {
    if (_rigidbody == nullptr || other.gameObject()->layer() != kKartLayer) return;
    _rigidbody->AddForce((transform()->position() - other.transform()->position()) * 10.0f);
}

}  // namespace Marvane
