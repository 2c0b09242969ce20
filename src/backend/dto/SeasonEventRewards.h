#pragma once

#include <stdexcept>

#include "backend/dto/CalendarEvent.h"
#include "backend/dto/ExpiringRewards.h"

namespace Marvane::DTO {

// A player's progress record in one season event: points, claimed rewards, expiry and season.
struct SeasonEventRewards : ExpiringRewards {
    int SeasonNumber = 0;

    // Expired for `event`: Expires lies before now, or the record belongs to another season than
    // the event's current one.
    bool IsExpired(const SeasonEvent& event) const {
        return ExpiringRewards::IsExpired() || SeasonNumber != event.GetCurrentSeasonNumber();
    }
    // A season record is only ever judged against its event.
    bool IsExpired() const { throw std::logic_error("Do not call this method"); }

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = SeasonEventRewards;
        return std::make_tuple(Field("ClaimedItems", &T::ClaimedItems), Field("Count", &T::Count),
                               Field("Expires", &T::Expires), Field("SeasonNumber", &T::SeasonNumber));
    }
};

// The battle-pass record: a season record plus whether the star pass of its season is owned.
struct BattlePassRewards : SeasonEventRewards {
    bool starPassPurchased = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = BattlePassRewards;
        return std::make_tuple(Field("ClaimedItems", &T::ClaimedItems), Field("Count", &T::Count),
                               Field("Expires", &T::Expires), Field("SeasonNumber", &T::SeasonNumber),
                               Field("starPassPurchased", &T::starPassPurchased));
    }
};

}  // namespace Marvane::DTO
