/*
 * Shared error handling for commands: one function turns a backend error into a log line, the
 * other passes it to the app model.
 */
#include "backend/commands/CommandErrors.h"

#include "app/AppModel.h"
#include "backend/BackendError.h"
#include "platform/engine/Log.h"

namespace Model::Commands {

void CommandErrors::Log(const Marvane::BackendError& error) {
    std::string details = error.ErrorDetails ? JsonRecords::Write(*error.ErrorDetails).dump() : "null";
    Engine::Debug::LogError(error.ErrorMessage + ", details: " + details);
}

void CommandErrors::CheckLostSession(const Marvane::BackendError& error) {
    // Without an app model instance the check is skipped.
    if (auto* root = Marvane::Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
}

}  // namespace Model::Commands
