/*
 * Looks up two XP totals in the level table, the one before the last change and the present one,
 * and flags a level-up when the second has the higher level index.
 */
#include "backend/commands/CheckLevelUpProgressCommand.h"

#include <string>

#include "app/DataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"

namespace Model::Commands::UserCommands {

void CheckLevelUpProgressCommand::Execute() {
    // The XP is the current player's; the flag is set on this command's user.
    ::Model::User* current = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    if (current == nullptr) current = &user;
    const auto& progress = current->ProgressContainer();
    // Equal totals clear a flag left from an earlier check, and this needs no level table.
    if (progress.ProgressData.XP == progress.PreviousXP) {
        user.ProgressContainer().IsLevelUp = false;
        return;
    }
    auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    // Without a table the flag keeps its previous value.
    if (data == nullptr) {
        Engine::Debug::LogError("LEVEL_PROGRESS-> no level table to check the level against");
        return;
    }
    const auto& table = data->LevelProgressContainer().LevelProgress;
    // One level index going from 3 to 4 or to 6 gives true, and XP gained inside level 3 gives
    // false.
    bool levelUp = table.GetCurrentLevel(progress.PreviousXP).LevelIndex <
                   table.GetCurrentLevel(progress.ProgressData.XP).LevelIndex;
    user.ProgressContainer().IsLevelUp = levelUp;
    Engine::Debug::Log(std::string("LEVEL_PROGRESS-> isLevelUP: ") + (levelUp ? "True" : "False"));
}

}  // namespace Model::Commands::UserCommands
