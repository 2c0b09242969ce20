/*
 * Appends one box per Execute, built in place from the stored rarity.
 */
#include "backend/commands/AddLootBoxCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

void AddLootBoxCommand::Execute() { user.Lootboxes.emplace_back(_rarity); }

}  // namespace Model::Commands::UserCommands
