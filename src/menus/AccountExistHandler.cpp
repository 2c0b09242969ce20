/*
 * Turns an account conflict into a question for the player. Callers either open the compare dialog
 * directly or pass an error text, which opens it only for the linked-account case; the handler
 * passes both actions to the dialog's state and runs neither itself.
 */
#include "menus/AccountExistHandler.h"

#include <memory>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "menus/CompareUsersDialogContext.h"
#include "platform/engine/Log.h"

namespace UI::Contexts::AccountSettings {

AccountExistHandler::AccountExistHandler(Marvane::Dialogs::DialogManager* dialogManager,
                                         std::function<void()> onConfirm, std::function<void()> onDecline, bool)
    : OnConfirm(std::move(onConfirm)), OnDecline(std::move(onDecline)), _dialogManager(dialogManager) {}

void AccountExistHandler::EnablePopUp() {
    // Without a dialog manager nothing opens and neither action runs.
    if (!_dialogManager) return;
    auto* localization = Marvane::OptionalService<Marvane::LocalizationManager>();
    std::string title = localization ? localization->GetTranslation(TITLE_KEY) : Marvane::LocalizationManager::DEFAULT_STRING;
    _dialogManager->Open(Marvane::Dialogs::DialogTypeId::CompareUsersDialog,
                         std::make_shared<CompareUsersDialogState>(std::move(title), OnConfirm, OnDecline));
}

void AccountExistHandler::CheckError(const std::string& errorText) {
    // The search is case-sensitive and matches anywhere: "This account is already linked to a
    // user" opens the dialog.
    if (errorText.find(ACCOUNT_LINKED_KEY) != std::string::npos) {
        EnablePopUp();
        return;
    }
    Engine::Debug::LogError(errorText);
}

}  // namespace UI::Contexts::AccountSettings
