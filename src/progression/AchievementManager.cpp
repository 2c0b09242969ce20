#include "progression/AchievementManager.h"

#include "app/AppModel.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "progression/QuestManager.h"

namespace Marvane {

namespace {

const ::Model::StaticDatas::AchievementsDescriptions* Descriptions() {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data ? &data->AchievementsDescriptions() : nullptr;
}

}  // namespace

AchievementManager::AchievementManager() = default;

AchievementManager::~AchievementManager() { StopCooldown(); }

void AchievementManager::Init() {
    _authentication = OptionalService<UserAuthenticationManager>();
    if (_authentication) _logoutToken = _authentication->OnLogout.Subscribe([this] { OnLogout(); }, this);
    BuildMirror();
}

void AchievementManager::Dispose() {
    if (_authentication) _authentication->OnLogout.Unsubscribe(_logoutToken);
    _logoutToken = 0;
    _authentication = nullptr;
    StopCooldown();
}

bool AchievementManager::IsCompleted(const DTO::AchievementProgress& progress) {
    return progress.Configuration.MaxProgress > 0 && progress.Progress >= progress.Configuration.MaxProgress;
}

void AchievementManager::GetAchievements(std::function<void()> onSuccess, std::function<void()> onError) {
    if (NetworkManager::IsMatchmakingServer()) {
        _fetched = true;
        return;
    }
    if (_fetchCooldown) return;
    if (!BackendSession::IsSignedIn()) {
        Engine::Debug::LogWarning("Client isn't logged in!!!");
        return;
    }

    _fetchCooldown = Utilities::DoActionDelayed([this] { _fetchCooldown = nullptr; }, FETCH_COOLDOWN);
    _fetched = false;
    std::weak_ptr<int> alive = _alive;
    BackendHelper::CheckEntityTokenAndDoAction([this, alive, onSuccess, onError] {
        BackendDirectAPI::GetAchievementsProgress(
            [this, alive, onSuccess](const DTO::AchievementProgressList& list) {
                if (alive.expired()) return;
                if (!BackendSession::IsSignedIn()) {
                    Engine::Debug::LogWarning("Can't update achievements for clients who are not logged in!!!");
                    return;
                }
                _triedToLoad = true;
                Engine::Debug::Log("--- GetAchievements: " + JsonRecords::Write(list).dump());
                _fetched = true;
                ApplyProgress(list.Collection);
                OnFetched.Raise(_userProgress);
                if (onSuccess) onSuccess();
            },
            [this, alive, onError](const BackendError& error) {
                if (alive.expired()) return;
                StopCooldown();
                _triedToLoad = true;
                Engine::Debug::LogError(QuestManager::DescribeError(error));
                if (auto* root = Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
                if (onError) onError();
            });
    });
}

void AchievementManager::Reset() {
    Engine::Debug::Log("Achievements reset");
    _triedToLoad = false;
    StopCooldown();
    BuildMirror();
}

// Objectives the editor does not describe have no entry and are ignored. The completion notice is
// held back when the previous progress was already complete and its claimed-level count is at
// least its target.
void AchievementManager::ApplyProgress(
    const std::map<Enumerators::AchievementObjective, DTO::AchievementProgress>& list) {
    const auto* descriptions = Descriptions();
    for (const auto& [objective, progress] : list) {
        auto found = _userProgress.find(objective);
        if (found == _userProgress.end()) continue;
        AchievementProgressDetailed& entry = found->second;
        const DTO::AchievementProgress& previous = entry.progress;
        if (previous.Configuration.MaxProgress > 0 && IsCompleted(progress)) {
            bool suppressed = IsCompleted(previous) && previous.ClaimedLevel >= previous.Configuration.MaxProgress;
            if (!suppressed) OnAchievementCompleted.Raise(objective);
        }
        entry.progress = progress;
        const auto* row = descriptions ? descriptions->Get(objective) : nullptr;
        entry.description = row ? *row : ::Model::StaticDatas::AchievementDescription{};
    }
}

// One blank entry per described objective, in the editor's order; a repeated row adds nothing.
void AchievementManager::BuildMirror() {
    _userProgress.clear();
    const auto* descriptions = Descriptions();
    if (!descriptions) return;
    for (const auto& row : descriptions->achievements) _userProgress.try_emplace(row.type);
}

void AchievementManager::OnLogout() {
    Reset();
    _fetched = false;
}

void AchievementManager::StopCooldown() { _fetchCooldown = Utilities::KillSequence(_fetchCooldown); }

}  // namespace Marvane
