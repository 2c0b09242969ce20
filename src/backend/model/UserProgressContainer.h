#pragma once

#include <cstdint>
#include <optional>
#include <stack>

#include "platform/engine/Event.h"
#include "platform/engine/Time.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

struct UserProgressData {
    std::int32_t XP = 0;

    static constexpr auto JsonMembers() {
        return std::make_tuple(Marvane::JsonRecords::Field("XP", &UserProgressData::XP));
    }
};

// The player's XP from the read-only record "playerProgress", with the local additions of a match.
class UserProgressContainer {
public:
    static constexpr const char KEY[] = "playerProgress";
    // Seconds a taken payload stays fresh before a screen asks for a refresh.
    static constexpr double UPDATE_COOLDOWN = 10.0;

    UserProgressContainer();

    Engine::Event<UserProgressContainer&> OnUpdate;

    UserProgressData ProgressData;
    std::int32_t PreviousXP = 0;
    bool IsLevelUp = false;
    std::stack<std::int32_t> AddXpCommands;

    void Reset();
    // Takes the payload only when no version is remembered or the remembered one is lower, so a
    // repeat of an old payload never undoes the local additions.
    void Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion);
    void Add(std::int32_t amount);
    void Substract(std::int32_t amount);
    bool NeedToUpdate() const;
    void RemoveLastAddCommand();
    std::optional<std::uint32_t> LastVersion() const { return _lastVersion; }

private:
    std::optional<std::uint32_t> _lastVersion;
    Engine::WallTime _lastUpdate{};
};

}  // namespace Model
