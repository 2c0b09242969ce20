#pragma once

#include "platform/engine/Component.h"

// Sets "_SpecularIntensity" on its object's material when the space key goes down.
class ShaderPropertiesChanger : public Engine::Component {
public:
    static constexpr const char* Property = "_SpecularIntensity";
    float specular = 0;

    void Update() override;
    bool WantsUpdate() const override { return true; }
};
