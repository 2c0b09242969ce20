#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"

namespace Engine {
class MeshRenderer;
}

namespace Marvane {

// The float properties the shader tools set on a renderer's material, kept beside the renderer:
// the headless material has only a name and a colour.
class MaterialFloats : public Engine::Component {
public:
    std::map<std::string, float> values;

    // The value set under that name; `fallback` when none was.
    float Get(const std::string& property, float fallback = 0.0f) const;
    // Sets the property on the renderer's material (its object gets the store when it has none).
    static void Set(Engine::MeshRenderer& renderer, const std::string& property, float value);

    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
