/*
 * Keeps the tutorial flags in one record: Update loads it and tells listeners, while the setters
 * change one field and save the whole record.
 */
#include "backend/model/UserTutorialDataContainer.h"

#include <string>

#include "backend/BackendSession.h"
#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"

namespace Model {

void UserTutorialDataContainer::Update(const GameBackend::UserDataMap&, const GameBackend::UserDataMap& userData) {
    // Only the perks flag is reset; the level progress flag and the replay counter survive a
    // missing record.
    _data.TutorialPerksIsDone = false;
    GameBackend::Json record;
    bool present = false;
    if (ParseStoredRecord(userData, TUTORIAL_PERK_KEY, record, present)) {
        TutorialUserData parsed;
        std::string error;
        if (JsonRecords::Read(record, parsed, error)) {
            // Replaces all three fields together, including the flag cleared above.
            _data = parsed;
        } else {
            Engine::Debug::LogWarning(std::string("Stored record '") + TUTORIAL_PERK_KEY + "' does not fit: " + error);
        }
    } else if (!present) {
        Engine::Debug::LogWarning("UserData doesn't contain tutorial_perks key ");
    }
    OnUpdated.Raise(_data);
}

void UserTutorialDataContainer::SetPerkTutorialIsDone() {
    _data.TutorialPerksIsDone = true;
    SendToServer();
}

void UserTutorialDataContainer::SetLevelProgressTutorialIsDone() {
    _data.TutorialLevelProgressIsDone = true;
    SendToServer();
}

void UserTutorialDataContainer::TryToSendReplaysCounter(std::int32_t count) {
    // A fresh record holds -1, so a first count of 0 still differs and is saved.
    if (count == _data.ReplaysCounter) return;
    _data.ReplaysCounter = count;
    SendToServer();
}

void UserTutorialDataContainer::SendToServer() {
    // While signed out the change stays in memory only.
    if (!Marvane::BackendSession::IsSignedIn()) return;
    PlayerDataWriter::Save(TUTORIAL_PERK_KEY, JsonRecords::Write(_data).dump());
}

}  // namespace Model
