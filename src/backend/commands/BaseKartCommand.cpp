/*
 * Runs a kart change as a fixed sequence, the subclass's step and then the change event, and
 * offers a static write that turns one kart record into a key and JSON text for the backend.
 */
#include "backend/commands/BaseKartCommand.h"

#include <exception>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/commands/KartDataWriteError.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace Model::Commands::UserCommands {

BaseKartCommand::BaseKartCommand(::Model::User& user, Marvane::Enumerators::KartId kartId_)
    : BaseUserCommand(user), kartId(kartId_), dataManager(Marvane::OptionalService<Marvane::DataManager>()) {}

void BaseKartCommand::Execute() {
    ExecuteImpl();
    user.KartsDataContainer().OnDataChanged.Raise();
}

void BaseKartCommand::SendKartDataToServer(const ::Model::UserKartData& record, std::function<void()> onError) {
    if (!Marvane::BackendSession::IsSignedIn()) return;
    std::string key, text;
    // Both conversions may throw; a failure is logged and ends the write before any request, so
    // onError does not run for it.
    try {
        key = record.Key();
        text = record.ToJson();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
        return;
    }
    // Key and text are captured by value, so the action does not depend on the caller's record
    // still existing.
    Marvane::BackendHelper::CheckEntityTokenAndDoAction([key, text, onError] {
        GameBackend::GameBackendClient::UpdateUserData(
            key, text, nullptr, [onError](const Marvane::BackendError& error) { OnKartDataWriteError(error, onError); });
    });
}

}  // namespace Model::Commands::UserCommands
