#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rendering.h"

namespace Engine {

// A light source, kept as data for a renderer: the scene's sun is a directional one.
class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 1.0f;
    bool WantsUpdate() const override { return false; }
};

// The scene's lighting as a renderer would read it: the sun light and the sky material. Headless
// these are only kept, so tests and the match server read them like any other setting.
class RenderSettings {
public:
    // The light that acts as the sun; none when the scene has none or it was destroyed.
    static Light* sun() { return _sun.Get(); }
    static void SetSun(Light* light) { _sun = Ref<Light>(light); }
    // The sky material; an empty name draws no sky.
    static const Material& skybox() { return _skybox; }
    static void SetSkybox(const Material& material) { _skybox = material; }
    // Back to a scene without sun or sky.
    static void Reset() {
        _sun = Ref<Light>();
        _skybox = Material{};
    }

private:
    static inline Ref<Light> _sun;
    static inline Material _skybox;
};

}  // namespace Engine
