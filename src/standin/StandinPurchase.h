#pragma once

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinServer.h"

namespace Standin {

// The backend function PurchaseItem. With "StoreId" "MainStore" the price and currency must be the
// store item's; without a store id only skins and driver suits are sold, at their catalogue price
// in the currency asked for. The balance must cover the price; nothing is sold for nothing (free
// items come from their own claims). One transaction debits, grants the item with its bundle
// contents and answers {"Items": [the granted instances]}.
class StandinPurchase {
public:
    static constexpr const char MainStore[] = "MainStore";

    StandinPurchase(StandinDatabase& database, const StandinCatalog& catalog) : _database(database), _catalog(catalog) {}

    Envelope PurchaseItem(const FunctionCall& call);

private:
    StandinDatabase& _database;
    const StandinCatalog& _catalog;
};

}  // namespace Standin
