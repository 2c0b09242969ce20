#pragma once

#include "backend/commands/BaseCommand.h"
#include "backend/staticdata/StaticDataEnumerators.h"

namespace Model::Commands::UserCommands {

// Adds a local loot box of the given rarity to the player's boxes.
class AddLootBoxCommand : public BaseUserCommand {
public:
    AddLootBoxCommand(::Model::User& user, Marvane::Enumerators::ItemRarity rarity)
        : BaseUserCommand(user), _rarity(rarity) {}

    void Execute() override;

private:
    Marvane::Enumerators::ItemRarity _rarity;
};

}  // namespace Model::Commands::UserCommands
