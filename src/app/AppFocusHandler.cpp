/*
 * Turns the application root's focus and pause events into one throttled refresh. Init looks up
 * the authentication manager and subscribes to both events, and the destructor hands the tokens
 * back if the root still exists. Both handlers end in FetchAllData, which tests the scene and the
 * time since the last accepted fetch before it asks for anything.
 */
#include "app/AppFocusHandler.h"

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "platform/engine/Log.h"

namespace Marvane::Model {

AppFocusHandler::AppFocusHandler() : FETCH_INTERVAL(5) {}

AppFocusHandler::~AppFocusHandler() {
    if (AppModel* root = AppModel::InstanceIfAny()) {
        root->OnApplicationFocusEvent.Unsubscribe(_focusToken);
        root->OnApplicationPauseEvent.Unsubscribe(_pauseToken);
    }
}

void AppFocusHandler::Init() {
    _authManager = ServiceLocator::Get<UserAuthenticationManager>();
    // Counting starts here, so nothing is fetched in the first interval: after Init at 12:00, a
    // focus at 12:03 is ignored and one at 12:05 fetches.
    _previousFetchDate = Engine::Time::UtcNow();
    if (AppModel* root = AppModel::InstanceIfAny()) {
        _focusToken = root->OnApplicationFocusEvent.Subscribe([this](bool focus) { OnFocus(focus); });
        _pauseToken = root->OnApplicationPauseEvent.Subscribe([this](bool paused) { OnPause(paused); });
    }
}

void AppFocusHandler::OnFocus(bool hasFocus) {
    if (hasFocus) FetchAllData();
}

void AppFocusHandler::OnPause(bool paused) {
    if (paused) FetchAllData();
}

void AppFocusHandler::FetchAllData() {
    if (auto* scenes = ServiceLocator::Get<SceneManager>(); scenes && scenes->CurrentScene() == SceneType::Gameplay) return;
    const Engine::WallTime now = Engine::Time::UtcNow();
    if (now < _previousFetchDate + FETCH_INTERVAL) return;
    Engine::Debug::Log("<color=#c028eb>Fetching All Data!</color>");
    // A call refused above leaves this date alone, so it does not delay the next fetch.
    _previousFetchDate = now;
    // The daily trophy record is taken again whatever the read-only version; the other versioned
    // records still need a newer one.
    if (auto* data = OptionalService<DataManager>(); data && data->CurrentUser()) data->CurrentUser()->DailyRewards().Reset();
    if (_authManager) _authManager->FetchAllData();
}

}  // namespace Marvane::Model
