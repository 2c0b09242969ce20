#pragma once

#include <map>
#include <string>

#include "backend/BackendError.h"
#include "platform/engine/Time.h"
#include "platform/json/JsonRecord.h"

namespace Marvane::DTO {

// A reward record with an expiry: the reward ids already claimed (a key's presence means
// claimed; an absent map reads as empty), a counter of points collected and the end of the
// record's validity. The backend functions keep such records per player.
struct ExpiringRewards : EmptyResult {
    std::map<std::string, bool> ClaimedItems;
    int Count = 0;
    Engine::WallTime Expires{};

    // True when Expires lies before now (UTC).
    bool IsExpired() const { return Expires < Engine::Time::UtcNow(); }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("ClaimedItems", &ExpiringRewards::ClaimedItems),
                               Field("Count", &ExpiringRewards::Count), Field("Expires", &ExpiringRewards::Expires));
    }
};

}  // namespace Marvane::DTO
