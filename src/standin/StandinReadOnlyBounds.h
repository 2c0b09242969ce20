#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "standin/StandinRules.h"

namespace Standin {

class StandinDatabase;

// What the match server's credential may write of a player's read-only records: no more than one
// match's report would make of them. The records are the four a match moves ("playerProgress",
// "trophiesRewards", "battlePass", "calendarEvents"); in each only the counters a report raises may
// change, each by at most what one match grants, and every other member (the claimed rewards, the
// rewarded level, the season, the expiry) stays as stored, or as the fresh record a new day or
// season would start from.
class StandinReadOnlyBounds {
public:
    using Changes = std::map<std::string, std::optional<std::string>>;

    // The keys of `changes` no one match could write over `stored` (each key's stored text, none
    // when absent): a key of no record a match writes, a removal, a text that is not a JSON
    // object, a member other than a counter changed, or a counter that falls or rises past
    // `bounds`. Empty when every change is within them. `dayNowUnix` is the day clock the daily
    // and seasonal records are kept by.
    static std::vector<std::string> KeysPastBounds(const Changes& changes, const Changes& stored,
                                                   StandinDatabase& database, const StandinRules& rules,
                                                   std::int64_t dayNowUnix);
};

}  // namespace Standin
