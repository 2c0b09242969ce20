#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// The shadows of the light this component sits on.
enum class LightShadows : int { None = 0, Soft = 2 };

// A global shadows switch: every toggler applies it to its light at start and on each change.
class ShadowsToggler : public Engine::Component {
public:
    static inline Engine::Event<bool> OnShadowsStateChanged;
    // Process-wide, never stored: true at process start.
    static inline bool ShadowsEnabled = true;

    static void SetShadows(bool enabled);

    // The light's shadows as this toggler last set them.
    LightShadows shadows = LightShadows::Soft;

    void Start() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void Apply(bool enabled);
    Engine::EventToken _token = 0;
};
