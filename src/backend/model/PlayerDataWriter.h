#pragma once

#include <map>
#include <string>

#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// The mirror's way back to the player data: one update at the moment of a change, through the
// entity-token guard, with no retry. A failure is logged with the backend's message; the caller's
// in-memory state stays as changed either way.
class PlayerDataWriter {
public:
    // One record: `jsonText` under `key`.
    static void Save(const std::string& key, const std::string& jsonText);
    // Several records in one update (key -> JSON text).
    static void Save(const std::map<std::string, std::string>& records);
};

// Reads a stored record's JSON text; false (with a warning naming the key) when it is not JSON
// of an object, so a broken record reads as missing and never stops the rest of an update.
bool ParseStoredRecord(const GameBackend::UserDataMap& data, const std::string& key, GameBackend::Json& out,
                       bool& present);

}  // namespace Model
