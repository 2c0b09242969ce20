/*
 * Chooses the button's state from a tile and carries a suit purchase through its steps. A click on
 * an affordable suit opens a confirmation popup, confirming runs the buy command, and its success
 * callback closes the popup, opens the success dialog and raises OnSuitBought. The tile and the
 * button are both held weakly across these steps, since either can disappear while a popup or a
 * backend answer is pending. Each step therefore looks the suit up again.
 */
#include "garage/DriverItemActionButton.h"

#include <optional>
#include <string>
#include <utility>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/commands/DriverSuitBuyCommand.h"
#include "backend/commands/OpenShopPopupCommand.h"
#include "backend/model/User.h"
#include "garage/DriverCustomizationItem.h"
#include "garage/GarageTexts.h"
#include "garage/PurchaseConfirmation.h"
#include "platform/engine/Log.h"
#include "progression/CalendarEventsManager.h"
#include "progression/SkinBoxDialogContext.h"

namespace Marvane::Contexts {

using Dialogs::DialogsTypes::DialogTypeId;

DriverItemActionButton::DriverItemActionButton(Engine::Transform* button, DialogActionButtonSprites sprites)
    : DialogActionButton(button, std::move(sprites)), _self(std::make_shared<DriverItemActionButton*>(this)) {
    _buttonTexts[DialogActionButtonState::Select] = "customization_buttons_equip";
    _buttonTexts[DialogActionButtonState::Selected] = "customization_equipped_text_field_equipped";
    _buttonTexts[DialogActionButtonState::CanBuy] = "customization_buttons_buy";
    _buttonTexts[DialogActionButtonState::CannotBuy] = "";
    _buttonTexts[DialogActionButtonState::Locked] = "";
}

DriverItemActionButton::~DriverItemActionButton() = default;

// The temporary lock ends with this call, so the returned pointer does not keep the tile alive.
// Use it at once and call again after any wait. Null means no suit was remembered or its tile is
// gone.
DriverSuitItem* DriverItemActionButton::Suit() const {
    return dynamic_cast<DriverSuitItem*>(_suit.lock().get());
}

void DriverItemActionButton::UpdateState(DriverCustomizationItem* item) {
    _suit.reset();
    // weak_from_this gives a usable pointer only if a shared_ptr owns the tile. A tile of another
    // kind leaves _suit empty, so the click paths that need a suit find none.
    if (dynamic_cast<DriverSuitItem*>(item)) _suit = item->weak_from_this();
    // A null item forgets the suit but leaves the button's state and look as they were.
    if (!item) return;
    if (item->IsBought()) {
        SetState(item->IsSelected() ? DialogActionButtonState::Selected : DialogActionButtonState::Select);
        SetInteractable(!item->IsSelected());
    } else {
        auto* data = OptionalService<DataManager>();
        ::Model::User* user = data ? data->CurrentUser() : nullptr;
        // A tile that has not been given a price is judged, and later drawn, with a default Price.
        const Model::Prices::Price price = item->Price().value_or(Model::Prices::Price{});
        SetState(user && price.EnoughOn(*user) ? DialogActionButtonState::CanBuy : DialogActionButtonState::CannotBuy);
        const auto* record = item->BaseData();
        const bool forSale = record && record->availableToPurchase;
        // Depends on the sale flag and not on the wallet: a CannotBuy button for an item on sale
        // must stay clickable, because its click opens the shop.
        SetInteractable(forSale);
        auto* calendar = OptionalService<CalendarEventsManager>();
        std::optional<DTO::CalendarEventDate> season;
        // Runs after the wallet check to override its result: a season reward that is not for sale
        // reads as Locked with its season number, whatever the user can afford.
        if (!forSale && record && calendar && calendar->IsSeasonReward(*record, season) && season) {
            SetState(DialogActionButtonState::Locked);
            SetInteractable(false);
            SetLabel(Garage::Upper(Garage::FormatFirst(Garage::Translate(_localizationManager, "label_season_reward"),
                                                       std::to_string(season->seasonNumber))));
        }
    }
    UpdateView(item->Price().value_or(Model::Prices::Price{}));
}

void DriverItemActionButton::OnClickHandler() {
    switch (_state) {
        case DialogActionButtonState::CannotBuy: OpenShopPopUp(); break;
        case DialogActionButtonState::CanBuy: BuyItem(); break;
        case DialogActionButtonState::Select:
            if (DriverSuitItem* suit = Suit()) OnSuitSelected.Raise(suit);
            break;
        // Selected and Locked have no click action.
        default: break;
    }
}

void DriverItemActionButton::OpenShopPopUp() {
    // The suit's own currency: suits are sold for soft or for hard currency.
    auto currency = Enumerators::GameResourceId::HardCurrency;
    // Soft is chosen only for a suit priced in soft alone: hard 0 and soft 500 opens soft, while
    // hard 20 and soft 500 opens hard, matching the amount the tile shows. With no suit or no
    // price, hard stays.
    if (DriverSuitItem* suit = Suit(); suit && suit->Price() && suit->Price()->hardCurrency <= 0 &&
                                       suit->Price()->softCurrency > 0)
        currency = Enumerators::GameResourceId::SoftCurrency;
    ::Model::Commands::OpenShopPopupCommand(currency).Execute();
}

void DriverItemActionButton::BuyItem() {
    DriverSuitItem* suit = Suit();
    if (!suit) {
        Engine::Debug::LogError("Byuing this item is not implemented!");
        return;
    }
    auto* notifications = OptionalService<NotificationManager>();
    if (!notifications) return;
    // Captures the weak token instead of `this`. The button holds the only lasting strong
    // reference, so lock() fails once the button is destroyed and the confirmation does nothing.
    std::weak_ptr<DriverItemActionButton*> self = _self;
    auto state = Garage::ConfirmPurchaseState(
        std::string(Enumerators::EnumName(suit->Type())),
        [self] {
            if (auto button = self.lock()) (*button)->ConfirmPurchase();
        },
        "DriverItemActionButton");
    notifications->Open(DialogTypeId::InfoNotificationDialog, state, true);
}

void DriverItemActionButton::ConfirmPurchase() {
    DriverSuitItem* suit = Suit();
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    // The tile may have been destroyed or the user lost while the popup was open; the popup is
    // closed here as no command will run to close it.
    if (!suit || !user) {
        Engine::Debug::LogError("Not implemented buying this item!");
        CloseConfirmPopups();
        return;
    }
    std::weak_ptr<DriverItemActionButton*> self = _self;
    auto command = std::make_shared<::Model::Commands::UserCommands::DriverSuitBuyCommand<Enumerators::DriverSuit>>(
        suit->Type(), *user, suit->Type(),
        [self] {
            // Closing needs no button, so the popup goes away even if the button died before the
            // answer came. The other callback only closes it, leaving the tile and the subscribers
            // untouched.
            CloseConfirmPopups();
            if (auto button = self.lock()) (*button)->OnBought();
        },
        [] { CloseConfirmPopups(); });
    command->Execute();
}

void DriverItemActionButton::CloseConfirmPopups() {
    if (auto* notifications = OptionalService<NotificationManager>())
        notifications->CloseSpecificDialog(DialogTypeId::InfoNotificationDialog);
}

void DriverItemActionButton::OnBought() {
    DriverSuitItem* suit = Suit();
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    // The dialog needs the suit's record and a dialog manager, but OnSuitBought below does not
    // depend on either, so the host still learns of the purchase when no dialog can open.
    if (suit && suit->Data() && dialogs)
        dialogs->Open(DialogTypeId::SuccessBoughtDialog,
                      std::make_shared<SuccessBoughtState>(*suit->Data(), OptionalService<DataManager>()));
    if (suit && OnSuitBought.HasSubscribers()) OnSuitBought.Raise(suit);
}

}  // namespace Marvane::Contexts
