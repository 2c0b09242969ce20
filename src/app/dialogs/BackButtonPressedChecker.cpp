#include "app/dialogs/BackButtonPressedChecker.h"

#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/ui/Input.h"

namespace Marvane::Dialogs {

void BackButtonPressedChecker::Start() { _dialogManager = ServiceLocator::Get<DialogManager>(); }

void BackButtonPressedChecker::Update() {
    if (Engine::UI::Input::GetKeyDown(Engine::UI::KeyCode::Escape)) OnBackButtonPressed();
}

void BackButtonPressedChecker::OnBackButtonPressed() {
    if (auto* tutorial = ServiceLocator::Get<TutorialManager>(); tutorial && tutorial->IsTutorial()) return;
    if (!_dialogManager) return;
    // The matchmaking wait screen is known by its type: its view model is the only dialog of it.
    if (IDialog* top = _dialogManager->GetLast(); top && top->DialogType() == DialogTypeId::MatchmakingWaitDialog) return;
    _dialogManager->Open(DialogTypeId::ExitPopUpDialog);
}

}  // namespace Marvane::Dialogs
