/*
 * Buffers the samples received for one entity and blends between them at a given playout time. Add
 * keeps the buffer in strictly rising time order, which Evaluate relies on when it drops past
 * samples and divides by the gap between the first two. The snap test needs the caller to report
 * the displayed position through SetShown.
 */
#include "platform/net/ProxySmoother.h"

#include <algorithm>

namespace Net {

using Engine::Quaternion;
using Engine::Vector3;

void ProxySmoother::Configure(bool smoothed, float snapDistance, bool hasPosition, bool hasRotation,
                              std::size_t floatCount) {
    _smoothed = smoothed;
    _snapDistance = snapDistance;
    _hasPosition = hasPosition;
    _hasRotation = hasRotation;
    _floatCount = std::min(floatCount, ProxySample::MaxFloats);
}

void ProxySmoother::Reset() {
    _samples.clear();
    // Without a shown position the next sample cannot count as a snap, however far away it lies.
    _hasShown = false;
}

bool ProxySmoother::Add(const ProxySample& sample, double typicalInterval) {
    bool far = _hasPosition && _hasShown && Vector3::Distance(sample.Position, _shown) > _snapDistance;
    if (!_smoothed || _samples.empty() || far) {
        _samples.clear();
        _samples.push_back(sample);
        if (far) {
            ++_snaps;
            _shown = sample.Position;
        }
        return far;
    }
    ProxySample& newest = _samples.back();
    if (sample.Time <= newest.Time) {
        // An update that left newer values in an older packet: the newest sample takes them.
        double time = newest.Time;
        newest = sample;
        newest.Time = time;
        return false;
    }
    // With the newest sample at 1.0, a new one at 2.0 and an interval of 0.1, a copy of the old
    // values goes in at 1.9. The proxy then rests until 1.9 and moves over 0.1 seconds instead of
    // creeping for a full second.
    if (sample.Time - newest.Time > HoldGap) {
        ProxySample hold = newest;
        hold.Time = std::max(newest.Time, sample.Time - std::clamp(typicalInterval, 0.01, HoldGap));
        _samples.push_back(hold);
    }
    _samples.push_back(sample);
    while (_samples.size() > MaxSamples) _samples.pop_front();
    return false;
}

bool ProxySmoother::Evaluate(double time, ProxySample& out, Vector3& velocity) {
    velocity = Vector3{};
    if (_samples.empty()) return false;
    // Samples wholly in the past are dropped, keeping the one the playout time stands on.
    while (_samples.size() >= 2 && _samples[1].Time <= time) _samples.pop_front();
    const ProxySample& a = _samples.front();
    if (_samples.size() == 1 || time <= a.Time) {
        // Held exactly, so a proxy at rest shows its owner's values bit for bit.
        out = a;
        return true;
    }
    const ProxySample& b = _samples[1];
    double span = b.Time - a.Time;
    // The time lies strictly between the two samples here, so the span is above zero and t stays
    // within 0 to 1.
    auto t = static_cast<float>((time - a.Time) / span);
    out.Time = time;
    if (_hasPosition) {
        out.Position = Vector3::LerpUnclamped(a.Position, b.Position, t);
        velocity = (b.Position - a.Position) / static_cast<float>(span);
    }
    if (_hasRotation) out.Rotation = Quaternion::Slerp(a.Rotation, b.Rotation, t);
    for (std::size_t i = 0; i < _floatCount; ++i) out.Floats[i] = a.Floats[i] + (b.Floats[i] - a.Floats[i]) * t;
    return true;
}

}  // namespace Net
