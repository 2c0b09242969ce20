/*
 * Covers two sides of quest progress. On the match server, static functions turn match results,
 * gained trophies and zone entries into additions to the counters in MatchPlayerData, with
 * AddQuestProgress as the single gate. On the client, quest lists arrive from a fetch or a claim,
 * and both go through ApplyQuests, which compares the new list with the mirror before overwriting
 * it and so finds fresh completions. Other code learns of changes through the three events.
 * Asynchronous replies hold a weak reference to _alive and must test it before they touch the
 * service.
 */
#include "progression/QuestManager.h"

#include <exception>
#include <string>

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/MissingParts.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/LeaderboardsItemModel.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectivesController.h"
#include "netschema/WireEnums.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsMatchEnd.h"

namespace Marvane {

namespace {

// OnClaimError compares the backend's message with this text exactly; any other message takes the
// general error path.
constexpr const char kQuestNotActive[] = "QuestNotActive";

std::string ApplyErrorText(const std::string& message) {
    return "<color=red>Get Active Quests Error:</color>\n" + message +
           "\n<color=yellow>(old namings left in database?)</color>";
}

}  // namespace

bool QuestManager::IsServer() { return NetworkManager::IsMatchmakingServer(); }

bool QuestManager::CountsMatchProgress() {
    if (!IsServer()) return false;
    // Without a registered TutorialManager the match counts as a normal one.
    auto* tutorial = OptionalService<TutorialManager>();
    return !(tutorial && tutorial->IsTutorial());
}

void QuestManager::AddQuestProgress(MatchPlayerData* player, Enumerators::QuestObjective objective, int amount) {
    // The gate stands before the null check, so outside a counting match a null player is dropped
    // without an error in the log.
    if (!CountsMatchProgress()) return;
    const std::string name(Enumerators::EnumName(objective));
    if (!player) {
        Engine::Debug::LogError("AddQuestProgress: playerData was null for: " + name);
        return;
    }
    // The amount is added to the counter, and total takes the value after the addition: a counter
    // at 2 with amount 3 logs 5.
    const int total = player->QuestsProgress[objective] += amount;
    Engine::Debug::Log("<color=red>AddQuestProgress: " + name + " for " + player->Name + " -> " + std::to_string(total) +
                       "</color>");
}

// An empty result means no kart, while a kart without a weapon gives PowerupType::None.
// CheckEndMatchQuests needs the difference, because a kart without a weapon still counts its
// miles.
std::optional<QuestManager::KartFacts> QuestManager::FactsOf(const TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr) return std::nullopt;
    return KartFacts{kart->KartType, kart->Weapon != nullptr ? kart->Weapon->Type : PowerupType::None};
}

void QuestManager::CheckEndMatchQuests(MatchPlayerBehaviour* player, const LeaderboardsItemModel* matchResults) {
    if (!IsServer() || player == nullptr) return;
    // The address of the player's own data is passed on, so the counts land on the live record and
    // not on a copy.
    CheckEndMatchQuests(&player->Data(), FactsOf(player->CurrentKart()), matchResults);
}

void QuestManager::CheckEndMatchQuests(MatchPlayerData* player, const std::optional<KartFacts>& kart,
                                       const LeaderboardsItemModel* matchResults) {
    if (!IsServer() || player == nullptr) return;
    if (matchResults == nullptr) {
        Engine::Debug::LogError("CheckEndMatchQuests: no match results for " + player->Name);
        return;
    }
    using Quest = Enumerators::QuestObjective;
    const PlayerStatistics& statistics = player->PlayerStatistics;
    // A defeated player at rank 1 misses this quest but can still earn the weapon quests below,
    // which look at the rank alone. An undefeated winner holding the soda launcher earns both.
    if (matchResults->rank == 1 && !statistics.isDefeated) AddQuestProgress(player, Quest::WinAndTakeFirstPlace, 1);
    if (kart) {
        if (matchResults->rank <= 3) {
            if (kart->weapon == PowerupType::RollerGrillArtillery)
                AddQuestProgress(player, Quest::WinRollerGrill, 1);
            else if (kart->weapon == PowerupType::SodaLauncher)
                AddQuestProgress(player, Quest::WinSodaLauncher, 1);
        }
        // Each part is rounded on its own before the sum (the summary's total is built so).
        const KartStatisticsSummary miles = player->GetKartStatisticsSummary();
        // These raw metres feed only the log line; the counters below take the miles from the
        // summary.
        double road = 0, offroad = 0;
        // The loop variable hides the outer statistics inside the loop only; the victory points
        // further down read the player's PlayerStatistics again.
        for (const auto* statistics : player->KartStatistics)
            if (statistics != nullptr) {
                road += statistics->MetersDrivenHighway;
                offroad += statistics->MetersDrivenOffroad;
            }
        Engine::Debug::Log("CheckEndMatchQuests: " + player->Name + " drove " + std::to_string(road) + " m on the road and " +
                           std::to_string(offroad) + " m off-road");
        // With 2 highway miles and 3 off-road miles, Drive grows by 5, DriveHighway by 2 and
        // DriveOffroad by 3.
        AddQuestProgress(player, Quest::Drive, miles.milesDrivenHighway + miles.milesDrivenOffroad);
        AddQuestProgress(player, Quest::DriveHighway, miles.milesDrivenHighway);
        AddQuestProgress(player, Quest::DriveOffroad, miles.milesDrivenOffroad);
    }
    // Stands outside the kart block, so a player without a kart still gets the victory points.
    // Both objectives receive the same amount.
    AddQuestProgress(player, Quest::VictoryPointsPerMatch, statistics.victoryPoints);
    AddQuestProgress(player, Quest::VictoryPoints, statistics.victoryPoints);
}

void QuestManager::AddTrophiesProgress(MatchPlayerBehaviour* player, int trophiesGained) {
    if (!IsServer() || player == nullptr) return;
    AddTrophiesProgress(&player->Data(), FactsOf(player->CurrentKart()), trophiesGained);
}

void QuestManager::AddTrophiesProgress(MatchPlayerData* player, const std::optional<KartFacts>& kart, int trophiesGained) {
    if (!IsServer() || player == nullptr || !kart) return;
    using Quest = Enumerators::QuestObjective;
    // Each listed kart type has an objective of its own. A new kart type falls into the default
    // and counts nothing until it gets a case here.
    switch (kart->type) {
        case Enumerators::KartTypeId::Sport: AddQuestProgress(player, Quest::TrophiesSportKart, trophiesGained); break;
        case Enumerators::KartTypeId::Offroad: AddQuestProgress(player, Quest::TrophiesOffroadKart, trophiesGained); break;
        case Enumerators::KartTypeId::Battle: AddQuestProgress(player, Quest::TrophiesBattleKart, trophiesGained); break;
        default: break;
    }
}

// Collects the live match state into plain entrants and a zone, then leaves the decision to the
// other overload. Without a match, the player list is empty and the zone is null, yet a reset
// still forgets the credited player.
void QuestManager::CheckFirstInTrophyZone(bool reset, GameplayManager* gameplay) {
    if (!IsServer()) return;
    if (gameplay == nullptr) gameplay = OptionalService<GameplayManager>();
    PlayersRegistry* registry = gameplay != nullptr ? gameplay->PlayersRegistry() : nullptr;
    std::vector<ZoneEntrant> players;
    if (registry != nullptr)
        for (const auto& ref : registry->Players()) {
            MatchPlayerBehaviour* player = ref.Get();
            if (player == nullptr) continue;
            ZoneEntrant entrant{&player->Data(), std::nullopt};
            // A player without a kart stays in the list with no position, so that a reset clears
            // its flag too.
            if (const auto* kart = player->CurrentKart()) entrant.kartPosition = kart->transform()->position();
            players.push_back(entrant);
        }
    const ObjectivesController* objectives = gameplay != nullptr ? gameplay->ObjectivesController() : nullptr;
    const Objective* current = objectives != nullptr ? objectives->CurrentObjective() : nullptr;
    CheckFirstInTrophyZone(reset, players, current != nullptr ? current->zone.Get() : nullptr);
}

void QuestManager::CheckFirstInTrophyZone(bool reset, const std::vector<ZoneEntrant>& players, const ObjectiveZone* zone) {
    if (!IsServer()) return;
    if (reset) {
        // Forgetting the credited player is what opens the next zone for a new winner; without a
        // reset the check below returns at once.
        _firstInZone = nullptr;
        for (const ZoneEntrant& player : players)
            if (player.data != nullptr) player.data->PlayerStatistics.isFirstReachedTrophyZone = false;
        return;
    }
    // Once somebody is credited, later calls change no flags until the next reset.
    if (_firstInZone != nullptr || zone == nullptr) return;
    for (const ZoneEntrant& player : players) {
        if (player.data == nullptr || !player.kartPosition) continue;
        const bool inside = zone->ContainsPoint(*player.kartPosition);
        // The flag is written for each player with a kart that the walk reaches, and the walk ends
        // at the first one inside. With A outside, B inside and C inside, A gets false, B gets
        // true and C is left as it was.
        player.data->PlayerStatistics.isFirstReachedTrophyZone = inside;
        if (!inside) continue;
        _firstInZone = player.data;
        // In the tutorial this adds nothing to the counter, but the flag and the credited player
        // are set all the same.
        AddQuestProgress(player.data, Enumerators::QuestObjective::GetToZoneFirst, 1);
        return;
    }
}

QuestManager::QuestManager() : _questsExpirationDate(Engine::Time::UtcNow()) {}

// The cooldown's delayed action captures this without checking _alive, so it has to be killed
// before the object goes away.
QuestManager::~QuestManager() { StopCooldown(); }

void QuestManager::Init() {
    BuildMirror();
    // The analytics pointer is both captured by the handlers and passed as their owner, the key by
    // which Dispose removes them. Without an analytics service no handler is added.
    if (auto* analytics = OptionalService<AnalyticsManager>()) {
        OnQuestCompleted.Subscribe([analytics](Enumerators::QuestObjective quest) { analytics->DailyQuestCompleted(quest); },
                                   analytics);
        OnQuestRewardsClaimed.Subscribe(
            [analytics](Enumerators::QuestObjective quest, const DTO::QuestProgress& progress, QuestManager*) {
                analytics->DailyQuestClaimed(quest, progress);
            },
            analytics);
        // The claimed quest's battle stars and Easter eggs.
        OnQuestRewardsClaimed.Subscribe(
            [analytics](Enumerators::QuestObjective quest, const DTO::QuestProgress& progress, QuestManager* quests) {
                AnalyticsMatchEnd::OnQuestRewardsClaimedHandler(*analytics, quest, progress, quests);
            },
            analytics);
    }
}

void QuestManager::Dispose() {
    StopCooldown();
    if (auto* analytics = OptionalService<AnalyticsManager>()) {
        OnQuestCompleted.UnsubscribeOwner(analytics);
        OnQuestRewardsClaimed.UnsubscribeOwner(analytics);
    }
}

bool QuestManager::IsCompleted(const DTO::QuestProgress& quest) {
    // Progress 5 of 5 or 7 of 5 is complete. The test for a positive target keeps blank entries
    // out, since 0 of 0 would otherwise pass the comparison.
    return quest.Configuration.MaxProgress > 0 && quest.Progress >= quest.Configuration.MaxProgress;
}

std::string QuestManager::DescribeError(const BackendError& error) {
    std::string details;
    if (error.ErrorDetails) {
        for (const auto& [key, messages] : *error.ErrorDetails) {
            std::string joined;
            // The separator goes in only once joined has text, so the messages x and y under key a
            // come out as "a => x, y".
            for (const auto& message : messages) joined += (joined.empty() ? "" : ", ") + message;
            details += key + " => " + joined;
        }
    }
    return error.ErrorMessage + ", type: " + std::to_string(error.Error) + ", code: " + std::to_string(error.HttpCode) +
           ", status: " + error.HttpStatus + ", details: " + details;
}

void QuestManager::GetClientActiveQuests(std::function<void()> onSuccess, std::function<void()> onError, bool force) {
    if (!BackendSession::IsSignedIn()) {
        // With nobody signed in there is no reply to wait for, so code that polls QuestsFetched
        // can go on.
        _questsFetched = true;
        return;
    }
    if (_fetchCooldown && !force) return;

    // A forced fetch can come while a cooldown runs. If the old one lived on, it would clear the
    // new handle too early: forced after 4 seconds, the new window would end after 6 instead of
    // 10.
    StopCooldown();
    _fetchCooldown = Utilities::DoActionDelayed([this] { _fetchCooldown = nullptr; }, FETCH_COOLDOWN);
    // Makes HasUnclaimedQuests answer false until the reply is in, so it does not judge by the old
    // state meanwhile.
    _questsFetched = false;
    // The service holds the only strong reference, so this expires when it is destroyed.
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, onSuccess, onError] {
        BackendDirectAPI::GetQuestsProgress(
            [this, alive, onSuccess, onError](const DTO::QuestProgressList& list) {
                if (alive.expired()) return;
                // Set before the list is applied, so a list that fails to apply still counts as an
                // attempt.
                _triedToLoadQuests = true;
                Engine::Debug::Log("GetClientActiveQuests: " + JsonRecords::Write(list).dump());
                _questsFetched = true;
                try {
                    // Set before ApplyQuests, so handlers of OnQuestCompleted already find the new
                    // active list. The expiry follows only after the list was applied without an
                    // exception.
                    _activeQuests = list.Collection;
                    ApplyQuests(list.Collection);
                    _questsExpirationDate = list.Expires;
                    OnQuestsFetched.Raise(_activeQuests);
                } catch (const std::exception& failure) {
                    // An empty list and a blank entry per objective, so later lists and the
                    // unclaimed check find every objective again.
                    StopCooldown();
                    _activeQuests.clear();
                    BuildMirror();
                    Engine::Debug::LogError(ApplyErrorText(failure.what()));
                    if (onError) onError();
                    return;
                }
                // Outside the try, so an exception from the caller's callback is not mistaken for
                // a bad list and does not wipe the quests.
                if (onSuccess) onSuccess();
            },
            [this, alive, onError](const BackendError& error) {
                if (alive.expired()) return;
                // A failed fetch gives up its cooldown, so the next unforced call can retry at
                // once.
                StopCooldown();
                GetError(error);
                if (onError) onError();
            });
    });
}

void QuestManager::ClaimQuestRewards(Enumerators::QuestObjective quest, std::function<void(const std::string&)> onError) {
    if (_claimQuestInProgress) {
        Engine::Debug::LogWarning("ClaimQuestRewards: the claim of " + std::string(Enumerators::EnumName(*_claimQuestInProgress)) +
                                  " is still waiting; " + std::string(Enumerators::EnumName(quest)) + " ignored");
        return;
    }
    // Set before the request starts, so a second call is ignored from this moment on. Both reply
    // handlers clear it, and without that no further claim could be made.
    _claimQuestInProgress = quest;
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, quest, onError] {
        BackendDirectAPI::ClaimQuest(
            DTO::ClaimQuestRequest(quest),
            [this, alive, quest](const DTO::QuestProgressList& list) {
                if (!alive.expired()) OnClaimReply(quest, list);
            },
            [this, alive, onError](const BackendError& error) {
                if (!alive.expired()) OnClaimError(error, onError);
            });
    });
}

void QuestManager::OnClaimReply(Enumerators::QuestObjective quest, const DTO::QuestProgressList& list) {
    Engine::Debug::Log("ClaimQuestRewards: " + JsonRecords::Write(list).dump());
    // Cleared before any event is raised, so handlers see no claim in progress and may start
    // another.
    _claimQuestInProgress.reset();
    try {
        _activeQuests = list.Collection;
        ApplyQuests(list.Collection);
        // Only a reply that shows the quest claimed pays; the amount is the backend's.
        auto claimed = list.Collection.find(quest);
        if (claimed != list.Collection.end() && claimed->second.Claimed) {
            const DTO::QuestProgress progress = claimed->second;
            // Raised before the currency is credited, so handlers run ahead of
            // AddCurrencyUserCommand. Without a current user the event still goes out, but nothing
            // is added locally.
            OnQuestRewardsClaimed.Raise(quest, progress, this);
            auto* data = OptionalService<DataManager>();
            if (::Model::User* user = data ? data->CurrentUser() : nullptr) {
                ::Model::Commands::UserCommands::AddCurrencyUserCommand(
                    *user, Enumerators::GameResourceId::SoftCurrency, progress.Configuration.RewardSC,
                    std::string(Enumerators::EnumName(quest)), Enumerators::AnalyticsSource::QuestClaimed)
                    .Execute();
            }
        }
        OnQuestsFetched.Raise(_activeQuests);
        if (auto* data = OptionalService<DataManager>()) data->UpdateUserData();
    } catch (const std::exception& failure) {
        Engine::Debug::LogError(ApplyErrorText(failure.what()));
    }
}

void QuestManager::OnClaimError(const BackendError& error, const std::function<void(const std::string&)>& onError) {
    // Cleared first, so onError may claim again straight away.
    _claimQuestInProgress.reset();
    if (onError) onError(error.ErrorMessage);
    if (error.ErrorMessage == kQuestNotActive) {
        // The day's set has moved on: the new one replaces it, whatever the fetch's outcome.
        auto announce = [this, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired()) OnQuestsFetched.Raise(_activeQuests);
        };
        // Forced, because a recent fetch would otherwise make the cooldown swallow this one. A
        // failed fetch does not raise OnQuestsFetched itself, so announce serves as the error
        // callback too. This path skips GetError, as an outdated quest set says nothing about the
        // session.
        GetClientActiveQuests(announce, announce, true);
        return;
    }
    GetError(error);
    // The list is unchanged, but listeners can now refresh with the claim no longer pending.
    OnQuestsFetched.Raise(_activeQuests);
}

bool QuestManager::HasUnclaimedQuests() const {
    if (!_questsFetched) return false;
    for (const auto& [objective, quest] : _userProgress)
        if (IsCompleted(quest) && !quest.Claimed) return true;
    return false;
}

void QuestManager::Reset() {
    _triedToLoadQuests = false;
    // Lets the next sign-in fetch at once instead of waiting out the previous user's cooldown.
    StopCooldown();
    BuildMirror();
}

// The first list after start or Reset finds blank entries, so it announces no completion; a quest
// that was already complete is not announced again.
void QuestManager::ApplyQuests(const QuestMap& quests) {
    // Only objectives in the list are touched; the others keep their last state.
    for (const auto& [objective, quest] : quests) {
        DTO::QuestProgress& mirror = _userProgress[objective];
        bool known = mirror.Configuration.MaxProgress > 0;
        // Must run before the overwrite, which would erase the old state it compares with. From 3
        // of 5 to 5 of 5 raises the event; a second list with 5 of 5 does not. Handlers still see
        // the old entry in UserProgress, and they must not rebuild the mirror, since clearing the
        // map would invalidate the reference held here.
        if (known && !IsCompleted(mirror) && IsCompleted(quest)) OnQuestCompleted.Raise(objective);
        mirror = quest;
    }
}

void QuestManager::BuildMirror() {
    _userProgress.clear();
    for (const auto& entry : Enumerators::EnumValues<Enumerators::QuestObjective>())
        _userProgress.emplace(entry.value, DTO::QuestProgress{});
}

// Marks the attempt so the loading screen never waits for ever on a failing backend.
void QuestManager::GetError(const BackendError& error) {
    _triedToLoadQuests = true;
    Engine::Debug::LogError(DescribeError(error));
    // Each backend error that gets here is also checked for a lost session, provided the app model
    // exists.
    if (auto* root = Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
}

// Also called when no cooldown is running, for instance by the very first fetch.
void QuestManager::StopCooldown() { _fetchCooldown = Utilities::KillSequence(_fetchCooldown); }

}  // namespace Marvane
