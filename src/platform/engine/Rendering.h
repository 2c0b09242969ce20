#pragma once

// The engine's visual components, kept as data: what a renderer would read (meshes, materials,
// particle playback). Nothing draws them in a headless build, so tests and the match server read
// and strip them like any other component.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Engine {

class Mesh;

class ParticleSystem : public Component {
public:
    void Play() { _playing = true; }
    void Stop() { _playing = false; }
    bool isPlaying() const { return _playing; }
    bool WantsUpdate() const override { return false; }

private:
    bool _playing = false;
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

// Plays a model's animations by trigger name. Headless it keeps the triggers it was given, in
// order, which is what tests and the previews read.
class Animator : public Component {
public:
    void SetTrigger(const std::string& name) { _triggers.push_back(name); }
    const std::vector<std::string>& FiredTriggers() const { return _triggers; }
    void ClearFiredTriggers() { _triggers.clear(); }
    bool WantsUpdate() const override { return false; }

private:
    std::vector<std::string> _triggers;
};

}  // namespace Engine
