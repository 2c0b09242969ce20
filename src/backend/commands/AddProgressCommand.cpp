/*
 * Credits match XP to the progress container and then sends the telemetry event, with one
 * constructor amount feeding both the credit and the report.
 */
#include "backend/commands/AddProgressCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

AddProgressCommand::AddProgressCommand(::Model::User& user, std::int32_t amount,
                                       Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user), AnalyticsResourceReceiveRecord("XP", "XP", amount, source), _amount(amount) {}

void AddProgressCommand::Execute() {
    user.ProgressContainer().Add(_amount);
    SendTelemetryEvent();
}

}  // namespace Model::Commands::UserCommands
