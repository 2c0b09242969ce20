/*
 * Holds the accepted flag in memory, fills it from the stored user data and writes it back on
 * acceptance.
 */
#include "backend/model/UserTermsDataContainer.h"

#include "backend/BackendSession.h"
#include "backend/model/PlayerDataWriter.h"
#include "platform/engine/Log.h"

namespace Model {

void UserTermsDataContainer::Update(const GameBackend::UserDataMap& userData) {
    GameBackend::Json record;
    bool present = false;
    if (!ParseStoredRecord(userData, KEY, record, present)) {
        // A record that is there but cannot be parsed gets no warning from this line.
        if (!present) Engine::Debug::LogWarning("UserData doesn't contain terms key ");
        return;
    }
    TermsData parsed;
    std::string error;
    if (!JsonRecords::Read(record, parsed, error)) {
        Engine::Debug::LogWarning("Stored record 'terms' does not fit: " + error);
        return;
    }
    _data = parsed;
}

void UserTermsDataContainer::AcceptTerms() {
    // Set before the sign-in test, so acceptance holds in memory even when nothing is saved.
    _data.isAccepted = true;
    if (!Marvane::BackendSession::IsSignedIn()) return;
    PlayerDataWriter::Save(KEY, JsonRecords::Write(_data).dump());
}

}  // namespace Model
