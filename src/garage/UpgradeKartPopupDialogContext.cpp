/*
 * Handles buying a perk for a kart, or taking one off, in a single popup whose mode comes from the
 * state's isPurchasing flag. Opening it fills the perk view, then the price and affordability,
 * then the texts and buttons, and each step uses what the previous one stored. A confirmed action
 * becomes a backend command with the buttons locked. Its callbacks either close the popup and run
 * the caller's OnConfirm, or unlock the buttons again.
 */
#include "garage/UpgradeKartPopupDialogContext.h"

#include <sstream>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/commands/PerkBuyCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GarageTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Text.h"
#include "progression/PerksManager.h"
#include "progression/SkinBoxDialogContext.h"

namespace Marvane::Contexts {

using Dialogs::DialogsTypes::DialogTypeId;
using Garage::Translate;

namespace {

// The lowercased enum name is the ending of the perk's localization keys, so renaming an
// enumerator also changes the keys looked up.
std::string PerkKey(Enumerators::Perk perk) { return Garage::Lower(std::string(Enumerators::EnumName(perk))); }

// 1.5 as "1.5", 2 as "2".
std::string ShortNumber(float value) {
    // Default stream formatting drops trailing zeros, where std::to_string would give "1.500000".
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

void PerkItemContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    t.Add("PerkLabel", this, &PerkItemContext::PerkLabel);
    t.Add("DescriptionLabel", this, &PerkItemContext::DescriptionLabel);
    t.Add("PerkSprite", this, &PerkItemContext::PerkSprite);
}

// Fills all the fields first and then notifies, so a listener that reacts to one property does not
// read old values of the others.
void PerkItemContext::Init(const ::Model::StaticDatas::PerkData& data, const LocalizationManager* localization) {
    _perkId = data.perkId;
    _perkSprite = data.sprite;
    _perkLabel = Translate(localization, "perk_label_" + PerkKey(_perkId));
    auto* perks = OptionalService<PerksManager>();
    // Without a perks manager the description is formatted with 1.
    const float value = perks ? perks->GetValueForPerk(_perkId) : 1.0f;
    _descriptionLabel = Garage::FormatFirst(Translate(localization, "perk_popup_description_" + PerkKey(_perkId)),
                                            ShortNumber(value));
    OnPropertyChanged(this, &PerkItemContext::PerkLabel);
    OnPropertyChanged(this, &PerkItemContext::DescriptionLabel);
    OnPropertyChanged(this, &PerkItemContext::PerkSprite);
}

void UpgradeKartPopupDialogContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseDialogContext::DeclareProperties(t);
    t.Add("PriceLabel", this, &UpgradeKartPopupDialogContext::PriceLabel);
    t.Add("IsPossibleToUpgrade", this, &UpgradeKartPopupDialogContext::IsPossibleToUpgrade);
    t.Add("ConfirmClr", this, &UpgradeKartPopupDialogContext::ConfirmClr);
    t.Add("IsActiveDeclineBtn", this, &UpgradeKartPopupDialogContext::IsActiveDeclineBtn);
}

::Model::User* UpgradeKartPopupDialogContext::CurrentUser() const {
    return _dataManager ? _dataManager->CurrentUser() : nullptr;
}

// The services are optional, so each later use checks its pointer. The order at the end matters:
// SetPerks decides _hasPerkView, which UpdateUI needs for the confirm button's state. All three
// steps read the state or its results, so they run after the null test.
void UpgradeKartPopupDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    _notificationManager = OptionalService<NotificationManager>();
    _dataManager = OptionalService<DataManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _perksManager = OptionalService<PerksManager>();
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    _perksSettings = staticData ? &staticData->PerksData() : nullptr;
    _state = std::dynamic_pointer_cast<Dialogs::UpgradeKartPopupDialogState>(state);
    if (!_state) {
        Engine::Debug::LogError("UpgradeKartPopupDialogContext: opened without an upgrade state");
        return;
    }
    SetPerks();
    UpdateUI();
    SetState();
}

void UpgradeKartPopupDialogContext::SetPerks() {
    // Both missing settings and an unknown perk end up as null here and take the same error path.
    const ::Model::StaticDatas::PerkData* data = _perksSettings ? _perksSettings->GetPerkData(_state->selectedPerk) : nullptr;
    if (!data) {
        Engine::Debug::LogError("PerkData is null for " + std::string(Enumerators::EnumName(_state->selectedPerk)));
        return;
    }
    if (PerkItemContext* item = perkItem.Get()) {
        item->Init(*data, _localizationManager);
        // Set once the item really shows the perk. Until then confirming does not buy and
        // unequipping does nothing.
        _hasPerkView = true;
    }
}

void UpgradeKartPopupDialogContext::UpdateUI() {
    // Without a perks manager the price counts as 0, and without a user so does the balance below.
    const int price = _perksManager ? _perksManager->UpgradePriceSC() : 0;
    _priceLabel = std::to_string(price);
    ::Model::User* user = CurrentUser();
    const int soft = user ? user->GameResourceContainer().GetCount(Enumerators::GameResourceId::SoftCurrency) : 0;
    // Having exactly the price is enough: with a price of 100, a balance of 100 enables the button
    // and 99 does not. A perk that could not be shown blocks the purchase whatever the balance.
    _isPossibleToUpgrade = soft >= price && _hasPerkView;
    _confirmClr = _isPossibleToUpgrade ? Engine::Color::White() : disableClr;
    OnPropertyChanged(this, &UpgradeKartPopupDialogContext::PriceLabel);
    OnPropertyChanged(this, &UpgradeKartPopupDialogContext::IsPossibleToUpgrade);
    OnPropertyChanged(this, &UpgradeKartPopupDialogContext::ConfirmClr);
}

void UpgradeKartPopupDialogContext::SetText(Engine::UI::Text* text, const std::string& key) {
    if (text) text->SetText(Translate(_localizationManager, key));
}

// Replaces the title and warning set earlier and hides the purchase objects. The unequip objects
// keep the visibility SetState gave them.
void UpgradeKartPopupDialogContext::ShowInfoTexts() {
    SetText(title, "popup_text_info_perk_title");
    SetText(warning, "popup_text_info_perk_warning");
    if (warning) warning->gameObject()->SetActive(true);
    for (Engine::GameObject* go : purchaseObjects)
        if (go) go->SetActive(false);
}

// Lays out the popup for its mode first and then works out whether the kart has enough parts for
// another perk. The info texts come last because they overwrite part of that layout.
void UpgradeKartPopupDialogContext::SetState() {
    const bool buying = _state->isPurchasing;
    SetText(title, buying ? "perk_upgrade_title" : "popup_text_unequip_perk_title");
    SetText(warning, "popup_text_unequip_perk_warning");
    for (Engine::GameObject* go : purchaseObjects)
        if (go) go->SetActive(buying);
    for (Engine::GameObject* go : unequipObjects)
        if (go) go->SetActive(!buying);

    const std::string kartName(Enumerators::EnumName(_state->kartId));
    ::Model::User* user = CurrentUser();
    Marvane::DTO::UserKartPerksData perks;
    // The lookup fills perks through its reference argument and reports whether the kart has an
    // entry.
    if (!user || !user->PerksDataContainer().TryGetPerksDataForKart(_state->kartId, perks)) {
        Engine::Debug::LogError("Perks for " + kartName + " not found for this user.");
        return;
    }
    const int bought = static_cast<int>(perks.purchasedPerks.size());
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* kart = staticData ? staticData->KartsData().Get(_state->kartId) : nullptr;
    const int unlock = kart ? kart->unlockPriceParts : 0;
    // Each perk costs half the unlock price in parts, rounded down by the integer division, so 25
    // gives 12.
    const int step = unlock / 2;
    // Parts already accounted for: the unlock itself plus one step per purchased perk. With an
    // unlock price of 50 and 2 perks, the step is 25 and this is 100.
    const int needed = unlock + bought * step;
    const ::Model::UserKartData* owned = user->KartsDataContainer().Find(_state->kartId);
    const int parts = owned ? owned->partsCount : 0;
    Engine::Debug::Log(kartName + " " + std::to_string(parts) + " - " + std::to_string(needed) +
                       " >= " + std::to_string(step));
    // A kart that already carries the most perks allowed gets no buy either, as the backend refuses it.
    const bool atLimit = _state->isPurchasing && _perksSettings && bought >= _perksSettings->BuyingPerksLimit();
    // What is left must cover one more step. Continuing the example, 125 parts leave 25 and pass,
    // while 124 leave 24 and do not.
    _canBuyMore = parts - needed >= step && !atLimit;
    if (_canBuyMore) return;
    ShowInfoTexts();
}

void UpgradeKartPopupDialogContext::LockButtons() {
    for (LoadingButton* button : loadingButtons)
        if (button) button->SetState(true);
}

void UpgradeKartPopupDialogContext::UnlockButtons() {
    for (LoadingButton* button : loadingButtons)
        if (button) button->SetState(false);
}

void UpgradeKartPopupDialogContext::OnConfirmButtonClick() {
    // Opening may have ended early without a state, so it is tested before its fields are read.
    if (!_state || !_state->isPurchasing || !_canBuyMore) return;
    if (!_isPossibleToUpgrade) {
        // Two causes lead here. With the perk on view the balance is too low, otherwise the perk
        // itself could not be shown, and the message differs accordingly.
        const std::string message = _hasPerkView ? Translate(_localizationManager, "info_popup_not_enough_resources")
                                                 : Translate(_localizationManager, "perk_upgrade_subtitle") + "!";
        if (_notificationManager)
            _notificationManager->Open(DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(message));
        return;
    }
    SendUpgrade(true);
}

void UpgradeKartPopupDialogContext::OnUnequipButtonClick() {
    // Unequipping costs nothing, so neither the price nor the parts are checked.
    if (!_state || !_hasPerkView) return;
    SendUpgrade(false);
}

// Sends one command for both directions. The perk goes into the first optional when it is added
// and into the second when it is removed, and the other one stays empty.
void UpgradeKartPopupDialogContext::SendUpgrade(bool adding) {
    ::Model::User* user = CurrentUser();
    if (!user) return;
    // Locked before Execute, so that a callback arriving during that call cannot unlock the
    // buttons first and have them locked afterwards.
    LockButtons();
    // The callbacks may come after the popup is gone. They hold this reference instead of a raw
    // pointer and do nothing once it yields null.
    Engine::Ref<UpgradeKartPopupDialogContext> self(this);
    const Enumerators::Perk perk = _state->selectedPerk;
    auto command = std::make_shared<::Model::Commands::UserCommands::PerkBuyCommand>(
        *user, _state->kartId, adding ? std::optional(perk) : std::nullopt, adding ? std::nullopt : std::optional(perk),
        nullptr,
        [self, adding] {
            // The buttons are not unlocked on this path, because both handlers close the popup.
            auto* popup = self.Get();
            if (!popup) return;
            if (adding)
                popup->OnPerkBoughtHandler();
            else
                popup->OnPerkUnequippedHandler();
        },
        [self] {
            if (auto* popup = self.Get()) popup->UnlockButtons();
        });
    command->Execute();
}

void UpgradeKartPopupDialogContext::OnDeclineButtonClick() {
    if (_notificationManager) _notificationManager->CloseLast();
}

void UpgradeKartPopupDialogContext::OnPerkBoughtHandler() {
    // The popup goes with the close: keep what the follow-ups need.
    auto state = _state;
    NotificationManager* notifications = _notificationManager;
    Dialogs::DialogManager* dialogs = _dialogManager;
    DataManager* data = _dataManager;
    std::string label;
    // The label is copied out before the close, since the perk item belongs to the popup.
    if (PerkItemContext* item = perkItem.Get()) label = item->PerkLabel();
    if (notifications) notifications->CloseLast();
    // The caller's callback runs after the popup has closed and before the success dialog opens,
    // so whatever it opens or refreshes comes first.
    if (state->OnConfirm) state->OnConfirm();
    if (dialogs)
        dialogs->Open(DialogTypeId::SuccessBoughtDialog, std::make_shared<SuccessBoughtState>(data, state->selectedPerk, label));
}

void UpgradeKartPopupDialogContext::OnPerkUnequippedHandler() {
    // The local shared pointer keeps the state, and the callback in it, alive after the popup
    // closes.
    auto state = _state;
    if (_notificationManager) _notificationManager->CloseLast();
    if (state->OnConfirm) state->OnConfirm();
}

}  // namespace Marvane::Contexts
