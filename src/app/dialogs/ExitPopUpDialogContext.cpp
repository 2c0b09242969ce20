/*
 * Runs the quit question: opening it hides the currency bar, cancelling closes the top screen and
 * shows the bar again. Quitting raises OnExit first, so its subscribers, among them this class's
 * own session save, finish before the log is written and the application is told to quit.
 */
#include "app/dialogs/ExitPopUpDialogContext.h"

#include "app/DebugLogger.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/GameUpdateDialogContext.h"
#include "platform/engine/Application.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Dialogs {

void ExitPopUpDialogContext::InitImpl(DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = ServiceLocator::Get<DialogManager>();
    _resourcePanelManager = ServiceLocator::Get<ResourcePanelManager>();
    _analyticsManager = ServiceLocator::Get<AnalyticsManager>();
    if (_resourcePanelManager)
        if (ResourcePanelContext* panel = _resourcePanelManager->ResourcePanel()) panel->Disable();
    // Dropping the old token first keeps a single subscription if InitImpl runs again; otherwise
    // one exit would save the session twice.
    OnExit.Unsubscribe(_exitToken);
    _exitToken = OnExit.Subscribe([this] { OnExitHandler(); });
    UpdateLocalization();
}

void ExitPopUpDialogContext::UpdateLocalization() { TranslateAll(localizedTexts, _localizationManager); }

void ExitPopUpDialogContext::OnExitHandler() {
    if (_analyticsManager) _analyticsManager->SaveLastSessionData();
}

void ExitPopUpDialogContext::OnCloseButtonClick() {
    if (_dialogManager) _dialogManager->CloseLast();
    if (_resourcePanelManager)
        if (ResourcePanelContext* panel = _resourcePanelManager->ResourcePanel()) panel->Enable();
}

void ExitPopUpDialogContext::OnExitButtonClick() {
    OnExit.Raise();
    if (DebugLogger* logger = DebugLogger::Instance()) logger->SaveToFile();
    Engine::Application::Quit();
}

// The handler captures this, so it has to be unsubscribed before the object goes away.
void ExitPopUpDialogContext::OnDestroy() {
    OnExit.Unsubscribe(_exitToken);
    _exitToken = 0;
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Dialogs
