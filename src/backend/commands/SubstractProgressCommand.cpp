/*
 * Hands the stored amount to the user's progress container, which subtracts it.
 */
#include "backend/commands/SubstractProgressCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

void SubstractProgressCommand::Execute() { user.ProgressContainer().Substract(_amount); }

}  // namespace Model::Commands::UserCommands
