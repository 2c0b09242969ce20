#include "platform/engine/Rendering.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Engine {

std::vector<ParticleSystem*> ParticleSystem::Systems(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    const double now = Time::TimeSinceStart();
    for (ParticleSystem* system : Systems(withChildren)) {
        if (system->_emitting) continue;
        system->_emitting = true;
        system->_playing = true;
        system->_playCount++;
        system->_playedAt = now;
    }
}

void ParticleSystem::Stop(bool withChildren) {
    const double now = Time::TimeSinceStart();
    for (ParticleSystem* system : Systems(withChildren)) {
        if (system->_emitting) system->_stoppedAt = now;
        system->_emitting = false;
    }
}

bool ParticleSystem::isPlaying() const {
    if (!_playing) return false;
    if (_emitting) return true;
    const float lifetime = main.startLifetime.mode == MinMaxCurve::Mode::Constant ? main.startLifetime.constant : 0.0f;
    return Time::TimeSinceStart() < _stoppedAt + lifetime;
}

}  // namespace Engine
