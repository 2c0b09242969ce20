/*
 * Builds a localized confirmation popup and hands it to the notification manager. The services are
 * looked up once, in the constructor, and any of them may be absent: no notification manager means
 * no popup, no localization manager means default texts, and no dialog manager means that
 * confirming opens nothing.
 */
#include "backend/commands/OpenShopPopupCommand.h"

#include <memory>
#include <string>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"

namespace Model::Commands {

namespace {
// Replaces one occurrence; 3 is the length of "{0}". "Visit {0}" with "Coins" becomes "Visit
// Coins", and a text without the mark is returned as it came.
std::string ReplaceFirstPlaceholder(std::string text, const std::string& value) {
    auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}
}  // namespace

OpenShopPopupCommand::OpenShopPopupCommand(Marvane::Enumerators::GameResourceId currency)
    : _currency(currency),
      _notificationManager(Marvane::OptionalService<Marvane::NotificationManager>()),
      _localizationManager(Marvane::OptionalService<Marvane::LocalizationManager>()),
      _dialogManager(Marvane::OptionalService<Marvane::Dialogs::DialogManager>()) {}

void OpenShopPopupCommand::Execute() {
    if (_notificationManager == nullptr) return;
    auto translate = [this](const std::string& key) {
        return _localizationManager != nullptr ? _localizationManager->GetTranslation(key)
                                               : std::string(Marvane::LocalizationManager::DEFAULT_STRING);
    };
    // Any currency other than soft currency gets the keys group.
    std::string group = translate(_currency == Marvane::Enumerators::GameResourceId::SoftCurrency
                                      ? "shop_name_of_item_group_coins"
                                      : "shop_name_of_item_group_keys");
    Marvane::Dialogs::ConfirmationDialogContentData content;
    content.TitleText = translate("info_popup_not_enough_resources");
    content.ContentText = ReplaceFirstPlaceholder(translate("popup_shop_enter"), group);
    content.ConfirmButtonText = translate("main_menu_button_confirm");
    content.CancelButtonText = translate("gameplay_menu_cancel");
    // The callback captures this pointer by value instead of the command, which may be gone by the
    // time the player confirms.
    Marvane::Dialogs::DialogManager* dialogManager = _dialogManager;
    auto state = std::make_shared<Marvane::Dialogs::ConfirmationDialogState>(
        [dialogManager] {
            if (dialogManager != nullptr) dialogManager->Open(Marvane::Dialogs::DialogTypeId::ShopDialog);
        },
        nullptr, content);
    _notificationManager->Open(Marvane::Dialogs::DialogTypeId::ConfirmationDialog, state, true);
}

}  // namespace Model::Commands
