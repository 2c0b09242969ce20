/*
 * Works out particle playback and trail points from engine time, with no simulation of single
 * particles. Play and Stop only stamp times and flags on the chosen systems, and isPlaying derives
 * the fade-out from those stamps when asked. A trail lays a point on enable, and each late update
 * first drops expired points and then may lay a new one.
 */
#include "platform/engine/Rendering.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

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
        // Only the change from emitting to stopped sets the time, so a second Stop does not
        // prolong the fade-out.
        if (system->_emitting) system->_stoppedAt = now;
        system->_emitting = false;
    }
}

bool ParticleSystem::isPlaying() const {
    if (!_playing) return false;
    if (_emitting) return true;
    const float lifetime = main.startLifetime.mode == MinMaxCurve::Mode::Constant ? main.startLifetime.constant : 0.0f;
    // Stopped at 10 s with a lifetime of 2 s, it plays until just before 12 s.
    return Time::TimeSinceStart() < _stoppedAt + lifetime;
}

void TrailRenderer::OnEnable() { Lay(Time::TimeSinceStart()); }

void TrailRenderer::LateUpdate() {
    const double now = Time::TimeSinceStart();
    DropExpired(now);
    Lay(now);
}

void TrailRenderer::DropExpired(double now) {
    // Points are stored in the order laid, so the expired ones form a prefix.
    std::size_t expired = 0;
    while (expired < _points.size() && now - _points[expired].laidAt >= time) ++expired;
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(expired));
}

void TrailRenderer::Lay(double now) {
    if (!emitting || time <= 0) return;
    const Vector3 position = transform()->position();
    // Measured from the last point laid, even once it has aged out: a trail that stands still fades.
    if (_hasLaid && Vector3::Distance(_lastLaid, position) < minVertexDistance) return;
    _points.push_back({position, now});
    _lastLaid = position;
    _hasLaid = true;
}

Color TrailRenderer::ColorAt(int index) const {
    const int count = positionCount();
    // A single point would make the division below 0 / 0.
    if (count <= 1) return startColor;
    // Index 0 is the oldest point, the tail of the ribbon.
    const float fromHead = static_cast<float>(count - 1 - index) / static_cast<float>(count - 1);
    // With 5 points, index 4 gives 0 (start colour), index 1 gives 0.75 and index 0 gives 1.
    return Color::Lerp(startColor, endColor, fromHead);
}

}  // namespace Engine
