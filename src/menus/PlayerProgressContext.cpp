/*
 * Keeps the level, progress text, bar fill and name of the player-level widget in step with the
 * current user. Init subscribes to two sources: a completed data fetch runs UpdateUI, and a name
 * change goes straight to the name label. Init itself draws nothing, so the values first appear
 * with a later fetch or a direct UpdateUI call. StopListening undoes both subscriptions and runs
 * before each new Init and on destruction.
 */
#include "menus/PlayerProgressContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/BackendSession.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/binding/PropertyTable.h"

namespace Marvane::Contexts {

void PlayerProgressContext::DeclareProperties(Binding::PropertyTable& table) {
    table.Add("PlayerLevel", this, &PlayerProgressContext::PlayerLevel);
    table.Add("ProgressLabel", this, &PlayerProgressContext::ProgressLabel);
    table.Add("ProgressBarFill", this, &PlayerProgressContext::ProgressBarFill);
    table.Add("PlayerNameLabel", this, &PlayerProgressContext::PlayerNameLabel);
}

void PlayerProgressContext::Init(DataManager* dataManager) {
    // Must run before _dataManager is replaced, because it checks the listened user against the
    // old manager. It also keeps a repeated Init from subscribing twice.
    StopListening();
    _dataManager = dataManager;
    _authentication = OptionalService<UserAuthenticationManager>();
    if (_authentication != nullptr)
        _fetchedToken = _authentication->OnFetchedAllData.Subscribe([this] { UpdateUI(); }, this);
    _listenedUser = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    if (_listenedUser != nullptr)
        _nameToken = _listenedUser->OnNameChanged.Subscribe([this](const std::string& name) { SetPlayerNameLabel(name); }, this);
}

void PlayerProgressContext::UpdateUI() {
    if (!BackendSession::IsSignedIn()) return;
    ::Model::User* user = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr) return;
    const int xp = user->ProgressContainer().ProgressData.XP;
    // Zero doubles as "nothing drawn yet", so a player with 0 XP is redrawn on each call, while
    // any other unchanged amount is skipped, name included.
    if (_playerXP != 0 && _playerXP == xp) return;
    const auto* staticData = _dataManager->StaticData() ? _dataManager->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    if (staticData == nullptr) return;
    const auto& table = staticData->LevelProgressContainer().LevelProgress;
    if (table.progressLevelDatas.empty()) return;
    // Remembered only once a usable level table is at hand; stored earlier, it would make the next
    // call skip a widget that was never filled.
    _playerXP = xp;
    const auto& current = table.GetCurrentLevel(xp);
    const auto& next = table.GetNextLevel(xp);
    _playerLevel = current.LevelIndex;
    OnPropertyChanged(this, &PlayerProgressContext::PlayerLevel);
    // With borders at 100 and 250 and 160 XP, inside is 60 and span 150, giving "60/150" and a
    // fill of 0.4. If the next level's index is no higher than the current one, the player is at
    // the top and sees the maximum text with a full bar.
    if (current.LevelIndex < next.LevelIndex) {
        const int inside = xp - current.ReachXPBorder;
        const int span = next.ReachXPBorder - current.ReachXPBorder;
        _progressLabel = std::to_string(inside) + "/" + std::to_string(span);
        // The casts prevent integer division, which would give 0 for any partial progress; a span
        // of zero shows a full bar instead of dividing by it.
        _progressBarFill = span > 0 ? static_cast<float>(inside) / static_cast<float>(span) : 1.0f;
    } else {
        _progressLabel = MAX_XP_LEVEL_TEXT;
        _progressBarFill = 1;
    }
    OnPropertyChanged(this, &PlayerProgressContext::ProgressLabel);
    OnPropertyChanged(this, &PlayerProgressContext::ProgressBarFill);
    SetPlayerNameLabel(user->Name);
}

// Only peeks at the top reward: the command stays in the container, so asking again gives the same
// answer until other code removes it. The output is 0 whenever the result is false.
bool PlayerProgressContext::NeedAnimation(int& xpReward) const {
    xpReward = 0;
    ::Model::User* user = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr || user->ProgressContainer().AddXpCommands.empty()) return false;
    xpReward = user->ProgressContainer().AddXpCommands.top();
    return true;
}

void PlayerProgressContext::SetPlayerNameLabel(const std::string& name) {
    _playerNameLabel = name;
    OnPropertyChanged(this, &PlayerProgressContext::PlayerNameLabel);
}

void PlayerProgressContext::StopListening() {
    // The registry may have let go of the service already (it goes first when the game quits).
    if (_authentication != nullptr && _fetchedToken != 0 && OptionalService<UserAuthenticationManager>() == _authentication)
        _authentication->OnFetchedAllData.Unsubscribe(_fetchedToken);
    _fetchedToken = 0;
    // The stored user pointer is compared before it is followed, so a user the data manager has
    // since replaced is never dereferenced.
    if (_listenedUser != nullptr && _nameToken != 0 && _dataManager != nullptr && _dataManager->CurrentUser() == _listenedUser)
        _listenedUser->OnNameChanged.Unsubscribe(_nameToken);
    // A zero token means no subscription, which makes a second call harmless.
    _nameToken = 0;
    _listenedUser = nullptr;
}

void PlayerProgressContext::OnDestroy() {
    // The callbacks capture this object, so they are released before the base class tears it down.
    StopListening();
    MonoContext::OnDestroy();
}

}  // namespace Marvane::Contexts
