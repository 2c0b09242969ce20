/*
 * Lowers the user's daily rewards through their Add, given the negated amount.
 */
#include "backend/commands/SubstractDailyRewardsCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

void SubstractDailyRewardsCommand::Execute() { user.DailyRewards().Add(-_amount); }

}  // namespace Model::Commands::UserCommands
