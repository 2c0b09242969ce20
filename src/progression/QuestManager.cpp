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
#include "match/MatchPlayerData.h"
#include "matchui/tutorial/TutorialManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

namespace {

constexpr const char kQuestNotActive[] = "QuestNotActive";

std::string ApplyErrorText(const std::string& message) {
    return "<color=red>Get Active Quests Error:</color>\n" + message +
           "\n<color=yellow>(old namings left in database?)</color>";
}

}  // namespace

bool QuestManager::IsServer() { return NetworkManager::IsMatchmakingServer(); }

bool QuestManager::CountsMatchProgress() {
    if (!IsServer()) return false;
    auto* tutorial = OptionalService<TutorialManager>();
    return !(tutorial && tutorial->IsTutorial());
}

void QuestManager::AddQuestProgress(MatchPlayerData* player, Enumerators::QuestObjective objective, int amount) {
    if (!CountsMatchProgress()) return;
    const std::string name(Enumerators::EnumName(objective));
    if (!player) {
        Engine::Debug::LogError("AddQuestProgress: playerData was null for: " + name);
        return;
    }
    const int total = player->QuestsProgress[objective] += amount;
    Engine::Debug::Log("<color=red>AddQuestProgress: " + name + " for " + player->Name + " -> " + std::to_string(total) +
                       "</color>");
}

QuestManager::QuestManager() : _questsExpirationDate(Engine::Time::UtcNow()) {}

QuestManager::~QuestManager() { StopCooldown(); }

void QuestManager::Init() {
    BuildMirror();
    if (auto* analytics = OptionalService<AnalyticsManager>()) {
        OnQuestCompleted.Subscribe([analytics](Enumerators::QuestObjective quest) { analytics->DailyQuestCompleted(quest); },
                                   analytics);
        OnQuestRewardsClaimed.Subscribe(
            [analytics](Enumerators::QuestObjective quest, const DTO::QuestProgress& progress, QuestManager*) {
                analytics->DailyQuestClaimed(quest, progress);
            },
            analytics);
    }
    // The claimed quest's battle stars and event shares are credited by the match-end reports.
    LogMissingPartOnce("AnalyticsManager.OnQuestRewardsClaimedHandler");
}

void QuestManager::Dispose() {
    StopCooldown();
    if (auto* analytics = OptionalService<AnalyticsManager>()) {
        OnQuestCompleted.UnsubscribeOwner(analytics);
        OnQuestRewardsClaimed.UnsubscribeOwner(analytics);
    }
}

bool QuestManager::IsCompleted(const DTO::QuestProgress& quest) {
    return quest.Configuration.MaxProgress > 0 && quest.Progress >= quest.Configuration.MaxProgress;
}

std::string QuestManager::DescribeError(const BackendError& error) {
    std::string details;
    if (error.ErrorDetails) {
        for (const auto& [key, messages] : *error.ErrorDetails) {
            std::string joined;
            for (const auto& message : messages) joined += (joined.empty() ? "" : ", ") + message;
            details += key + " => " + joined;
        }
    }
    return error.ErrorMessage + ", type: " + std::to_string(error.Error) + ", code: " + std::to_string(error.HttpCode) +
           ", status: " + error.HttpStatus + ", details: " + details;
}

void QuestManager::GetClientActiveQuests(std::function<void()> onSuccess, std::function<void()> onError, bool force) {
    if (!BackendSession::IsSignedIn()) {
        _questsFetched = true;
        return;
    }
    if (_fetchCooldown && !force) return;

    StopCooldown();
    _fetchCooldown = Utilities::DoActionDelayed([this] { _fetchCooldown = nullptr; }, FETCH_COOLDOWN);
    _questsFetched = false;
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, onSuccess, onError] {
        BackendDirectAPI::GetQuestsProgress(
            [this, alive, onSuccess, onError](const DTO::QuestProgressList& list) {
                if (alive.expired()) return;
                _triedToLoadQuests = true;
                Engine::Debug::Log("GetClientActiveQuests: " + JsonRecords::Write(list).dump());
                _questsFetched = true;
                try {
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
                if (onSuccess) onSuccess();
            },
            [this, alive, onError](const BackendError& error) {
                if (alive.expired()) return;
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
    _claimQuestInProgress.reset();
    try {
        _activeQuests = list.Collection;
        ApplyQuests(list.Collection);
        // Only a reply that shows the quest claimed pays; the amount is the backend's.
        auto claimed = list.Collection.find(quest);
        if (claimed != list.Collection.end() && claimed->second.Claimed) {
            const DTO::QuestProgress progress = claimed->second;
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
    _claimQuestInProgress.reset();
    if (onError) onError(error.ErrorMessage);
    if (error.ErrorMessage == kQuestNotActive) {
        // The day's set has moved on: the new one replaces it, whatever the fetch's outcome.
        auto announce = [this, alive = std::weak_ptr<int>(_alive)] {
            if (!alive.expired()) OnQuestsFetched.Raise(_activeQuests);
        };
        GetClientActiveQuests(announce, announce, true);
        return;
    }
    GetError(error);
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
    StopCooldown();
    BuildMirror();
}

// The first list after start or Reset finds blank entries, so it announces no completion; a quest
// that was already complete is not announced again.
void QuestManager::ApplyQuests(const QuestMap& quests) {
    for (const auto& [objective, quest] : quests) {
        DTO::QuestProgress& mirror = _userProgress[objective];
        bool known = mirror.Configuration.MaxProgress > 0;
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
    if (auto* root = Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
}

void QuestManager::StopCooldown() { _fetchCooldown = Utilities::KillSequence(_fetchCooldown); }

}  // namespace Marvane
