/*
 * Keeps the player's XP as the last accepted backend payload plus local changes, and turns XP into
 * levels through the static level table. Update takes only strictly newer payload versions, while
 * Add and Substract move the XP in between. PreviousXP is the shared baseline: changes set it to
 * the old XP, the level-up check compares it with the current XP, and ReceiveNewLevel pays for the
 * levels between the two and then moves it up.
 */
#include "backend/model/UserProgressContainer.h"

#include <string>
#include <vector>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ServiceLocator.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/model/PlayerDataWriter.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"

namespace Model {

namespace {
// Needs static data in use, because the level methods dereference Current() directly.
const StaticDatas::LevelProgress::LevelProgressTable& LevelTable() {
    return StaticDatas::StaticDataLoader::Current()->LevelProgressContainer().LevelProgress;
}
}  // namespace

UserProgressContainer::UserProgressContainer() {
    Engine::Debug::Log("LEVEL_PROGRESS->New UserProgressContainer!!!");
    Reset();
}

// With no version remembered, the next Update accepts whatever version arrives and counts as the
// first one.
void UserProgressContainer::Reset() {
    ProgressData = UserProgressData{};
    _lastVersion.reset();
}

void UserProgressContainer::Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion) {
    // Equal versions are skipped too: with 7 remembered, 6 and 7 return here and 8 goes on.
    if (_lastVersion && *_lastVersion >= dataVersion) {
        Engine::Debug::Log("LEVEL_PROGRESS->Didn't update data. Curr: " + std::to_string(dataVersion) +
                           ", last: " + std::to_string(*_lastVersion) + " ");
        return;
    }
    bool first = !_lastVersion.has_value();
    _lastUpdate = Engine::Time::UtcNow();
    // Remembered before the record is parsed, so a payload whose record is missing or unreadable
    // still uses up its version.
    _lastVersion = dataVersion;
    GameBackend::Json record;
    bool present = false;
    UserProgressData parsed;
    std::string error;
    if (ParseStoredRecord(userData, KEY, record, present) && JsonRecords::Read(record, parsed, error)) {
        ProgressData = parsed;
        // Only the first payload aligns the baseline, so the XP loaded at the start does not look
        // like a gain from 0.
        if (first) PreviousXP = ProgressData.XP;
        Engine::Debug::Log("LEVEL_PROGRESS-> Updated! Now: " + std::to_string(ProgressData.XP) + ", prev: " +
                           std::to_string(PreviousXP) + ", isFirstUpdate: " + (first ? "True" : "False") +
                           ", version: " + std::to_string(dataVersion));
        OnUpdate.Raise(*this);
        return;
    }
    // A later payload without a readable record keeps the XP already held; OnUpdate is not raised
    // in either case.
    if (first) ProgressData = UserProgressData{};
    if (!present) Engine::Debug::Log("UserData doesn't contain 'playerProgress' key ");
    else if (!error.empty()) Engine::Debug::LogWarning("Stored record 'playerProgress' does not fit: " + error);
}

// The old XP must be saved before the addition, since the level-up check compares the two.
void UserProgressContainer::Add(std::int32_t amount) {
    PreviousXP = ProgressData.XP;
    ProgressData.XP += amount;
    Engine::Debug::Log("LEVEL_PROGRESS-> prev points: " + std::to_string(PreviousXP) + ", now: " +
                       std::to_string(ProgressData.XP));
    CheckLevelUpProgress();
    AddXpCommands.push(amount);
}

void UserProgressContainer::CheckLevelUpProgress() {
    if (PreviousXP == ProgressData.XP) {
        IsLevelUp = false;
        return;
    }
    const auto& table = LevelTable();
    IsLevelUp = table.GetCurrentLevel(PreviousXP).LevelIndex < table.GetCurrentLevel(ProgressData.XP).LevelIndex;
    Engine::Debug::Log(std::string("LEVEL_PROGRESS-> isLevelUP: ") + (IsLevelUp ? "True" : "False"));
}

const UserProgressContainer::LevelProgressData& UserProgressContainer::GetCurrentLevel() const {
    return LevelTable().GetCurrentLevel(ProgressData.XP);
}

void UserProgressContainer::ReceiveNewLevel() {
    IsLevelUp = false;
    // Every level above the one before the last addition up to the one reached is credited, in
    // level order: a match may cross more than one border, and a second call credits nothing.
    const auto& table = LevelTable();
    // Read before PreviousXP moves up; afterwards both levels would be equal and nothing would be
    // credited. From level 2 to level 4, claimed is 2 and rows 3 and 4 are paid.
    int claimed = table.GetCurrentLevel(PreviousXP).LevelIndex;
    PreviousXP = ProgressData.XP;
    // Copies: the table may be re-read while the rewards are handed out.
    LevelProgressData level = GetCurrentLevel();
    std::vector<LevelProgressData> crossed;
    for (const auto& row : table.progressLevelDatas)
        if (row.LevelIndex > claimed && row.LevelIndex <= level.LevelIndex) crossed.push_back(row);
    auto* data = Marvane::OptionalService<Marvane::DataManager>();
    if (data != nullptr && data->CurrentUser() != nullptr) {
        for (const auto& row : crossed) {
            Commands::UserCommands::AddCurrencyUserCommand(*data->CurrentUser(),
                                                           Marvane::Enumerators::GameResourceId::SoftCurrency,
                                                           row.RewardSC, "Level_" + std::to_string(row.LevelIndex),
                                                           Marvane::Enumerators::AnalyticsSource::LevelUp)
                .Execute();
        }
        // One refresh after all the credits, not one for each level.
        data->UpdateUserData();
    }
    OnReceivedNewLevel.Raise(level);
}

// Runs no level check and pushes no amount, so IsLevelUp keeps its value.
void UserProgressContainer::Substract(std::int32_t amount) {
    PreviousXP = ProgressData.XP;
    ProgressData.XP -= amount;
}

// A payload skipped for its version does not restart this cooldown.
bool UserProgressContainer::NeedToUpdate() const {
    return std::chrono::duration<double>(Engine::Time::UtcNow() - _lastUpdate).count() > UPDATE_COOLDOWN;
}

// Drops the newest amount and leaves the XP alone; popping an empty std::stack is undefined, hence
// the check.
void UserProgressContainer::RemoveLastAddCommand() {
    if (!AddXpCommands.empty()) AddXpCommands.pop();
}

}  // namespace Model
