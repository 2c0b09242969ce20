#pragma once

#include <optional>
#include <vector>

#include "combat/EnvironmentMoodPreset.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Gives each client a lighting preset of its own for the match, drawn on the engine's random:
// the sun light and the sky. The host (match server or in-app host) keeps the scene's lighting.
class EnrivonmentMoodsController : public Engine::Component {
public:
    std::vector<EnvironmentMoodPreset> _presets;
    bool _enableMoods = true;

    void Awake() override;
    bool WantsUpdate() const override { return false; }

    // The chosen preset; none before the choice, on a host or without presets.
    const EnvironmentMoodPreset* CurrentMoodPreset() const { return _current ? &*_current : nullptr; }

private:
    std::optional<EnvironmentMoodPreset> _current;
};

}  // namespace Marvane
