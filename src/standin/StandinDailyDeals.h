#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinRules.h"

namespace Standin {

struct Envelope;
struct FunctionCall;
struct PurchaseRequest;

// The personal store of the day (content/backend/dailydeals.json): the fixed slots and a share of
// the rotating ones, per player and UTC day. Each slot offers one actual item: the bonus slot
// "DailyBonus" one of the bonus items, every other slot the parts item of a kart drawn among the
// karts of the slot's rarity. A day's offer is stored the first time it is asked for, so it stays
// the same all day whatever happens to the files, and each slot is sold once that day.
class StandinDailyDeals {
public:
    static constexpr const char BonusSlot[] = "DailyBonus";
    // Refusals of a deal purchase (error 1100).
    static constexpr const char DealNotOffered[] = "DealNotOffered";
    static constexpr const char DealAlreadyClaimed[] = "DealAlreadyClaimed";

    // One slot of a day's offer.
    struct Slot {
        std::string actualItem;
        bool claimed = false;
    };
    using Offer = std::map<std::string, Slot>;

    // A missing file serves no deals; a file that does not read, names a slot the store does not
    // sell or a bonus item the catalogue lacks stops the start.
    bool Load(const std::filesystem::path& contentDir, const StandinCatalog& catalog, std::string& error);

    // Whether the store item is one of the deal slots (offered today or not).
    bool IsDealSlot(const std::string& catalogVersion, const std::string& storeId, const std::string& itemId) const;

    // The player's offer of the day that `nowUnix` falls in: the stored one, else a new one,
    // stored. Runs inside the caller's transaction.
    std::optional<Offer> TodayOffer(StandinDatabase& database, const std::string& playerId, std::int64_t nowUnix,
                                    std::string& error) const;

    // GetPersonalizedStoreItems: today's offer with the slots bought today in "ClaimedItems".
    Envelope PersonalizedStore(const FunctionCall& call, std::int64_t dayNowUnix) const;

    // Buys a deal slot of today's offer, inside the caller's transaction, after the debit: grants
    // the slot's actual item (the bonus item with its bundle; for a parts deal the slot's part count
    // of the drawn kart, times a running crazy-deals factor), marks the slot claimed and lists what
    // was granted. Sets `refusal` (and answers true) when the slot is not on today's offer or was
    // bought today.
    bool BuyDeal(StandinDatabase& database, const StandinRules& rules, const std::string& playerId,
                 const PurchaseRequest& request, std::int64_t dayNowUnix, std::int64_t seasonNowUnix,
                 nlohmann::ordered_json& listed, std::optional<std::string>& refusal, std::string& error) const;

    // The parts a deal grants: the part count of its bundle, times the crazy-deals factor cut to
    // a whole number when one of at least 1 runs.
    static int DealPartsCount(int bundleCount, std::optional<double> crazyDealsMultiplier);

private:
    Offer DrawOffer(const std::string& playerId, std::int64_t dayNumber) const;
    // The parts item of a kart of the slot's rarity (store custom data "kartRarity"); the slot's
    // own bundled part when no kart of that rarity has parts.
    std::string DrawPart(const std::string& slot, const std::string& seedText) const;

    const StandinCatalog* _catalog = nullptr;
    std::string _catalogVersion = "PROD1";
    std::string _storeId = "MainStore";
    std::vector<std::string> _fixed;
    std::vector<std::string> _rotating;
    std::size_t _rotatingPerDay = 0;
    std::vector<std::string> _bonusItems;
};

}  // namespace Standin
