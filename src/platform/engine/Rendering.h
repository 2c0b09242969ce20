#pragma once

// The engine's visual components, kept as data: what a renderer would read (meshes, materials,
// particle playback). Nothing draws them in a headless build, so tests and the match server read
// and strip them like any other component.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine {

class Mesh;

// Playback of a particle effect. Emitting and playing differ: a stopped system stops emitting at
// once but plays on until the last particle it emitted has lived out its start lifetime, on the
// engine clock. Play and Stop reach the systems on the child objects too unless told otherwise.
class ParticleSystem : public Component {
public:
    struct MinMaxCurve {
        enum class Mode { Constant, Curve, TwoCurves, TwoConstants };
        Mode mode = Mode::Constant;
        // Seconds, when the mode is Constant.
        float constant = 0;
    };
    struct MainModule {
        // Seconds of one emission cycle.
        float duration = 5;
        // How long each particle lives, in seconds. Only a constant is known headless; other
        // modes count as no fade-out.
        MinMaxCurve startLifetime;
    };
    MainModule main;

    // Starts emitting; a system that was stopped starts a new cycle (its play count goes up).
    // Playing an emitting system changes nothing.
    void Play(bool withChildren = true);
    // Stops emitting; the live particles fade out over the start lifetime.
    void Stop(bool withChildren = true);
    bool isPlaying() const;
    bool isEmitting() const { return _emitting; }
    // How many cycles were started, and the engine time the last one started.
    int PlayCount() const { return _playCount; }
    double LastPlayTime() const { return _playedAt; }
    bool WantsUpdate() const override { return false; }

private:
    std::vector<ParticleSystem*> Systems(bool withChildren);

    bool _emitting = false;
    bool _playing = false;
    int _playCount = 0;
    double _playedAt = 0;
    double _stoppedAt = 0;
};

// How a particle system's particles are drawn.
class ParticleSystemRenderer : public Component {
public:
    // Material id; empty draws nothing.
    std::string material;
    bool WantsUpdate() const override { return false; }
};

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 };

// The geometry a mesh renderer draws. `sharedMesh` is the content's mesh, possibly used by many
// objects; `mesh` is this object's own (runtime-made geometry, or a copy it edits).
class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> sharedMesh;
    bool WantsUpdate() const override { return false; }
};

class MeshRenderer : public Component {
public:
    // Material id.
    std::string material;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    bool WantsUpdate() const override { return false; }
};

// Plays a model's animations by trigger and bool parameter names. Headless it keeps the triggers
// it was given, in order, and the bools' last values, which is what tests and the previews read.
class Animator : public Component {
public:
    void SetTrigger(const std::string& name) { _triggers.push_back(name); }
    const std::vector<std::string>& FiredTriggers() const { return _triggers; }
    void ClearFiredTriggers() { _triggers.clear(); }
    void SetBool(const std::string& name, bool value) { _bools[name] = value; }
    // False for a parameter never set.
    bool GetBool(const std::string& name) const {
        auto it = _bools.find(name);
        return it != _bools.end() && it->second;
    }
    bool WantsUpdate() const override { return false; }

private:
    std::vector<std::string> _triggers;
    std::map<std::string, bool> _bools;
};

}  // namespace Engine
