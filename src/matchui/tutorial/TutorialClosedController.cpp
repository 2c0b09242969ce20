/*
 * Writes a small record while the application is in the background during a tutorial, and turns a
 * record that survived into one analytics action. The manager's stage events switch the focus and
 * pause subscription on and off, and OnFocusOrPause stores or deletes the record. The user's first
 * analytics settings update triggers the check, which compares the stored player id with the
 * current user's.
 */
#include "matchui/tutorial/TutorialClosedController.h"

#include "app/DataManager.h"
#include "platform/json/JsonRecord.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsTutorialClosedData.h"

namespace Marvane {

TutorialClosedController::TutorialClosedController(TutorialManager& manager, DataManager* dataManager,
                                                   AnalyticsManager* analyticsManager)
    : _manager(&manager), _dataManager(dataManager), _analyticsManager(analyticsManager) {
    manager.OnStageStarted.Subscribe(
        [this](TutorialManager*, std::optional<TutorialSectionType>, std::optional<TutorialStepId>) {
            // Focus passes true on return while pause passes true on leaving, so focus is negated:
            // focused = false and paused = true both arrive as inBackground = true.
            _appEvents.Subscribe([this](bool focused) { OnFocusOrPause(!focused); },
                                 [this](bool paused) { OnFocusOrPause(paused); });
        },
        this);
    manager.OnStageCompleted.Subscribe(
        [this](TutorialManager*, std::optional<TutorialSectionType>, std::optional<TutorialStepId>) {
            _appEvents.Unsubscribe();
        },
        this);
    _user = dataManager ? dataManager->CurrentUser() : nullptr;
    if (_user) _user->AnalyticsSettingsContainer().OnUpdated.Subscribe([this] { OnAnalyticsSettingsUpdated(); }, this);
}

TutorialClosedController::~TutorialClosedController() { Dispose(); }

// The manager is used without a check, so it must still exist at the first call; after that the
// flag makes the destructor's call do nothing.
void TutorialClosedController::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _manager->OnStageStarted.UnsubscribeOwner(this);
    _manager->OnStageCompleted.UnsubscribeOwner(this);
    if (::Model::User* user = LiveUser()) user->AnalyticsSettingsContainer().OnUpdated.UnsubscribeOwner(this);
    _user = nullptr;
    _appEvents.Unsubscribe();
}

::Model::User* TutorialClosedController::LiveUser() const {
    // The saved pointer is compared with the current user before it is handed out, so after a
    // change of user the result is null and not a stale pointer.
    return _user && _dataManager && _dataManager->CurrentUser() == _user ? _user : nullptr;
}

void TutorialClosedController::OnFocusOrPause(bool inBackground) {
    if (!inBackground) {
        Engine::PlayerPrefs::DeleteKey(CLOSED_TUTORIAL_DATA_KEY);
        return;
    }
    if (!_manager->IsTutorial()) return;
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (!user) return;
    AnalyticsTutorialClosedData record{user->backendPlayerId};
    Engine::PlayerPrefs::SetString(CLOSED_TUTORIAL_DATA_KEY, JsonRecords::Write(record).dump());
}

// Only the first update counts: it is the one that follows the sign-in.
void TutorialClosedController::OnAnalyticsSettingsUpdated() {
    if (::Model::User* user = LiveUser()) user->AnalyticsSettingsContainer().OnUpdated.UnsubscribeOwner(this);
    TryReportClosedTutorial();
}

void TutorialClosedController::TryReportClosedTutorial() {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    const std::string text = Engine::PlayerPrefs::GetString(CLOSED_TUTORIAL_DATA_KEY);
    AnalyticsTutorialClosedData record;
    std::string error;
    // Length is tested before parsing: 512 characters are still read, 513 are not.
    const bool readable = Engine::PlayerPrefs::HasKey(CLOSED_TUTORIAL_DATA_KEY) && text.size() <= MAX_RECORD_LENGTH &&
                          JsonRecords::ReadText(text, record, error);
    // Another player's record is left in place here, because the return comes before the delete.
    if (!readable || !user || record.backendPlayerId.empty() || record.backendPlayerId != user->backendPlayerId) {
        Engine::Debug::Log("Dont have data about canceled tutorial");
        return;
    }
    if (_analyticsManager) _analyticsManager->TutorialAction(TutorialAnalyticsAction::Closed);
    Engine::PlayerPrefs::DeleteKey(CLOSED_TUTORIAL_DATA_KEY);
}

}  // namespace Marvane
