#pragma once

#include <cstdint>

#include "standin/StandinCatalog.h"
#include "standin/StandinDailyDeals.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinServer.h"

namespace Standin {

// The backend function PurchaseItem. With "StoreId" "MainStore" the price and currency must be the
// store item's; without a store id only skins and driver suits are sold, at their catalogue price
// in the currency asked for. The balance must cover the price; nothing is sold for nothing (free
// items come from their own claims) but today's unclaimed daily bonus. A deal slot of the personal
// store grants today's actual item of that slot, once a day (StandinDailyDeals). One transaction
// debits, grants the item with its bundle contents and answers {"Items": [the granted instances]}.
class StandinPurchase {
public:
    static constexpr const char MainStore[] = "MainStore";

    // `dayNowUnix`: the day clock the personal store's days go by.
    StandinPurchase(StandinDatabase& database, const StandinCatalog& catalog, const StandinRules& rules,
                    const StandinDailyDeals& deals, std::int64_t dayNowUnix)
        : _database(database), _catalog(catalog), _rules(rules), _deals(deals), _dayNowUnix(dayNowUnix) {}

    Envelope PurchaseItem(const FunctionCall& call);

private:
    StandinDatabase& _database;
    const StandinCatalog& _catalog;
    const StandinRules& _rules;
    const StandinDailyDeals& _deals;
    std::int64_t _dayNowUnix = 0;
};

}  // namespace Standin
