/*
 * Keeps a run counter in line with the tutorial manager's stage events and the player's stored
 * data. A start that counts also begins listening for focus loss and pause, either of which sends
 * the number; completing the gameplay lesson sends it once more, ends the listening and lets a
 * later start count again.
 */
#include "matchui/tutorial/TutorialReplayCounter.h"

#include "app/DataManager.h"
#include "matchui/tutorial/TutorialManager.h"

namespace Marvane {

TutorialReplayCounter::TutorialReplayCounter(TutorialManager& manager, DataManager* dataManager)
    : _manager(&manager), _dataManager(dataManager) {
    manager.OnStageStarted.Subscribe(
        [this](TutorialManager*, std::optional<TutorialSectionType> section, std::optional<TutorialStepId>) {
            if (section != TutorialSectionType::SetNickname && section != TutorialSectionType::Gameplay) return;
            // A nickname lesson followed by the gameplay lesson is one run, so the second start
            // leaves here, which also avoids subscribing to the application events twice.
            if (_increasedInCurrentSession) return;
            _appEvents.Subscribe(
                [this](bool focused) {
                    if (!focused) SaveReplaysCount();
                },
                [this](bool paused) {
                    if (paused) SaveReplaysCount();
                });
            _increasedInCurrentSession = true;
            // From the initial -1 the first start gives 0; with 2 loaded from the player's data it
            // gives 3.
            ++ReplaysCounter;
        },
        this);
    manager.OnStageCompleted.Subscribe(
        [this](TutorialManager*, std::optional<TutorialSectionType> section, std::optional<TutorialStepId>) {
            if (section != TutorialSectionType::Gameplay) return;
            _increasedInCurrentSession = false;
            SaveReplaysCount();
            _appEvents.Unsubscribe();
        },
        this);
    _user = dataManager ? dataManager->CurrentUser() : nullptr;
    if (_user)
        _user->TutorialDataContainer().OnUpdated.Subscribe(
            [this](const ::Model::TutorialUserData& data) { ReplaysCounter = data.ReplaysCounter; }, this);
}

TutorialReplayCounter::~TutorialReplayCounter() { Dispose(); }

void TutorialReplayCounter::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _manager->OnStageStarted.UnsubscribeOwner(this);
    _manager->OnStageCompleted.UnsubscribeOwner(this);
    if (::Model::User* user = LiveUser()) user->TutorialDataContainer().OnUpdated.UnsubscribeOwner(this);
    _user = nullptr;
    _appEvents.Unsubscribe();
}

::Model::User* TutorialReplayCounter::LiveUser() const {
    // Compares addresses without dereferencing, so a player whom the data service has since
    // replaced is never touched.
    return _user && _dataManager && _dataManager->CurrentUser() == _user ? _user : nullptr;
}

void TutorialReplayCounter::SaveReplaysCount() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (user) user->TutorialDataContainer().TryToSendReplaysCounter(ReplaysCounter);
}

}  // namespace Marvane
