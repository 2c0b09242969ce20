#pragma once

#include "backend/commands/BaseCommand.h"

namespace Marvane {
class DataManager;
}

namespace Model::Commands::UserCommands {

// Sets the user's level-up flag: whether the last XP change of the current player crossed a
// level border of the static data's level table.
class CheckLevelUpProgressCommand : public BaseUserCommand {
public:
    CheckLevelUpProgressCommand(::Model::User& user, Marvane::DataManager* dataManager)
        : BaseUserCommand(user), _dataManager(dataManager) {}

    void Execute() override;

private:
    Marvane::DataManager* _dataManager;
};

}  // namespace Model::Commands::UserCommands
