#include "progression/QuestManager.h"

#include "app/AppModel.h"
#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/BackendSession.h"
#include "platform/engine/Log.h"

namespace Marvane {

QuestManager::QuestManager() : _questsExpirationDate(Engine::Time::UtcNow()) {}

QuestManager::~QuestManager() { StopCooldown(); }

void QuestManager::Init() { BuildMirror(); }

void QuestManager::Dispose() { StopCooldown(); }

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
            [this, alive, onSuccess](const DTO::QuestProgressList& list) {
                if (alive.expired()) return;
                _triedToLoadQuests = true;
                Engine::Debug::Log("GetClientActiveQuests: " + JsonRecords::Write(list).dump());
                _questsFetched = true;
                _activeQuests = list.Collection;
                ApplyQuests(list.Collection);
                _questsExpirationDate = list.Expires;
                OnQuestsFetched.Raise(_activeQuests);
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
