/*
 * Works out what one button offers for a skin, draws it and carries out the tap. UpdateView stores
 * the kart, skin id and static data, lets GetState pick the state and fills label, price and
 * background from it. OnButtonClicked acts on that stored state: it runs the select command, opens
 * the shop or starts a purchase. A purchase goes from BuySkin through the confirmation popup to
 * ConfirmPurchase, whose command ends in OnBought or OnBuyError. Init has to come first, since
 * without the data manager there is no user and nothing is drawn.
 */
#include "garage/SkinDialogActionButtonContext.h"

#include <memory>
#include <optional>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/commands/KartSkinBuyCommand.h"
#include "backend/commands/KartSkinSelectCommand.h"
#include "backend/commands/OpenShopPopupCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartSkinStaticData.h"
#include "garage/GarageTexts.h"
#include "garage/PurchaseConfirmation.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "progression/CalendarEventsManager.h"
#include "progression/SkinBoxDialogContext.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;
using Enumerators::GameResourceId;
using Garage::Translate;
using StaticDatas::Karts::KartSkinStaticData;

void SkinDialogActionButtonContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    using T = SkinDialogActionButtonContext;
    t.Add("BackgroundImage", this, &T::BackgroundImage);
    t.Add("Interactable", this, &T::Interactable);
}

void SkinDialogActionButtonContext::Init() {
    _dataManager = OptionalService<DataManager>();
    _localizationManager = OptionalService<LocalizationManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _notificationManager = OptionalService<NotificationManager>();
    _calendarEventsManager = OptionalService<CalendarEventsManager>();
}

::Model::User* SkinDialogActionButtonContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

// A hard amount above 0 wins: 50 hard and 1000 soft is shown as 50 hard, while 0 hard and 1000
// soft is shown as 1000 soft. Amount, icon and shop popup all use this choice, so they agree.
GameResourceId SkinDialogActionButtonContext::PriceCurrency(const KartSkinStaticData& skin) {
    return skin.price.hardCurrency > 0 ? GameResourceId::HardCurrency : GameResourceId::SoftCurrency;
}

// Ownership is tested first, so a bought skin can be selected even when it is not for sale or has
// no static data. The price is tested last, so Buy and CannotAfford imply that skin is not null.
SkinActionState SkinDialogActionButtonContext::GetState(::Model::User& user, const KartSkinStaticData* skin) const {
    const ::Model::UserKartSkinData& record = user.KartsDataContainer().Get(_currentKartId).skinData.Get(_currentSkinId);
    if (record.bought) return record.selected ? SkinActionState::Selected : SkinActionState::Select;
    if (!skin || !skin->availableToPurchase) return SkinActionState::Unavailable;
    return skin->price.EnoughOn(user) ? SkinActionState::Buy : SkinActionState::CannotAfford;
}

std::string SkinDialogActionButtonContext::UnavailableLabel() const {
    std::optional<DTO::CalendarEventDate> window;
    // The season text needs both a true answer and a filled window, because the number comes from
    // the window: season 4 puts 4 into the translated text. In every other case the general
    // unavailable text is used.
    if (_skinStaticData && _calendarEventsManager && _calendarEventsManager->IsSeasonReward(*_skinStaticData, window) &&
        window)
        return Garage::FormatFirst(Translate(_localizationManager, "label_season_reward"),
                                   std::to_string(window->seasonNumber));
    return Translate(_localizationManager, "garage_car_card_unavailable");
}

void SkinDialogActionButtonContext::UpdateView(Enumerators::KartId kartId, int skinId, const KartSkinStaticData* skin) {
    // The values are stored even when there is no user, so a later Refresh can draw with them.
    // Until then the state, texts and interactability stay as they were.
    _hasView = true;
    _currentKartId = kartId;
    _currentSkinId = skinId;
    _skinStaticData = skin;
    ::Model::User* user = CurrentUser();
    if (!user) return;
    _state = GetState(*user, skin);
    // Texts and icon start empty, so the states without a price clear what an earlier skin left
    // behind.
    std::string label, price;
    Engine::UI::SpriteRef icon;
    switch (_state) {
        case SkinActionState::Select:
            label = Translate(_localizationManager, "customization_buttons_select");
            _backgroundImage = buttonNotSelectedImage;
            break;
        case SkinActionState::Selected:
            label = Translate(_localizationManager, "garage_car_selected_text_selected");
            _backgroundImage = buttonSelectedImage;
            break;
        case SkinActionState::Buy:
        case SkinActionState::CannotAfford: {
            label = Translate(_localizationManager, "garage_buttons_buy");
            // Dereferencing skin relies on GetState, which gives these two states only after its
            // null check.
            const bool hard = PriceCurrency(*skin) == GameResourceId::HardCurrency;
            price = std::to_string(hard ? skin->price.hardCurrency : skin->price.softCurrency);
            icon = hard ? buttonHardCurrencyIcon : buttonSoftCurrencyIcon;
            _backgroundImage = _state == SkinActionState::Buy ? buttonCanBuyImage : buttonCannotBuyImage;
            break;
        }
        case SkinActionState::Unavailable:
            // UnavailableLabel reads _skinStaticData and not the parameter, so the member has to
            // be stored before this point.
            label = Garage::Upper(UnavailableLabel());
            _backgroundImage = buttonCannotBuyImage;
            break;
    }
    const bool hasIcon = _state == SkinActionState::Buy || _state == SkinActionState::CannotAfford;
    if (Engine::UI::Text* text = _text.Get()) {
        text->SetText(label);
        text->color = Engine::Color::White();
    }
    if (Engine::UI::Text* text = _priceText.Get()) {
        text->SetText(price);
        text->color = Engine::Color::White();
    }
    if (Engine::UI::Image* image = _priceIcon.Get()) {
        image->sprite = icon;
        image->gameObject()->SetActive(hasIcon);
    }
    if (Engine::GameObject* group = _priceGroup.Get()) group->SetActive(hasIcon && !price.empty());
    // This depends on the kart, not the skin: skins of a kart the user has not bought are still
    // drawn, but OnButtonClicked ignores the tap.
    _interactable = user->KartsDataContainer().Get(kartId).bought;
    // The bound views are told last, once both fields hold their new values.
    OnPropertyChanged(this, &SkinDialogActionButtonContext::BackgroundImage);
    OnPropertyChanged(this, &SkinDialogActionButtonContext::Interactable);
}

void SkinDialogActionButtonContext::Refresh() {
    if (_hasView) UpdateView(_currentKartId, _currentSkinId, _skinStaticData);
}

void SkinDialogActionButtonContext::OnButtonClicked() {
    // The tap acts on what was last drawn; neither _interactable nor _state is worked out again
    // before the switch.
    if (!_interactable) return;
    ::Model::User* user = CurrentUser();
    if (!user) return;
    switch (_state) {
        case SkinActionState::Select:
            ::Model::Commands::UserCommands::KartSkinSelectCommand(*user, _currentKartId, _currentSkinId).Execute();
            break;
        case SkinActionState::Buy:
            // This only opens the confirmation; the redraw after a finished purchase comes from
            // OnBought.
            BuySkin();
            break;
        case SkinActionState::CannotAfford:
            OpenShopPopUp();
            break;
        case SkinActionState::Selected:
        case SkinActionState::Unavailable:
            break;
    }
    Refresh();
}

void SkinDialogActionButtonContext::OpenShopPopUp() {
    // Without static data there is no price to read, so the popup falls back to hard currency.
    const GameResourceId currency = _skinStaticData ? PriceCurrency(*_skinStaticData) : GameResourceId::HardCurrency;
    ::Model::Commands::OpenShopPopupCommand(currency).Execute();
}

void SkinDialogActionButtonContext::BuySkin() {
    if (!_skinStaticData || !_notificationManager) return;
    // The popup may outlast this button, so its callback holds a Ref and does nothing once the
    // button is gone.
    Engine::Ref<SkinDialogActionButtonContext> self(this);
    auto state = Garage::ConfirmPurchaseState(
        ::Model::Commands::UserCommands::KartSkinBuyCommand::ItemIdOf(_currentKartId, _currentSkinId),
        [self] {
            if (SkinDialogActionButtonContext* button = self.Get()) button->ConfirmPurchase();
        },
        "SkinDialogActionButtonContext");
    // Added here because ConfirmPurchaseState takes only a catalogue item id and has no skin to
    // fill in.
    state->kartSkinData = _skinStaticData;
    _notificationManager->Open(DialogTypeId::InfoNotificationDialog, state, true);
}

void SkinDialogActionButtonContext::ConfirmPurchase() {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    Engine::Ref<SkinDialogActionButtonContext> self(this);
    // Copied for the callbacks: if another skin is previewed before the purchase ends, OnBought
    // still reports the one the command was given.
    const Enumerators::KartId kartId = _currentKartId;
    const int skinId = _currentSkinId;
    std::make_shared<::Model::Commands::UserCommands::KartSkinBuyCommand>(
        *user, kartId, skinId,
        [self, kartId, skinId] {
            if (SkinDialogActionButtonContext* button = self.Get()) button->OnBought(kartId, skinId);
        },
        [self] {
            if (SkinDialogActionButtonContext* button = self.Get()) button->OnBuyError();
        })
        ->Execute();
}

// The confirmation is closed before the success dialog opens. Refresh redraws the skin stored at
// this moment, while the dialog gets the ids passed in; the two may differ.
void SkinDialogActionButtonContext::OnBought(Enumerators::KartId kartId, int skinId) {
    if (_notificationManager) _notificationManager->CloseSpecificDialog(DialogTypeId::InfoNotificationDialog);
    Refresh();
    if (_dialogManager)
        _dialogManager->Open(DialogTypeId::SuccessBoughtDialog,
                             std::make_shared<SuccessBoughtState>(kartId, _dataManager, skinId));
}

// The command has logged the backend's error and checked the session.
void SkinDialogActionButtonContext::OnBuyError() {
    // The button is not redrawn here and keeps the state from the last UpdateView.
    if (_notificationManager) _notificationManager->CloseSpecificDialog(DialogTypeId::InfoNotificationDialog);
}

}  // namespace Marvane::Contexts
