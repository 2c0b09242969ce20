#pragma once

// The engine's visual components, kept as data: what a renderer would read (meshes, materials,
// particle playback). Nothing draws them in a headless build, so tests and the match server read
// and strip them like any other component.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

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

// A material as the content names it, with the main colour the game reads back from it.
struct Material {
    std::string name;
    Color color = Color::White();
};

class MeshRenderer : public Component {
public:
    // Material id.
    std::string material;
    // The assigned material's main colour.
    Color materialColor = Color::White();
    // Assigns a whole material: its id and its colour.
    void SetMaterial(const Material& value) {
        material = value.name;
        materialColor = value.color;
    }
    Material GetMaterial() const { return {material, materialColor}; }
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    bool WantsUpdate() const override { return false; }
};

// Draws a ribbon behind a moving object. Headless it keeps the points a renderer would draw: one
// at the object's world position whenever it has moved `minVertexDistance` since the last point,
// each dropped `time` seconds (scaled game time) after it was laid. The ribbon's colour runs from
// `startColor` at the newest point to `endColor` at the oldest.
class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position;
        // Engine time the point was laid.
        double laidAt = 0;
    };

    // Seconds each point stays; 0 or less keeps none.
    float time = 5;
    float minVertexDistance = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // Not emitting: no new points, the laid ones still age out.
    bool emitting = true;
    // Material id.
    std::string material;

    int positionCount() const { return static_cast<int>(_points.size()); }
    // Oldest first.
    const std::vector<Point>& Points() const { return _points; }
    Vector3 GetPosition(int index) const { return _points.at(static_cast<std::size_t>(index)).position; }
    // Drops every point, as after a teleport.
    void Clear() {
        _points.clear();
        _hasLaid = false;
    }
    // The ribbon's colour at a point: the start colour at the newest, the end colour at the oldest.
    Color ColorAt(int index) const;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void DropExpired(double now);
    void Lay(double now);

    std::vector<Point> _points;
    Vector3 _lastLaid{};
    bool _hasLaid = false;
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
