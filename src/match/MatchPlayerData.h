#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/BackendEnumerators.h"
#include "backend/model/CustomizationSettingsContainer.h"
#include "match/KartStatistics.h"
#include "match/PlayerStatistics.h"

namespace Marvane {

// The per-match record of one participant (human or bot) that the match rules, statistics,
// leaderboard, rewards and interface read. One per match player entity; other code also makes
// stand-alone records (a disconnected player, a leaderboard row read from the wire).
class MatchPlayerData {
public:
    MatchPlayerData();

    // Display name.
    std::string Name;
    // The client's backend session ticket: host only, and only for a verified player. Secret:
    // kept in memory for acting on the player's behalf, never logged or sent on.
    std::string BackendClientSessionTicket;
    // The participant's backend player id.
    std::string BackendId;
    // Index in the players registry, 0..19.
    int PlayerId = 0;
    // The player's leaderboard continent code (host only).
    int ContinentCode = 0;
    // The participant is this peer's own player.
    bool IsMyPlayer = false;
    // One entry per kart the participant drove in this match, in the order first bound; each
    // kart's statistics once: the kart's own while it lives, then the record's copy of them
    // (RetireKartStatistics), so the record can be read after the match scene freed its karts.
    std::vector<Marvane::KartStatistics*> KartStatistics;
    Marvane::PlayerStatistics PlayerStatistics;
    ::Model::SelectedCustomizationSettings SelectedCustomization;
    // Match progress per objective; every objective is present from construction, with 0.
    std::map<Enumerators::QuestObjective, int> QuestsProgress;
    std::map<Enumerators::AchievementObjective, int> AchievementsProgress;
    // The perks bought for the player's kart in this match.
    std::set<Enumerators::Perk> KartPerks;

    // Adds the kart's statistics unless they are listed already.
    void AddKartStatistics(Marvane::KartStatistics* statistics);
    // The kart that owns these statistics goes now: the record lists a copy of its figures,
    // which it keeps (and shares with its own copies), in their place.
    void RetireKartStatistics(const Marvane::KartStatistics* gone);
    KartStatisticsSummary GetKartStatisticsSummary() const;

private:
    std::vector<std::shared_ptr<Marvane::KartStatistics>> _retiredKartStatistics;
};

}  // namespace Marvane
