/*
 * Credits daily trophies to the player's daily rewards before sending the telemetry event, so code
 * reached by the event already finds the new total in the mirror.
 */
#include "backend/commands/AddDailyRewardsCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

AddDailyRewardsCommand::AddDailyRewardsCommand(::Model::User& user, std::int32_t amount,
                                               Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user), AnalyticsResourceReceiveRecord("Trophies", "Trophies", amount, source), _amount(amount) {}

void AddDailyRewardsCommand::Execute() {
    user.DailyRewards().Add(_amount);
    SendTelemetryEvent();
}

}  // namespace Model::Commands::UserCommands
