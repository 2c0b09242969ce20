#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "standin/StandinDatabase.h"

namespace Standin {

// The numbers the economy functions decide by: the authored static data (kart records, the perk
// limit, the profanity list) read once at start, and the title data read at each call, so an
// operator's change of the title data counts from the next call on. Each reader falls back to the
// game's own default when its entry is missing or unreadable.
class StandinRules {
public:
    struct KartRecord {
        int unlockLevel = 0;
        int unlockPriceParts = 0;
        bool availableToPurchase = true;
        // "Sport", "Offroad" or "Battle"; empty when the record names none.
        std::string type;
    };

    static constexpr std::int64_t DefaultAssemblePrice = 10000;
    static constexpr std::int64_t DefaultUpgradePrice = 1000;
    static constexpr int DefaultBuyingPerksLimit = 3;
    static constexpr std::int64_t DefaultSoftCurrencyMaxRewardPerDay = 200;

    // The most one match report may grant a player, field by field; a record past any of them is
    // refused alone. Read from backend/matchbounds.json; these defaults stand without it. How
    // each follows from the match rules is written beside its row in docs/backend-api.md.
    struct MatchBounds {
        // Also every statistic that counts trophies (the "Trophies..." quests, "VictoryPoints...").
        std::int64_t trophies = 50000;
        std::int64_t xp = 2000;
        std::int64_t softCurrency = 1000;
        // Points of one calendar event ("BattlePass", "Christmas", "Easter").
        std::int64_t calendarEventPoints = 1000;
        // One quest or achievement counter of events (kills, pickups, purchases, ...).
        std::int64_t statisticCount = 1000;
        // One statistic of damage dealt ("DamageSodaLauncher", "DamageRollerGrill", "DamageMine").
        std::int64_t damageCount = 60000;
        // One statistic of miles driven ("Drive", "DriveHighway", "DriveOffroad").
        std::int64_t milesCount = 50;

        // The bound of one quest or achievement statistic, by its name.
        std::int64_t OfStatistic(const std::string& name) const;
    };

    // Reads staticdata/karts.json, staticdata/perks.json, staticdata/levelprogress.json,
    // backend/matchbounds.json and profanity.txt of the content folder
    // (a missing file leaves the defaults). False with `error` when a file is there but unreadable.
    bool Load(const std::filesystem::path& contentDir, std::string& error);

    // The static record of a kart by its id name; none for an unknown kart.
    const KartRecord* Kart(const std::string& kartId) const;
    int BuyingPerksLimit() const { return _buyingPerksLimit; }
    const MatchBounds& MatchReportBounds() const { return _matchBounds; }
    // Whole lower-case terms of the profanity list.
    const std::set<std::string>& ProfaneWords() const { return _profanity; }
    void SetProfaneWords(std::set<std::string> words) { _profanity = std::move(words); }

    // From the title data (read through `database`):
    std::int64_t AssemblePrice(StandinDatabase& database) const;
    std::int64_t UpgradePrice(StandinDatabase& database) const;
    // Parts a kart of this catalogue rarity needs: "RarityPartsCounts_PROD1", else the kart's static count.
    int PartsToAssemble(StandinDatabase& database, const std::string& rarity, const KartRecord& kart) const;
    std::int64_t SoftCurrencyMaxRewardPerDay(StandinDatabase& database) const;
    // One row of the level table: its 1-based level and the total XP that reaches it.
    struct LevelRow {
        int levelIndex = 1;
        std::int64_t reachXpBorder = 0;
    };
    // The level reached with `xp`: the authored table (staticdata/levelprogress.json) with the
    // borders of "XpTable_PROD1" put in by position, rows past the authored ones appended with
    // their position + 1; level 1 without any table.
    int LevelOfXp(StandinDatabase& database, std::int64_t xp) const;
    // The XP that reaches the last level: no match grants past it.
    std::int64_t LastLevelBorder(StandinDatabase& database) const;
    // The level of `xp` by a table: below the second row's border the first row, above the last
    // the last, otherwise the last row whose border `xp` reaches.
    static int LevelOfXp(const std::vector<LevelRow>& rows, std::int64_t xp);
    // The running season of a season event ("BattlePass", "Christmas", "Easter") by
    // "CalendarEvents_PROD1": its number and when its rewards may last be claimed (Unix seconds).
    struct Season {
        int number = 0;
        std::int64_t claimEndUnix = 0;
        // When the season itself ends; its rewards stay claimable until claimEndUnix.
        std::int64_t endUnix = 0;
        // The event's "eventPassLevelPoints": the points that reach level k + 1, ascending.
        std::vector<std::int64_t> levelPoints;
    };
    std::optional<Season> CurrentSeason(StandinDatabase& database, const std::string& eventType,
                                        std::int64_t nowUnix) const;
    // The kart-parts factor of a crazy-deals event of "CalendarEvents_PROD1" with a run that holds
    // `nowUnix` (start <= now < end); none when no such run holds.
    std::optional<double> CrazyDealsMultiplier(StandinDatabase& database, std::int64_t nowUnix) const;

private:
    std::optional<std::string> TitleEntry(StandinDatabase& database, const std::string& key) const;

    std::map<std::string, KartRecord> _karts;
    std::vector<LevelRow> Levels(StandinDatabase& database) const;

    std::vector<LevelRow> _levels;
    int _buyingPerksLimit = DefaultBuyingPerksLimit;
    MatchBounds _matchBounds;
    std::set<std::string> _profanity;
};

}  // namespace Standin
