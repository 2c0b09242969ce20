/*
 * Sends changed records to the player data and reads stored ones back as JSON objects. Both Save
 * forms end in one request; reading reports a missing record apart from a broken one.
 */
#include "backend/model/PlayerDataWriter.h"

#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/json/BoundedJson.h"

namespace Model {

void PlayerDataWriter::Save(const std::string& key, const std::string& jsonText) {
    Save(std::map<std::string, std::string>{{key, jsonText}});
}

void PlayerDataWriter::Save(const std::map<std::string, std::string>& records) {
    GameBackend::UpdateUserDataRequest request;
    request.Data = records;
    // The request is copied into the action, so it stays valid whenever the guard runs it.
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request] {
        GameBackend::GameBackendClient::UpdateUserData(
            request, nullptr, [](const Marvane::BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
    });
}

bool ParseStoredRecord(const GameBackend::UserDataMap& data, const std::string& key, GameBackend::Json& out,
                       bool& present) {
    auto it = data.find(key);
    present = it != data.end();
    if (!present) return false;
    out = BoundedJson::Parse(it->second.Value);
    // Valid JSON of another kind fails too: "[1]" gives present true, a false result and a null
    // out.
    if (out.is_discarded() || !out.is_object()) {
        Engine::Debug::LogWarning("Stored record '" + key + "' does not parse; read as missing");
        out = GameBackend::Json();
        return false;
    }
    return true;
}

}  // namespace Model
