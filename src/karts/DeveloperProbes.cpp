/*
 * Developer components, built only when MARVANE_DEV_TOOLS is defined, that measure directions,
 * sweep for walls, push the kart and force its steering. The measuring ones leave their results in
 * fields for reading; the other two act on the kart's body and on the input hub.
 */
#include "karts/DeveloperProbes.h"

#ifdef MARVANE_DEV_TOOLS

#include <algorithm>
#include <cmath>
#include <string>

#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/LayerMask.h"
#include "platform/ui/Input.h"

namespace TarnwellKartPhysics {

void DirectionTester::Update() {
    ownDirection = transform()->forward();
    if (target == nullptr) return;
    targetDirection = target->forward();
    dot = Engine::Vector3::Dot(ownDirection, targetDirection);
    ownMagnitude = ownDirection.Magnitude();
    targetMagnitude = targetDirection.Magnitude();
    // The target's length along this object's direction. For unit vectors it is the cosine, so an
    // epsilon of 0.1 accepts angles up to about 25 degrees, and opposite directions give -1 and
    // are not parallel.
    result = ownMagnitude > 0 ? targetMagnitude * dot / ownMagnitude : 0.0f;
    isParallel = result > 1.0f - epsilon;
    angle = Engine::Vector3::Angle(ownDirection, targetDirection);
}

// The mask is 0 until this has run, so casts made earlier have no layer to hit.
void BoxCaster::Start() { _layerMask = Engine::LayerMask::GetMask({"Default"}).value; }

bool BoxCaster::Cast(Engine::RaycastHit& hit) const {
    const Engine::Transform* t = transform();
    const Engine::Vector3 origin = t->position() + t->up() * _yOffset;
    return Engine::Physics::BoxCast(origin, _boxSize, t->forward(), hit, t->rotation(), _maxDistance, _layerMask,
                                    Engine::QueryTriggerInteraction::Ignore);
}

void BoxCaster::FixedUpdate() {
    Engine::RaycastHit hit;
    _hasHit = Cast(hit);
    // A miss resets the stored hit, so Hit() never shows the object of an earlier step.
    _hit = _hasHit ? hit : Engine::RaycastHit{};
}

bool BoxCaster::IsWallInFront() {
    // Casts afresh and leaves HasHit() and Hit() as the last physics step set them.
    Engine::RaycastHit hit;
    return Cast(hit);
}

}  // namespace TarnwellKartPhysics

namespace Marvane {

void TestCollision::Start() {
    auto* own = gameObject()->GetComponent<TarnwellKartPhysics::Kart>();
    if (own == nullptr) {
        Engine::Debug::LogError("This script requires Kart component");
        SetEnabled(false);
        return;
    }
    // Stored before the ownership check, so Push() also works on a kart that is not the player's;
    // only the key press and the director are limited to the own kart.
    kart = own;
    if (!own->IsMyVehicle || own->rotator.Get() == nullptr) return;
    auto* cube = Engine::GameObject::Create("Director", own->rotator.Get());
    director = cube->transform();
    // Stretched along z, the axis that Push() reads as forward, so the cube points where the push
    // will go.
    director->SetLocalScale({0.2f, 0.2f, 3.0f});
    director->SetLocalPosition({0, 3.5f, 0});
}

void TestCollision::Update() {
    TarnwellKartPhysics::Kart* own = kart.Get();
    if (own == nullptr || !own->IsMyVehicle) return;
    if (Engine::UI::Input::GetKeyDown(Engine::UI::KeyCode::Space)) Push();
    if (director != nullptr) director->SetLocalRotation(Engine::Quaternion::Euler(0, angle, 0));
}

Engine::Vector3 TestCollision::Push() {
    TarnwellKartPhysics::Kart* own = kart.Get();
    if (own == nullptr) return {};
    // The first source that applies wins: director, kart heading, random, then the direction
    // field, normalized in place. The choice is written back to that field.
    if (useDirector && director != nullptr)
        direction = director->forward();
    else if (useKartDirection && own->rotator.Get() != nullptr)
        direction = own->rotator->forward();
    else if (randomDirection)
        direction = {Engine::Random::Value(), Engine::Random::Value(), Engine::Random::Value()};
    else
        direction = direction.Normalized();
    const float power = currentVelocity * strength;
    // The vertical part always presses down, by 100 at least. The defaults give a power of 35 * 20
    // = 700: a flat direction yields -100, and a y of 0.5 yields min(-100, -1750) = -1750.
    const Engine::Vector3 force{direction.x * power, std::min(-100.0f, -5.0f * std::abs(power * direction.y)),
                                direction.z * power};
    if (auto* body = own->rb.Get()) body->AddForce(force, mode);
    Engine::Debug::LogError("Collided " + gameObject()->name() + " with force: " + force.ToString() +
                            ", power: " + std::to_string(power));
    return force;
}

void TestKartInput::Update() {
    // With neither flag set the target is left alone, so other input keeps steering; with both
    // set, left wins.
    if (!steerLeft && !steerRight) return;
    auto* hub = TarnwellKartPhysics::InputManager::Instance.Get();
    if (hub != nullptr) hub->SetTargetSteerMobile(steerLeft ? -1.0f : 1.0f);
}

}  // namespace Marvane

#endif
