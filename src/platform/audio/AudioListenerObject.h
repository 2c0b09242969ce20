#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

// Puts the scene's ear where its object is, with the velocity it moves at (for the Doppler
// shift). The velocity follows the frames, or the fixed steps for an object moved by physics.
class AudioListenerObject : public Component {
public:
    enum class VelocityUpdateMode { Auto, Fixed, Dynamic };
    VelocityUpdateMode velocityUpdateMode = VelocityUpdateMode::Auto;

    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void Track(float deltaTime);

    Vector3 _last;
    bool _tracked = false;
};

}  // namespace Engine
