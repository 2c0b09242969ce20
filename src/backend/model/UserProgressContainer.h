#pragma once

#include <cstdint>
#include <optional>
#include <stack>

#include "backend/staticdata/LevelProgressTable.h"
#include "platform/engine/Event.h"
#include "platform/engine/Time.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

struct UserProgressData {
    std::int32_t XP = 0;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("XP", &UserProgressData::XP));
    }
};

// The player's XP from the read-only record "playerProgress", with the local additions of a match.
class UserProgressContainer {
public:
    static constexpr const char KEY[] = "playerProgress";
    // Seconds a taken payload stays fresh before a screen asks for a refresh.
    static constexpr double UPDATE_COOLDOWN = 10.0;

    UserProgressContainer();

    using LevelProgressData = ::Model::StaticDatas::LevelProgress::LevelProgressData;

    // A "playerProgress" payload was taken.
    Engine::Event<UserProgressContainer&> OnUpdate;
    // A level-up reward was granted.
    Engine::Event<const LevelProgressData&> OnReceivedNewLevel;

    UserProgressData ProgressData;
    // XP before the last change, for the progress animation.
    std::int32_t PreviousXP = 0;
    // The last XP addition crossed a level border.
    bool IsLevelUp = false;
    // Amounts of the local XP additions not yet shown.
    std::stack<std::int32_t> AddXpCommands;

    void Reset();
    // Takes the payload only when no version is remembered or the remembered one is lower, so a
    // repeat of an old payload never undoes the local additions.
    void Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion);
    // Adds XP locally, runs the level-up check and remembers the amount for the screens.
    void Add(std::int32_t amount);
    void Substract(std::int32_t amount);
    // IsLevelUp := the level of the previous XP is below the level of the current XP.
    void CheckLevelUpProgress();
    // The row of the current XP in the static data's level table.
    const LevelProgressData& GetCurrentLevel() const;
    std::int32_t GetCurrentLevelIndex() const { return GetCurrentLevel().LevelIndex; }
    // Grants the current level's soft currency as "Level_{index}", refreshes the mirror and
    // raises OnReceivedNewLevel.
    void ReceiveNewLevel();
    bool NeedToUpdate() const;
    void RemoveLastAddCommand();
    std::optional<std::uint32_t> LastVersion() const { return _lastVersion; }

private:
    std::optional<std::uint32_t> _lastVersion;
    Engine::WallTime _lastUpdate{};
};

}  // namespace Model
