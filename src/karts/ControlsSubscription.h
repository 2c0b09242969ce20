#pragma once

#include <functional>

#include "backend/staticdata/ControlsContainer.h"
#include "platform/engine/Event.h"

namespace Model {
class UserSettingsDataContainer;
}
namespace Marvane {
class DataManager;
}

namespace TarnwellKartPhysics {

// A listener's place on the signed-in player's controls notice. The settings belong to the
// player, who can be replaced: leaving checks the player's settings are still the ones joined.
class ControlsSubscription {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;

    ControlsSubscription() = default;
    ControlsSubscription(const ControlsSubscription&) = delete;
    ControlsSubscription& operator=(const ControlsSubscription&) = delete;
    ~ControlsSubscription() { Leave(); }

    // The current player's controls record; none without a signed-in player.
    static const ControlsData* CurrentControls();

    // Joins the current player's notice; returns the player's record (none without a player).
    const ControlsData* Join(std::function<void(const ControlsData&)> handler);
    void Leave();

private:
    Marvane::DataManager* _dataManager = nullptr;
    Model::UserSettingsDataContainer* _settings = nullptr;
    Engine::EventToken _token = 0;
};

}  // namespace TarnwellKartPhysics
