#pragma once

#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// Whether analytics may send to the telemetry channel and to the player-event channel, stored as
// "analytics_settings".
class UserAnalyticsContainer {
public:
    static constexpr const char KEY[] = "analytics_settings";

    Engine::Event<> OnUpdated;
    bool IsActiveTelemetry = false;
    bool IsActivePlayerEvents = false;

    // Reads the flags once per sign-in. Without a record both channels are on and the record is
    // written; a record that does not parse leaves both off, as `{}` does, and is not overwritten.
    void Update(const GameBackend::UserDataMap& userData);
    void SendAnalyticsSettingsToServer();
};

}  // namespace Model
