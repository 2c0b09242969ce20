/*
 * Stores several kart records with one backend request, keyed per kart, so a single result or
 * error callback answers for the whole batch.
 */
#include "backend/commands/BaseKartsCommand.h"

#include <string>

#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/commands/KartDataWriteError.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Model::Commands::UserCommands {

// Empty callbacks are passed here, so the outcome reaches no caller.
void BaseKartsCommand::Execute() { SendKartsDataToServer(nullptr, nullptr); }

void BaseKartsCommand::SendKartsDataToServer(std::function<void()> onResult, std::function<void()> onError) {
    GameBackend::UpdateUserDataRequest request;
    for (const auto& kart : karts) {
        std::string key = kart.Key();
        // Checked before the assignment because operator[] would silently replace the earlier
        // record, as with two records both keyed kart_3.
        if (request.Data.count(key) != 0) {
            Engine::Debug::LogError("Kart records to store name " + key + " twice; nothing is sent");
            return;
        }
        request.Data[key] = kart.ToJson();
    }
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([request, onResult, onError] {
        GameBackend::GameBackendClient::UpdateUserData(
            request,
            [onResult](const GameBackend::UpdateUserDataResult&) {
                // Calling an empty std::function throws, hence the test.
                if (onResult) onResult();
            },
            [onError](const Marvane::BackendError& error) { OnKartDataWriteError(error, onError); });
    });
}

}  // namespace Model::Commands::UserCommands
