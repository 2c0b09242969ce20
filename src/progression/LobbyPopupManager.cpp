#include "progression/LobbyPopupManager.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "matchui/tutorial/TutorialManager.h"

namespace Marvane {

void LobbyPopupManager::Init() {
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    if (_dialogManager != nullptr) _changedToken = _dialogManager->OnChanged.Subscribe([this] { OnScreensChanged(); }, this);
}

void LobbyPopupManager::Dispose() {
    if (_dialogManager != nullptr && _changedToken != 0) _dialogManager->OnChanged.Unsubscribe(_changedToken);
    _changedToken = 0;
    _dialogManager = nullptr;
    _popups.clear();
}

void LobbyPopupManager::AddPopup(LobbyPopupData popup) { _popups.push_back(std::move(popup)); }

void LobbyPopupManager::OnScreensChanged() {
    if (_popups.empty() || _dialogManager == nullptr) return;
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && tutorial->IsTutorial()) return;
    Dialogs::IDialog* top = _dialogManager->GetLast();
    if (top != nullptr && top->DialogType() != Dialogs::DialogTypeId::LobbyDialog) return;
    auto* popups = OptionalService<NotificationManager>();
    if (popups == nullptr) return;
    // Taken first: a popup that opens may change the screens and bring us back here.
    std::vector<LobbyPopupData> queued = std::move(_popups);
    _popups.clear();
    for (auto& popup : queued) popups->Open(popup.Id, popup.State, true);
}

}  // namespace Marvane
