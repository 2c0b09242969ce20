/*
 * Turns the stored analytics record into the two channel flags and writes the record back as JSON
 * text. Update tells apart a readable record, one that is present but unreadable, and an absent
 * one; just the absent case saves anything. All three end in the same OnUpdated event.
 */
#include "backend/model/UserAnalyticsContainer.h"

#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"

namespace Model {

void UserAnalyticsContainer::Update(const GameBackend::UserDataMap& userData) {
    GameBackend::Json record;
    bool present = false;
    if (ParseStoredRecord(userData, KEY, record, present)) {
        // A missing or non-boolean member counts as off: {"isActiveTelemetry":true} turns
        // telemetry on and player events off.
        auto flag = [&](const char* name) {
            auto it = record.find(name);
            return it != record.end() && it->is_boolean() && it->get<bool>();
        };
        IsActiveTelemetry = flag("isActiveTelemetry");
        IsActivePlayerEvents = flag("isActivePlayerEvents");
    } else if (present) {
        IsActiveTelemetry = false;
        IsActivePlayerEvents = false;
    } else {
        Engine::Debug::Log("UserData doesn't contain analytics_settings key ");
        IsActiveTelemetry = true;
        IsActivePlayerEvents = true;
        // Must follow the two assignments, since the saved text is built from the members.
        SendAnalyticsSettingsToServer();
    }
    OnUpdated.Raise();
}

void UserAnalyticsContainer::SendAnalyticsSettingsToServer() {
    // Member order matters to readers of the stored text: telemetry first.
    std::string text = std::string("{\"isActiveTelemetry\":") + (IsActiveTelemetry ? "true" : "false") +
                       ",\"isActivePlayerEvents\":" + (IsActivePlayerEvents ? "true" : "false") + "}";
    PlayerDataWriter::Save(KEY, text);
}

}  // namespace Model
