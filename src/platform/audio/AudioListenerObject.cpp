/*
 * Feeds the shared AudioListener from this object's transform, deriving velocity from the change
 * in position between updates.
 */
#include "platform/audio/AudioListenerObject.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine {

void AudioListenerObject::FixedUpdate() {
    if (velocityUpdateMode == VelocityUpdateMode::Fixed) Track(Time::FixedDeltaTime());
}

void AudioListenerObject::LateUpdate() {
    // In Fixed mode the velocity stays that of the last fixed step while the position follows each
    // frame.
    if (velocityUpdateMode != VelocityUpdateMode::Fixed) Track(Time::DeltaTime());
    else AudioListener::SetPosition(transform()->position());
}

void AudioListenerObject::Track(float deltaTime) {
    const Vector3 position = transform()->position();
    AudioListener::SetPosition(position);
    // Zero on the first call, which has no earlier position; moving from x = 2 to 5 in 0.5 s gives
    // 6.
    AudioListener::SetVelocity(_tracked && deltaTime > 0 ? (position - _last) / deltaTime : Vector3{});
    _last = position;
    _tracked = true;
}

}  // namespace Engine
