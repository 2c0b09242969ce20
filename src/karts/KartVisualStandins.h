#pragma once

// Headless stand-ins for the engine's visual components that the kart code drives: particle
// systems and mesh renderers. They keep the state a renderer would read, so tests can check it;
// nothing draws them.

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/physics/Mesh.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    void Play() { _playing = true; }
    void Stop() { _playing = false; }
    bool isPlaying() const { return _playing; }
    bool WantsUpdate() const override { return false; }

private:
    bool _playing = false;
};

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 };

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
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

}  // namespace Engine
