/*
 * Gives the lessons their shared services and forwards their requests to the tutorial manager and
 * its overlay controller. Init has to run first: until then the pointers are null, and highlight,
 * hook and message calls do nothing.
 */
#include "matchui/tutorial/TutorialSectionBase.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialOverlayController.h"
#include "platform/engine/Log.h"

namespace Marvane {

void TutorialSectionBase::Init() {
    _localizationManager = OptionalService<LocalizationManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
}

void TutorialSectionBase::TriggerOverlay(bool active, float offset, bool fixArrowPosition, std::int32_t stepIndex) {
    if (!_tutorialManager || !_tutorialManager->OverlayController()) return;
    _tutorialManager->OverlayController()->TriggerOverlay(active, offset, fixArrowPosition, stepIndex);
}

void TutorialSectionBase::RegisterCallback(std::function<void()> callback, bool hideOverlay) {
    if (!_tutorialManager || !_tutorialManager->OverlayController()) return;
    _tutorialManager->OverlayController()->RegisterCallback(std::move(callback), hideOverlay);
}

void TutorialSectionBase::ShowMessage(const std::string& message, std::function<void()> callback, bool disablePrevious) {
    // The fixed true asks for open dialogs to be closed. The gameplay lesson bypasses this method
    // for that reason, as its station steps need their screen to stay open under the message.
    if (_tutorialManager) _tutorialManager->ShowMessage(message, std::move(callback), disablePrevious, true);
}

void TutorialSectionBase::LogNotBuilt() {
    if (_loggedNotBuilt) return;
    _loggedNotBuilt = true;
    Engine::Debug::Log(std::string("Tutorial section ") + std::string(Enumerators::EnumName(Type)) +
                       " has no lesson yet");
}

}  // namespace Marvane
