/*
 * Decides from the saved login kind whether to warn, then builds a confirmation dialog whose two
 * buttons each close it and run the matching callback. The caller's flow continues from those
 * callbacks, not from the return of TryShowWarning.
 */
#include "menus/GuestWarningPopup.h"

#include <memory>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/ConfirmationDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/LoginTypeSaver.h"

namespace Marvane {

using Enumerators::AccountLoginType;
using Enumerators::KartId;

const std::set<KartId> GuestWarningPopup::EXCLUDED_KARTS = {KartId::BattleKart1, KartId::OffTrackKart1,
                                                            KartId::SportKart1};

void GuestWarningPopup::TryShowWarning(std::function<void()> acceptCallback, std::function<void()> declineCallback) {
    const AccountLoginType saved = LoginTypeSaver().LoadAccountLoginType();
    auto* notifications = OptionalService<NotificationManager>();
    // Relies on the order of the enum: kinds from Google upwards count as outside accounts, so a
    // new one placed below it would be warned as a guest. With no notification manager the decline
    // path runs too, so the caller is not left waiting.
    if (saved >= AccountLoginType::Google || !notifications) {
        if (declineCallback) declineCallback();
        return;
    }
    auto* localization = OptionalService<LocalizationManager>();
    auto translate = [localization](const char* key) {
        return localization ? localization->GetTranslation(key) : LocalizationManager::DEFAULT_STRING;
    };
    Dialogs::ConfirmationDialogContentData content;
    content.ContentText = translate("popup_login_guest_warning");
    content.ConfirmButtonText = translate("popup_login_link_account");
    content.CancelButtonText = translate("gameplay_menu_continue");

    // Closing comes first because it goes by dialog type: an action that opens another
    // confirmation dialog would otherwise have it closed again. The manager is looked up at the
    // click, not captured.
    auto closeThen = [](std::function<void()> action) {
        return [action = std::move(action)] {
            if (auto* popups = OptionalService<NotificationManager>())
                popups->CloseSpecificDialog(Dialogs::DialogTypeId::ConfirmationDialog, false);
            if (action) action();
        };
    };
    auto state = std::make_shared<Dialogs::ConfirmationDialogState>(closeThen(std::move(acceptCallback)),
                                                                     closeThen(std::move(declineCallback)), content);
    state->CloseLastDialog = false;
    notifications->Open(Dialogs::DialogTypeId::ConfirmationDialog, state, true);
}

}  // namespace Marvane
