#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/BackendEnumerators.h"
#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinRules.h"

namespace Standin {

struct Envelope;
struct FunctionCall;

// The player's start and the day-bound and lasting progress the client reads: the starter set
// (content/backend/starter.json), the daily quest pool (content/backend/quests.json) and the
// achievement levels of the title data
// "AchievementLevels_PROD1". A missing file serves nothing of its kind; a file that is there but
// does not read, or names an item the catalogue or store lacks, stops the start.
class StandinProgress {
public:
    struct DailyQuest {
        std::string objective;
        nlohmann::ordered_json configuration;
    };

    bool Load(const std::filesystem::path& contentDir, const StandinCatalog& catalog, std::string& error);

    // Grants the starter set and wallet once per account (kart, skin and suit items already owned
    // are left out); every later call answers a purchase result with no items.
    Envelope NewPlayerCreated(const FunctionCall& call, const StandinCatalog& catalog, std::int64_t nowUnix) const;
    // Stores the focus flag and its time.
    static Envelope FocusReport(const FunctionCall& call, std::int64_t nowUnix);
    // Keeps the player's push token (a JSON string of at most 4096 characters) as a digest.
    static Envelope SubscribeToNotifications(const FunctionCall& call, std::int64_t nowUnix);
    // Today's quest set with the progress EndMatch counted today, expiring at the next UTC midnight.
    Envelope QuestsProgress(const FunctionCall& call, std::int64_t nowUnix) const;
    // Every objective of the level table with its progress, claimed levels and the level due next.
    static Envelope AchievementsProgress(const FunctionCall& call);
    // Claims a quest of today's set that is complete and not yet claimed: credits its "RewardSC",
    // its "RewardBS" while a battle-pass season runs and its "RewardEaster" while an Easter season
    // runs (seasons by `seasonNowUnix`), all from the pool's configuration, in one transaction.
    // Answers the day's list with the quest claimed.
    Envelope ClaimQuest(const FunctionCall& call, const StandinCatalog& catalog, const StandinRules& rules,
                        std::int64_t dayNowUnix, std::int64_t seasonNowUnix) const;
    // Claims the level due next of an achievement whose progress reaches it: one more claimed
    // level and the level's "RewardHC", in one transaction. Answers the collection after the claim.
    static Envelope ClaimAchievement(const FunctionCall& call, const StandinCatalog& catalog);
    // Adds to a player's lasting achievement count; runs inside the caller's transaction.
    // The crafting achievement of a kart type ("Sport", "Offroad", "Battle"); none for another.
    static std::optional<Marvane::Enumerators::AchievementObjective> CraftAchievement(const std::string& kartType);
    static bool AddAchievementProgress(StandinDatabase& database, const std::string& playerId,
                                       Marvane::Enumerators::AchievementObjective objective, std::int64_t count,
                                       std::string& error);

    // A member of an authored file that lists non-empty texts; true (adding nothing) when absent.
    static bool TextList(const nlohmann::json& object, const char* name, std::vector<std::string>& out);
    // A number fixed by a text (from its digest), so a draw per player and day comes out the same each time.
    static std::uint64_t Seed(const std::string& text);
    // The quests of a player's day: `perDay` consecutive entries of the pool from a start that
    // moves on by `perDay` each day, so two days in a row never share their first quest.
    static std::vector<std::size_t> DailyPick(const std::string& seedText, std::int64_t dayNumber, std::size_t poolSize,
                                              std::size_t perDay);

private:
    // Today's set with its progress and claims, as GetQuestsProgress answers it; none on a storage failure.
    std::optional<nlohmann::ordered_json> DayQuests(StandinDatabase& database, const std::string& playerId,
                                                    std::int64_t nowUnix, std::string& error) const;
    // The indices of today's set in the pool.
    std::vector<std::size_t> DaySet(const std::string& playerId, std::int64_t nowUnix) const;

    bool MakeStarterSquad(const FunctionCall& call, const StandinCatalog& catalog, std::int64_t nowUnix,
                          std::string& err) const;
    std::string _starterCatalog;
    std::vector<std::string> _starterItems;
    std::map<std::string, std::int64_t> _starterWallet;
    std::vector<DailyQuest> _questPool;
    std::size_t _questsPerDay = 0;
};

}  // namespace Standin
