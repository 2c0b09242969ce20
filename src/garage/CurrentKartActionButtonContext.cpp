/*
 * Turns the state of the previewed kart's card into one button: its text, images and activity, and
 * the action a click starts. UpdateView stores the kart, its static data and the card list, and
 * Redraw derives the look from them; a click asks the card for its state again. A purchase goes
 * through a confirmation to a queue of commands whose front is the running one, and both result
 * handlers pop it and start the next. Init has to come first, because the service pointers stay
 * null until then and the methods do less without them.
 */
#include "garage/CurrentKartActionButtonContext.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/PopUpNotificationDialogContext.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/commands/KartBuyCommand.h"
#include "backend/commands/OpenShopPopupCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GarageTexts.h"
#include "garage/KartCardUpgraderContext.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/PerksInfoDialogState.h"
#include "garage/PurchaseConfirmation.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/GuestWarningPopup.h"
#include "platform/engine/Log.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "progression/PerksManager.h"
#include "progression/ResourcePanelManager.h"
#include "progression/SkinBoxDialogContext.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;
using Garage::Translate;

void CurrentKartActionButtonContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    using T = CurrentKartActionButtonContext;
    t.Add("Text", this, &T::Text);
    t.Add("BackgroundImage", this, &T::BackgroundImage);
    t.Add("TextColor", this, &T::TextColor);
    t.Add("Icon", this, &T::Icon);
    t.Add("ShowIcon", this, &T::ShowIcon);
    t.Add("ShowLockerIcon", this, &T::ShowLockerIcon);
    t.Add("Interactable", this, &T::Interactable);
    t.Add("IsActive", this, &T::IsActive);
    t.Add("IsLoading", this, &T::IsLoading);
}

// Couples the two flags, so a call with false also makes the button clickable again after an
// earlier SetInteractable(false).
void CurrentKartActionButtonContext::SetIsLoading(bool value) {
    _isLoading = value;
    _interactable = !value;
    OnPropertyChanged(this, &CurrentKartActionButtonContext::IsLoading);
    OnPropertyChanged(this, &CurrentKartActionButtonContext::Interactable);
}

// Holds only until the next SetIsLoading or Redraw, since both derive the flag from the loading
// state again.
void CurrentKartActionButtonContext::SetInteractable(bool value) {
    _interactable = value;
    OnPropertyChanged(this, &CurrentKartActionButtonContext::Interactable);
}

void CurrentKartActionButtonContext::Init() {
    _dataManager = OptionalService<DataManager>();
    _localizationManager = OptionalService<LocalizationManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    _notificationManager = OptionalService<NotificationManager>();
    _perksManager = OptionalService<PerksManager>();
    // A perk bought or taken back changes what the button offers for the previewed kart.
    if (::Model::User* user = CurrentUser()) {
        // Remembered so that OnDestroy can tell whether the subscription was made on the user that
        // is still current.
        _perksUser = user;
        user->PerksDataContainer().OnChanged.Subscribe([this] { OnPerksDataChangedHandler(); }, this);
    }
}

void CurrentKartActionButtonContext::OnDestroy() {
    // The comparison comes before the dereference: if another user is current by now, the stored
    // pointer is not touched. The dialog manager below is handled the same way.
    if (_perksUser && CurrentUser() == _perksUser) _perksUser->PerksDataContainer().OnChanged.UnsubscribeOwner(this);
    _perksUser = nullptr;
    if (_dialogManager && OptionalService<Dialogs::DialogManager>() == _dialogManager)
        _dialogManager->OnClosed.UnsubscribeOwner(this);
    // The event is static and outlives each button, so a handler left under this owner could be
    // called after the button is gone.
    OnKartBought.UnsubscribeOwner(this);
}

::Model::User* CurrentKartActionButtonContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

bool CurrentKartActionButtonContext::InTutorial() const { return _tutorialManager && _tutorialManager->IsTutorial(); }

// Null both when no card list is stored and when the list has no previewed card; callers have to
// handle either.
KartCartItemContext* CurrentKartActionButtonContext::PreviewedCard() const {
    KartCardsContainerContext* container = _cardsContainer.Get();
    return container ? container->GetPreviewedCard() : nullptr;
}

// The static data is kept as a pointer, not copied, so it has to stay valid for as long as events
// can trigger a redraw. It may be null; Redraw then shows 0 for the numbers it would have
// supplied.
void CurrentKartActionButtonContext::UpdateView(Enumerators::KartId kartId,
                                                const StaticDatas::Karts::KartStaticData* kartStaticData,
                                                KartCardsContainerContext* cardsContainer) {
    _kartId = kartId;
    _kartStaticData = kartStaticData;
    _cardsContainer = cardsContainer;
    Redraw();
}

// Does nothing until UpdateView has supplied all three values, so a perk event that arrives early
// cannot draw a half-set button.
void CurrentKartActionButtonContext::OnPerksDataChangedHandler() {
    if (_kartId && _kartStaticData && _cardsContainer) Redraw();
}

namespace {

// A card without an upgrader counts as one that cannot be upgraded.
bool CanUpgrade(const KartCartItemContext& card) {
    const KartCardUpgraderContext* upgrader = card.KartUpgrader.Get();
    return upgrader && upgrader->UpgradePossibilityState == Enumerators::UpgradeState::CanUpgrade;
}

}  // namespace

// The previewed card decides, not the arguments: the card list knows which kart is shown.
void CurrentKartActionButtonContext::Redraw() {
    KartCartItemContext* card = PreviewedCard();
    const auto* kart = _kartStaticData;
    const int assemblePrice = _perksManager ? _perksManager->AssemblePriceSC() : 0;
    // Start from an empty look, so that each state sets only what it needs and nothing of the
    // previous kart's text or icon remains.
    _isActive = true;
    _text.clear();
    _backgroundImage = {};
    _icon = {};
    _showLockerIcon = false;
    // Without a card the state falls back to Open, whose branch then finds nothing to upgrade and
    // makes the button inactive.
    const KartCardStateId state = card ? card->GetKartCardStateId() : KartCardStateId::Open;
    switch (state) {
        // Both states show the assembly price and differ only in the background. A price of 500
        // gives "500"; without a perks manager the text is "0".
        case KartCardStateId::CanBuy:
        case KartCardStateId::CannotBuy:
            _text = std::to_string(assemblePrice);
            _backgroundImage = state == KartCardStateId::CanBuy ? buttonCanBuyImage : buttonCannotBuyImage;
            _icon = buttonSoftCurrencyIcon;
            break;
        // Parts owned over parts needed: 30 of 50 gives "30/50". The card cannot be null here,
        // because a missing card has become Open above.
        case KartCardStateId::CannotUnlock:
            _text = std::to_string(card->UserKartData().partsCount) + "/" +
                    std::to_string(kart ? kart->unlockPriceParts : 0);
            _backgroundImage = buttonCannotUnlockImage;
            _icon = buttonPartsIcon;
            break;
        case KartCardStateId::CannotUnlockByLevel:
            _text = Garage::FormatFirst(Translate(_localizationManager, "garage_car_label_required_level"),
                                        std::to_string(kart ? kart->unlockLevel : 0));
            _backgroundImage = buttonCannotUnlockImage;
            _showLockerIcon = true;
            break;
        case KartCardStateId::NotAllowToBuy:
            // The season is named only if the number is at least 1 and the kart is not for sale;
            // otherwise the general text for an unavailable kart is used.
            if (kart && kart->rewardForSeason >= 1 && !kart->availableToPurchase)
                _text = Garage::Upper(Garage::FormatFirst(Translate(_localizationManager, "label_season_reward"),
                                                          std::to_string(kart->rewardForSeason)));
            else
                _text = Translate(_localizationManager, "garage_car_card_unavailable");
            _backgroundImage = buttonCannotBuyImage;
            break;
        case KartCardStateId::Open:
        case KartCardStateId::Selected:
            if (card && CanUpgrade(*card)) {
                _text = Translate(_localizationManager, "garage_button_upgrade_kart");
                _backgroundImage = buttonCanBuyImage;
                _icon = buttonUpgradeIcon;
            } else {
                _isActive = false;
            }
            break;
        default:
            // Thrown before any property is announced, so the bindings are not told of a
            // half-drawn button.
            throw std::logic_error("CurrentKartActionButtonContext: card state " + std::to_string(static_cast<int>(state)) +
                                   " is outside 0..6");
    }
    // Loading outlasts a redraw: a perk or wallet event during a running purchase must not make
    // the button clickable again.
    _interactable = !_isLoading;
    _textColor = Engine::Color::White();
    _showIcon = static_cast<bool>(_icon);
    using T = CurrentKartActionButtonContext;
    // These getters share one member-pointer type and fit in a loop; the others return other types
    // and are announced singly.
    for (auto getter : {&T::IsActive, &T::ShowIcon, &T::ShowLockerIcon, &T::Interactable})
        OnPropertyChanged(this, getter);
    OnPropertyChanged(this, &T::Text);
    OnPropertyChanged(this, &T::BackgroundImage);
    OnPropertyChanged(this, &T::Icon);
    OnPropertyChanged(this, &T::TextColor);
    // Raised once all fields are set, so a listener that reads the button back sees the finished
    // state.
    OnActiveChanged.Raise(_isActive);
    RebuildLayout();
}

// A failed layout pass must not take the button down with it.
void CurrentKartActionButtonContext::RebuildLayout() {
    auto* group = GetComponent<Engine::UI::HorizontalLayoutGroup>();
    if (!group) return;
    try {
        group->Rebuild();
        // The new text and icon may need another width, so the layout is computed within this call
        // instead of being left to a later pass.
        Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(static_cast<Engine::RectTransform*>(transform()));
    } catch (const std::exception& e) {
        Engine::Debug::LogWarning(e.what());
    }
}

void CurrentKartActionButtonContext::RefreshContentText() {
    if (!contentText) return;
    // Counted only when a text is attached, so the number matches the assignments really made.
    ++_contentTextRefreshes;
    contentText->text = contentText->text;
}

// Acts on the state the card reports now, which may differ from the one last drawn. While a
// purchase is loading, clicks are dropped.
void CurrentKartActionButtonContext::OnButtonClicked() {
    if (_isLoading) return;
    KartCartItemContext* card = PreviewedCard();
    if (!card || !_kartId) return;
    switch (card->GetKartCardStateId()) {
        case KartCardStateId::CanBuy:
            BuyKart();
            break;
        case KartCardStateId::CannotBuy:
            ::Model::Commands::OpenShopPopupCommand(Enumerators::GameResourceId::SoftCurrency).Execute();
            break;
        case KartCardStateId::NotAllowToBuy:
            ShowInfo();
            break;
        case KartCardStateId::Open:
        case KartCardStateId::Selected:
            if (CanUpgrade(*card)) {
                OnPerksDataChangedHandler();
                if (_dialogManager)
                    _dialogManager->Open(DialogTypeId::PerksInfoDialog,
                                         std::make_shared<Dialogs::PerksInfoDialogState>(
                                             card->KartId(), card->KartUpgrader.Get()->PurchasedPerks));
            }
            break;
        // The states for missing parts or a missing level end here: the button only informs, and a
        // click does no more than the refresh below.
        default:
            break;
    }
    // The card goes first, because Redraw takes the state from it.
    if (KartCardsContainerContext* container = _cardsContainer.Get()) container->UpdateCard(*_kartId);
    Redraw();
}

void CurrentKartActionButtonContext::ShowInfo() {
    const auto* kart = _kartStaticData;
    if (!kart || !_notificationManager) return;
    // The additional info serves first as a localization key. If the lookup yields the default
    // string, the info itself is shown as plain text, and a season number of 1 or more replaces
    // either result.
    const std::string key = kart->additionalInfo.empty() ? "garage_car_card_unavailable" : kart->additionalInfo;
    std::string text = Translate(_localizationManager, key);
    if (text == LocalizationManager::DEFAULT_STRING) text = kart->additionalInfo;
    if (kart->rewardForSeason >= 1)
        text = Garage::Upper(Garage::FormatFirst(Translate(_localizationManager, "label_season_reward"),
                                                 std::to_string(kart->rewardForSeason)));
    _notificationManager->Open(DialogTypeId::PopUpNotificationDialog,
                               std::make_shared<Dialogs::PopUpNotificationDialogState>(
                                   text, Dialogs::PopUpNotificationStyle::Default),
                               true);
}

void CurrentKartActionButtonContext::BuyKart() {
    const std::string itemId(Enumerators::EnumName(*_kartId));
    // The dialog can outlive the button, so its callback holds a Ref and does nothing once the
    // button is gone.
    Engine::Ref<CurrentKartActionButtonContext> self(this);
    auto state = Garage::ConfirmPurchaseState(
        itemId,
        [self] {
            if (CurrentKartActionButtonContext* button = self.Get()) button->ConfirmPurchase();
        },
        "CurrentKartActionButtonContext");
    // The tutorial buys without asking, and so does a setup with no notification manager, where no
    // dialog could be confirmed.
    if (InTutorial() || !_notificationManager) {
        ConfirmPurchase();
        return;
    }
    state->kartStaticData = _kartStaticData;
    _notificationManager->Open(DialogTypeId::InfoNotificationDialog, state, true);
}

void CurrentKartActionButtonContext::ConfirmPurchase() {
    ::Model::User* user = CurrentUser();
    if (!user || !_kartId) return;
    // Set before Execute: a command that answers within the call clears the flag in its handler,
    // and setting it afterwards would leave the button locked.
    SetIsLoading(true);
    Engine::Ref<CurrentKartActionButtonContext> self(this);
    auto command = std::make_shared<::Model::Commands::UserCommands::KartBuyCommand>(
        *user, *_kartId,
        [self](Enumerators::KartId kartId) {
            if (CurrentKartActionButtonContext* button = self.Get()) button->OnBoughtHandler(kartId);
        },
        [self] {
            if (CurrentKartActionButtonContext* button = self.Get()) button->OnErrorHandler();
        });
    // The front of the queue is the running command. A second confirmation during a run makes the
    // size 2, so its command is only stored and starts when the first one has reported.
    _kartBuyCommands.push_back(command);
    // The local copy keeps the command alive while its callbacks advance the queue.
    if (_kartBuyCommands.size() == 1) command->Execute();
}

void CurrentKartActionButtonContext::CloseConfirmPopups() {
    if (_notificationManager) _notificationManager->CloseSpecificDialog(DialogTypeId::InfoNotificationDialog);
}

void CurrentKartActionButtonContext::OnBoughtHandler(Enumerators::KartId kartId) {
    // Cleared before the queue is checked, because CheckKartBuyCommands sets it again when another
    // command waits.
    SetIsLoading(false);
    CloseConfirmPopups();
    // In the tutorial neither the success dialog nor the guest warning follows, but the event and
    // the queue below still run.
    if (!InTutorial() && _dialogManager) {
        const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
        const auto* kart = staticData ? staticData->KartsData().Get(kartId) : nullptr;
        if (kart) _dialogManager->Open(DialogTypeId::SuccessBoughtDialog, std::make_shared<SuccessBoughtState>(_dataManager, *kart));
        // The flag prevents a second subscription when another kart is bought before a dialog has
        // closed: two quick purchases still lead to one handler.
        if (!GuestWarningPopup::EXCLUDED_KARTS.contains(kartId) && !_waitingForBoughtDialog) {
            _waitingForBoughtDialog = true;
            _dialogManager->OnClosed.Subscribe([this](DialogTypeId type) { OnBoughtDialogClosed(type); }, this);
        }
    }
    OnKartBought.Raise(kartId);
    CheckKartBuyCommands();
}

// A refused or failed assembly: the kart stays unbought and nothing reports a purchase.
void CurrentKartActionButtonContext::OnErrorHandler() {
    SetIsLoading(false);
    CloseConfirmPopups();
    if (_notificationManager)
        _notificationManager->Open(DialogTypeId::ErrorDialog,
                                   std::make_shared<Dialogs::ErrorDialogState>(
                                       Translate(_localizationManager, "popup_garage_assemble_error")));
    CheckKartBuyCommands();
}

// Both result handlers end here, so the front is the command that has just reported. With two
// queued, the first is popped and the second runs; with one, the queue is empty and loading stays
// off.
void CurrentKartActionButtonContext::CheckKartBuyCommands() {
    if (!_kartBuyCommands.empty()) _kartBuyCommands.pop_front();
    if (!_kartBuyCommands.empty()) {
        // A command that answers inside Execute is popped by the nested call, so this copy has to
        // keep it alive until Execute returns.
        auto next = _kartBuyCommands.front();
        SetIsLoading(true);
        next->Execute();
    }
    // Refreshes the kart shown now, which need not be the one just bought if the preview moved
    // while the command ran.
    if (KartCardsContainerContext* container = _cardsContainer.Get(); container && _kartId)
        container->UpdateCard(*_kartId);
    if (_kartId && _kartStaticData && _cardsContainer) Redraw();
}

// Runs on the first closing the manager reports, whatever the dialog's type, and unsubscribes at
// once so that later ones do not bring the warning again.
void CurrentKartActionButtonContext::OnBoughtDialogClosed(DialogTypeId) {
    if (_dialogManager) _dialogManager->OnClosed.UnsubscribeOwner(this);
    _waitingForBoughtDialog = false;
    // The callback captures the manager and not this, since CloseAll may take down the screen that
    // holds the button before the next lines run.
    Dialogs::DialogManager* dialogs = _dialogManager;
    GuestWarningPopup::TryShowWarning(
        [dialogs] {
            if (!dialogs) return;
            dialogs->CloseAll();
            // The order builds the stack: the lobby first, then the account settings on top of it.
            dialogs->Open(DialogTypeId::LobbyDialog);
            dialogs->Open(DialogTypeId::AccountSettingsDialog);
            if (auto* panels = OptionalService<ResourcePanelManager>())
                if (ResourcePanelContext* panel = panels->ResourcePanel()) panel->Disable();
        },
        nullptr);
}

}  // namespace Marvane::Contexts
