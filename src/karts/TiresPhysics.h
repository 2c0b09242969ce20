#pragma once

#include "combat/Cullable.h"

namespace Engine {
class Collider;
class Rigidbody;
}  // namespace Engine

namespace Marvane {

class SmartAudioSource;

// A stack of tyres on the map that karts knock away: the faster the last kart that hit it, the
// harder anything on the kart layer pushes it.
class TiresPhysics : public Cullable {
public:
    // The physics layer of the kart bodies.
    static constexpr int kKartLayer = 8;

    float forceMultiplier = 350.0f;

    Engine::Rigidbody* Body() const { return _rigidbody; }

    void Activate(bool activate) override;
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::Rigidbody* _rigidbody = nullptr;
    SmartAudioSource* _sound = nullptr;
};

}  // namespace Marvane
