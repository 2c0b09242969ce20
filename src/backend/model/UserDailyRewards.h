#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Time.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// The daily trophy record: rewards claimed today, trophies collected, when it runs out, coins collected.
struct TrophiesRewards {
    std::map<std::string, bool> ClaimedItems;
    std::int32_t Count = 0;
    Engine::WallTime Expires{};
    std::int32_t CoinsCollectedToday = 0;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = TrophiesRewards;
        return std::make_tuple(Field("ClaimedItems", &T::ClaimedItems), Field("Count", &T::Count),
                               Field("Expires", &T::Expires), Field("CoinsCollectedToday", &T::CoinsCollectedToday));
    }
};

// The daily trophy road from the read-only record "trophiesRewards".
class UserDailyRewards {
public:
    static constexpr const char KEY[] = "trophiesRewards";

    Engine::Event<const TrophiesRewards&> OnDailyRewardsUpdated;
    TrophiesRewards UserDailyRewardsData;

    // Takes the payload when its version is greater than the remembered one (-1 after a reset,
    // so any payload is taken); an expired or missing record reads as an empty one.
    void Update(const GameBackend::UserDataMap& userData, std::uint32_t dataVersion);
    void Add(std::int32_t score);
    void Reset() { _lastVersion = -1; }
    std::int32_t LastVersion() const { return _lastVersion; }

private:
    void Replace(const TrophiesRewards& record);

    std::int32_t _lastVersion = -1;
};

}  // namespace Model
