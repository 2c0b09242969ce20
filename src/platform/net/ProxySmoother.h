#pragma once

#include <array>
#include <cstddef>
#include <deque>

#include "platform/engine/Math.h"

namespace Net {

// What one state update left of an entity's smoothed values: the transform's position and
// rotation and the smoothed floats, at the sender's time of the packet.
struct ProxySample {
    static constexpr std::size_t MaxFloats = 4;
    double Time = 0.0;
    Engine::Vector3 Position;
    Engine::Quaternion Rotation = Engine::Quaternion::Identity();
    std::array<float, MaxFloats> Floats{};
};

// The smoothing of one entity on a peer that does not own it: the samples received, in the
// sender's time, interpolated at the playout time. Positions and floats are interpolated
// linearly, rotations spherically; past the newest sample the newest is held (no extrapolation,
// so a proxy comes to rest exactly where its owner stopped). A sample whose position lies farther
// than the snap distance from the position shown jumps there instead of sliding.
class ProxySmoother {
public:
    // Samples kept at most; older ones go first.
    static constexpr std::size_t MaxSamples = 32;
    // A sample after a silence longer than this (the owner stood still and sent nothing) starts
    // its motion one typical interval before its own time, not at the last sample.
    static constexpr double HoldGap = 0.3;

    // What the samples carry: a position, a rotation, and how many floats (the rest is ignored).
    void Configure(bool smoothed, float snapDistance, bool hasPosition, bool hasRotation, std::size_t floatCount);
    // Adds a sample; true when it snapped (the shown position jumps to it).
    bool Add(const ProxySample& sample, double typicalInterval);
    // The values to show at `time`, and the velocity of the stretch being shown (zero while a
    // sample is held). False when there is no sample.
    bool Evaluate(double time, ProxySample& out, Engine::Vector3& velocity);
    // Where the proxy was last shown; the snap distance is measured from here.
    void SetShown(const Engine::Vector3& position) {
        _shown = position;
        _hasShown = true;
    }
    // Forgets every sample (a new binding, or a snap).
    void Reset();
    std::size_t SampleCount() const { return _samples.size(); }
    std::size_t Snaps() const { return _snaps; }

private:
    std::deque<ProxySample> _samples;
    bool _smoothed = true;
    bool _hasPosition = true;
    bool _hasRotation = true;
    std::size_t _floatCount = 0;
    float _snapDistance = 0.0f;
    Engine::Vector3 _shown;
    bool _hasShown = false;
    std::size_t _snaps = 0;
};

}  // namespace Net
