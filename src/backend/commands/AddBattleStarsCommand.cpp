/*
 * Credits battle-pass stars to the player's mirror first and sends the telemetry event second,
 * both from the single amount given to the constructor, so the two figures agree.
 */
#include "backend/commands/AddBattleStarsCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

AddBattleStarsCommand::AddBattleStarsCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user), AnalyticsResourceReceiveRecord("BattleStars", "BattleStars", amount, source), _amount(amount) {}

void AddBattleStarsCommand::Execute() {
    user.BattlePassProgressContainer().Add(_amount);
    SendTelemetryEvent();
}

}  // namespace Model::Commands::UserCommands
