/*
 * Counts achievement progress during a match on the server, and on the client keeps a mirror of
 * the backend's progress. Init builds blank entries from the static descriptions; fetch and claim
 * replies both fill them through ApplyProgress, and title data then prunes them and refreshes
 * their level configuration. Listeners hear of changes through OnFetched, OnAchievementCompleted
 * and OnRewardsClaimed. Backend replies arrive later, so their handlers hold a weak pointer to
 * _alive and do nothing once the manager is gone.
 */
#include "progression/AchievementManager.h"

#include <exception>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/Constants.h"
#include "backend/EnumDictionary.h"
#include "backend/TitleDataManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "match/LeaderboardsItemModel.h"
#include "match/MatchPlayerData.h"
#include "app/DataManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "progression/QuestManager.h"

namespace Marvane {

namespace {

// Null until static data is loaded; callers have to cope with that.
const ::Model::StaticDatas::AchievementsDescriptions* Descriptions() {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data ? &data->AchievementsDescriptions() : nullptr;
}

}  // namespace

bool AchievementManager::IsServer() { return NetworkManager::IsMatchmakingServer(); }

void AchievementManager::AddAchievementProgress(MatchPlayerData* player, Enumerators::AchievementObjective objective,
                                                int amount) {
    if (!QuestManager::CountsMatchProgress()) return;
    const std::string name(Enumerators::EnumName(objective));
    if (!player) {
        Engine::Debug::LogError("AddAchievementProgress: playerData was null for: " + name);
        return;
    }
    const int total = player->AchievementsProgress[objective] += amount;
    Engine::Debug::Log("<color=gray>AddAchievementProgress: " + name + " for " + player->Name + " -> " +
                       std::to_string(total) + "</color>");
}

void AchievementManager::CheckEndMatchAchievements(MatchPlayerBehaviour* player, const LeaderboardsItemModel* matchResults) {
    if (!IsServer() || player == nullptr) return;
    CheckEndMatchAchievements(&player->Data(), matchResults);
}

void AchievementManager::CheckEndMatchAchievements(MatchPlayerData* player, const LeaderboardsItemModel* matchResults) {
    if (!IsServer() || player == nullptr) return;
    if (matchResults == nullptr) {
        Engine::Debug::LogError("CheckEndMatchAchievements: no match results for " + player->Name);
        return;
    }
    using Achievement = Enumerators::AchievementObjective;
    // Ranks count from 1, so a rank of 0 earns nothing; ranks 1, 2 and 3 all add one to the same
    // counter.
    if (matchResults->rank >= 1 && matchResults->rank <= 3 && !player->PlayerStatistics.isDefeated)
        AddAchievementProgress(player, Achievement::WinAndTakeFirstPlace, 1);
    const KartStatisticsSummary miles = player->GetKartStatisticsSummary();
    AddAchievementProgress(player, Achievement::DriveHighway, miles.milesDrivenHighway);
    AddAchievementProgress(player, Achievement::DriveOffroad, miles.milesDrivenOffroad);
}

AchievementManager::AchievementManager() = default;

// The cooldown timer's action captures this, so it must not outlive the manager.
AchievementManager::~AchievementManager() { StopCooldown(); }

// Both services are optional; without one, its subscription is skipped and the mirror is still
// built.
void AchievementManager::Init() {
    _authentication = OptionalService<UserAuthenticationManager>();
    if (_authentication) _logoutToken = _authentication->OnLogout.Subscribe([this] { OnLogout(); }, this);
    _titleDataManager = OptionalService<TitleDataManager>();
    if (_titleDataManager)
        _titleDataToken =
            _titleDataManager->OnGetTitleData.Subscribe([this](const TitleDataMap* data) { OnGetTitleData(data); }, this);
    BuildMirror();
}

// The pointers are cleared after unsubscribing, so a second call finds nothing left to
// unsubscribe.
void AchievementManager::Dispose() {
    if (_authentication) _authentication->OnLogout.Unsubscribe(_logoutToken);
    _logoutToken = 0;
    _authentication = nullptr;
    if (_titleDataManager) _titleDataManager->OnGetTitleData.Unsubscribe(_titleDataToken);
    _titleDataToken = 0;
    _titleDataManager = nullptr;
    StopCooldown();
}

// The target must be above 0, or a blank entry with progress 0 of 0 would count as complete. With
// a target of 10, progress 9 is not complete and 10 is.
bool AchievementManager::IsCompleted(const DTO::AchievementProgress& progress) {
    return progress.Configuration.MaxProgress > 0 && progress.Progress >= progress.Configuration.MaxProgress;
}

void AchievementManager::GetAchievements(std::function<void()> onSuccess, std::function<void()> onError) {
    if (NetworkManager::IsMatchmakingServer()) {
        _fetched = true;
        return;
    }
    // The handle doubles as the cooldown flag: while it is set, a fetch is dropped.
    if (_fetchCooldown) return;
    if (!BackendSession::IsSignedIn()) {
        Engine::Debug::LogWarning("Client isn't logged in!!!");
        return;
    }

    // Starts before the request goes out, so calls made while it waits are dropped too. When the
    // time is up the action only clears the handle, which lets the next fetch through.
    _fetchCooldown = Utilities::DoActionDelayed([this] { _fetchCooldown = nullptr; }, FETCH_COOLDOWN);
    _fetched = false;
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, onSuccess, onError] {
        BackendDirectAPI::GetAchievementsProgress(
            [this, alive, onSuccess, onError](const DTO::AchievementProgressList& list) {
                if (alive.expired()) return;
                // The player may have signed out while the request was under way; the reply is
                // then dropped without calling either callback.
                if (!BackendSession::IsSignedIn()) {
                    Engine::Debug::LogWarning("Can't update achievements for clients who are not logged in!!!");
                    return;
                }
                _triedToLoad = true;
                Engine::Debug::Log("--- GetAchievements: " + JsonRecords::Write(list).dump());
                // Set before the list is applied, so handlers of the events raised below already
                // see Fetched() as true. It stays true even if applying the list throws.
                _fetched = true;
                try {
                    ApplyProgress(list.Collection);
                    OnFetched.Raise(_userProgress);
                } catch (const std::exception& failure) {
                    // A failed fetch ends the cooldown at once, so a retry need not wait out the
                    // remaining seconds.
                    StopCooldown();
                    Engine::Debug::LogError(std::string("<color=red>Get Achievements Error:</color>\n") + failure.what() +
                                            "\n<color=yellow>Stack:</color>");
                    if (onError) onError();
                    return;
                }
                if (onSuccess) onSuccess();
            },
            [this, alive, onError](const BackendError& error) {
                if (alive.expired()) return;
                // Unlike a handled reply, this leaves _fetched false and does not raise OnFetched;
                // only onError tells the caller.
                StopCooldown();
                _triedToLoad = true;
                Engine::Debug::LogError(QuestManager::DescribeError(error));
                if (auto* root = Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
                if (onError) onError();
            });
    });
}

void AchievementManager::ClaimAchievementRewards(Enumerators::AchievementObjective objective,
                                                 std::function<void(const std::string&)> onError) {
    if (_claimAchievementInProgress) {
        Engine::Debug::LogWarning("ClaimAchievementRewards: the claim of " +
                                  std::string(Enumerators::EnumName(*_claimAchievementInProgress)) + " is still waiting; " +
                                  std::string(Enumerators::EnumName(objective)) + " ignored");
        return;
    }
    // Set before the token check, so a second claim is refused from here on. Both reply handlers
    // clear it.
    _claimAchievementInProgress = objective;
    // The level just claimed pays, even when the reply already carries the next one.
    std::optional<DTO::AchievementProgress> before;
    // A copy, not a reference, because ApplyProgress overwrites the mirror entry before the reward
    // is paid. It stays empty when the mirror has no such objective, and then nothing is paid.
    if (auto found = _userProgress.find(objective); found != _userProgress.end()) before = found->second.progress;
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, objective, before, onError] {
        BackendDirectAPI::ClaimAchievement(
            DTO::ClaimAchievementRequest(objective),
            [this, alive, objective, before](const DTO::AchievementProgressList& list) {
                if (!alive.expired()) OnClaimReply(objective, before, list);
            },
            [this, alive, onError](const BackendError& error) {
                if (alive.expired()) return;
                // Cleared before onError and OnFetched run, so listeners that ask for the waiting
                // claim find none.
                _claimAchievementInProgress.reset();
                if (onError) onError(error.ErrorMessage);
                _triedToLoad = true;
                Engine::Debug::LogError(QuestManager::DescribeError(error));
                if (auto* root = Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
                // Raised although the mirror has not changed, so that listeners refresh after a
                // failed claim as well.
                OnFetched.Raise(_userProgress);
            });
    });
}

// Stores the reply, then pays the reward from the progress held before the claim, then tells the
// listeners. An exception on the way is logged and skips whatever steps remain.
void AchievementManager::OnClaimReply(Enumerators::AchievementObjective objective,
                                      const std::optional<DTO::AchievementProgress>& before,
                                      const DTO::AchievementProgressList& list) {
    Engine::Debug::Log("-- ClaimAchievementRewards: " + JsonRecords::Write(list).dump());
    _claimAchievementInProgress.reset();
    try {
        ApplyProgress(list.Collection);
        // A reply that does not show one more level claimed pays nothing.
        auto claimed = list.Collection.find(objective);
        // With claimed level 1 before, a reply showing 2 pays the reward configured in before; a
        // reply still showing 1 pays nothing, yet OnFetched is raised below.
        if (before && claimed != list.Collection.end() && claimed->second.ClaimedLevel > before->ClaimedLevel) {
            OnRewardsClaimed.Raise(objective, *before);
            auto* data = OptionalService<DataManager>();
            // Without a current user the claim is still announced, but no currency is added.
            if (::Model::User* user = data ? data->CurrentUser() : nullptr) {
                ::Model::Commands::UserCommands::AddCurrencyUserCommand(
                    *user, Enumerators::GameResourceId::HardCurrency, before->Configuration.RewardHC,
                    std::string(Enumerators::EnumName(objective)), Enumerators::AnalyticsSource::AchievementClaimed)
                    .Execute();
            }
        }
        OnFetched.Raise(_userProgress);
        if (auto* data = OptionalService<DataManager>()) data->UpdateUserData();
    } catch (const std::exception& failure) {
        Engine::Debug::LogError(std::string("<color=red>ClaimAchievementRewards Error:</color>\n") + failure.what());
    }
}

// An entry with 3 levels that is complete at claimed level 2 counts; at claimed level 3 nothing is
// left to claim.
bool AchievementManager::HasUnclaimedAchievements() const {
    if (!_fetched) return false;
    for (const auto& [objective, entry] : _userProgress)
        if (IsCompleted(entry.progress) && entry.progress.ClaimedLevel < entry.description.levels) return true;
    return false;
}

// Changes only entries the mirror already has: objectives missing from the table are removed, and
// those only the table knows are not added. Missing or unreadable text leaves the mirror as it
// was.
void AchievementManager::OnGetTitleData(const TitleDataMap* titleData) {
    if (!titleData) {
        Engine::Debug::LogError("Title data is null");
        return;
    }
    auto text = titleData->find(Constants::TITLEDATA_ACHIEVEMENTS);
    if (text == titleData->end()) return;
    std::map<Enumerators::AchievementObjective, std::vector<DTO::AchievementConfiguration>> table;
    std::string error;
    if (!EnumDictionary::DeserializeObject(text->second, table, error)) {
        Engine::Debug::LogError(std::string(Constants::TITLEDATA_ACHIEVEMENTS) + " does not read: " + error);
        return;
    }
    for (auto entry = _userProgress.begin(); entry != _userProgress.end();) {
        // erase returns the iterator after the removed entry, so the loop advances in either case.
        entry = table.count(entry->first) ? std::next(entry) : _userProgress.erase(entry);
    }
    for (const auto& [objective, levels] : table) {
        auto found = _userProgress.find(objective);
        if (found == _userProgress.end()) continue;
        DTO::AchievementProgress& progress = found->second.progress;
        // With every level claimed the configuration stays as it is.
        if (progress.ClaimedLevel >= 0 && progress.ClaimedLevel < static_cast<int>(levels.size()))
            progress.Configuration = levels[static_cast<std::size_t>(progress.ClaimedLevel)];
    }
}

// Leaves _fetched alone; OnLogout clears that itself.
void AchievementManager::Reset() {
    Engine::Debug::Log("Achievements reset");
    _triedToLoad = false;
    StopCooldown();
    BuildMirror();
}

// Objectives the editor does not describe have no entry and are ignored. The completion notice is
// held back when the previous progress was already complete at the same claimed level, so only a
// level newly reached is announced.
void AchievementManager::ApplyProgress(
    const std::map<Enumerators::AchievementObjective, DTO::AchievementProgress>& list) {
    const auto* descriptions = Descriptions();
    for (const auto& [objective, progress] : list) {
        auto found = _userProgress.find(objective);
        if (found == _userProgress.end()) continue;
        AchievementProgressDetailed& entry = found->second;
        // A reference into the mirror, so everything that compares old with new has to come before
        // the assignment to entry.progress below.
        const DTO::AchievementProgress& previous = entry.progress;
        // An entry still blank has target 0, so the first fill after BuildMirror announces
        // nothing, even for achievements completed long ago.
        if (previous.Configuration.MaxProgress > 0 && IsCompleted(progress)) {
            // Going from 7 to 10 of 10 is announced, and a later list with the same 10 of 10 is
            // not. If a claim raises the level from 1 to 2 and the new target is already met, that
            // is announced too.
            bool suppressed = IsCompleted(previous) && previous.ClaimedLevel == progress.ClaimedLevel;
            if (!suppressed) OnAchievementCompleted.Raise(objective);
        }
        // Handlers of the notice above run before this line and still find the old progress in the
        // mirror.
        entry.progress = progress;
        const auto* row = descriptions ? descriptions->Get(objective) : nullptr;
        // Without a row the description is reset to a blank one instead of keeping an earlier row.
        entry.description = row ? *row : ::Model::StaticDatas::AchievementDescription{};
    }
}

// One blank entry per described objective, in the editor's order; a repeated row adds nothing.
void AchievementManager::BuildMirror() {
    _userProgress.clear();
    const auto* descriptions = Descriptions();
    // Without descriptions the mirror stays empty, and ApplyProgress then ignores every objective
    // the backend sends.
    if (!descriptions) return;
    for (const auto& row : descriptions->achievements) _userProgress.try_emplace(row.type);
}

void AchievementManager::OnLogout() {
    Reset();
    _fetched = false;
}

// GetAchievements reads the handle as its cooldown flag, so the handle is replaced in the same
// step that kills the timer.
void AchievementManager::StopCooldown() { _fetchCooldown = Utilities::KillSequence(_fetchCooldown); }

}  // namespace Marvane
