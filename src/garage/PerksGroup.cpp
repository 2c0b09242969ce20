/*
 * Fills a row of perk slots for the previewed kart and answers taps on them. UpdateView stores the
 * card container and calls UpdateUI, which also runs when the subscribed user's perks change; it
 * reads the purchased perks and hands each slot its data and a click handler. A tap then leads
 * either to the info dialog or to a bubble, which Update counts down and hides. Init must come
 * before the rest because it looks up the services, and OnDestroy undoes its subscription.
 */
#include "garage/PerksGroup.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/PerksSettings.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GarageTexts.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartCartItemContext.h"
#include "garage/PerksInfoDialogState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

void PerkGroupItemContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    t.Add("IsActive", this, &PerkGroupItemContext::IsActive);
    t.Add("PerkColor", this, &PerkGroupItemContext::PerkColor);
    t.Add("PerkSprite", this, &PerkGroupItemContext::PerkSprite);
}

// Without data the earlier sprite stays in place; a locked slot hides it anyway, since its colour
// has alpha 0. Both notifications come after the fields are set, so bound views read the new
// values.
void PerkGroupItemContext::Init(const ::Model::StaticDatas::PerkData* data, bool perkUnlocked,
                                std::function<void()> onClick) {
    if (data) _perkSprite = data->sprite;
    SetIsActive(true);
    if (_locked) _locked->SetActive(!perkUnlocked);
    _perkColor = perkUnlocked ? Engine::Color::White() : Engine::Color(0, 0, 0, 0);
    _onClick = std::move(onClick);
    OnPropertyChanged(this, &PerkGroupItemContext::PerkSprite);
    OnPropertyChanged(this, &PerkGroupItemContext::PerkColor);
}

void PerkGroupItemContext::SetIsActive(bool value) {
    _isActive = value;
    OnPropertyChanged(this, &PerkGroupItemContext::IsActive);
}

void PerkGroupItemContext::OnClickPerk() {
    if (_onClick) _onClick();
}

void PerksGroup::Init() {
    // Both Start and UpdateView call this, in whichever order; the flag keeps the change handler
    // from being subscribed twice.
    if (_initialised) return;
    _initialised = true;
    _dataManager = OptionalService<DataManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _localizationManager = OptionalService<LocalizationManager>();
    if (::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr) {
        user->PerksDataContainer().OnChanged.Subscribe([this] { UpdateUI(); }, this);
        // Kept only to compare addresses in OnDestroy, never to read through.
        _perksUser = user;
    }
    HideDescription();
}

void PerksGroup::OnDestroy() {
    HideDescription();
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (_perksUser && user == _perksUser) user->PerksDataContainer().OnChanged.UnsubscribeOwner(this);
    _perksUser = nullptr;
}

void PerksGroup::UpdateView(KartCardsContainerContext* container) {
    Init();
    _container = container;
    UpdateUI();
}

KartCartItemContext* PerksGroup::PreviewedCard() const {
    KartCardsContainerContext* container = _container.Get();
    return container ? container->GetPreviewedCard() : nullptr;
}

void PerksGroup::UpdateUI() {
    // The bubble may belong to the card shown before, so a redraw drops it together with its
    // timer.
    HideDescription();
    KartCartItemContext* card = PreviewedCard();
    // No card counts as CannotUnlock, so the early return below also covers null, and card is not
    // null after it.
    const KartCardStateId state = card ? card->GetKartCardStateId() : KartCardStateId::CannotUnlock;
    if (state != KartCardStateId::Open && state != KartCardStateId::Selected) {
        for (PerkGroupItemContext* item : perkItems)
            if (item) item->SetIsActive(false);
        return;
    }
    std::vector<Enumerators::Perk> purchased;
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    Marvane::DTO::UserKartPerksData record;
    if (user && user->PerksDataContainer().TryGetPerksDataForKart(card->KartId(), record))
        purchased.assign(record.purchasedPerks.begin(), record.purchasedPerks.end());
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* settings = staticData ? &staticData->PerksData() : nullptr;
    Engine::Ref<PerksGroup> self(this);
    for (std::size_t i = 0; i < perkItems.size(); ++i) {
        PerkGroupItemContext* item = perkItems[i];
        if (!item) continue;
        // Slots fill in the record's order: with 2 purchased perks and 4 slots, slots 0 and 1 are
        // unlocked, 2 and 3 locked. Purchased perks beyond the last slot are not shown.
        const bool unlocked = i < purchased.size();
        const Enumerators::Perk perk = unlocked ? purchased[i] : Enumerators::Perk::None;
        // The slot keeps this handler and may be tapped after the group is gone, so it holds a Ref
        // and not a bare this. The copied unlocked is replaced with the whole handler at the next
        // redraw.
        item->Init(settings ? settings->GetPerkData(perk) : nullptr, unlocked, [self, unlocked] {
            PerksGroup* group = self.Get();
            if (!group) return;
            if (unlocked)
                group->OnPerksInfoClick();
            else
                group->ShowCallToAction();
        });
    }
}

// Reads the perks again at the tap, so the dialog gets the record as it stands now; with no user
// or no record it opens with an empty list.
void PerksGroup::OnPerksInfoClick() {
    KartCartItemContext* card = PreviewedCard();
    if (!card || !_dialogManager) return;
    std::vector<Enumerators::Perk> purchased;
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    Marvane::DTO::UserKartPerksData record;
    if (user && user->PerksDataContainer().TryGetPerksDataForKart(card->KartId(), record))
        purchased.assign(record.purchasedPerks.begin(), record.purchasedPerks.end());
    _dialogManager->Open(Dialogs::DialogsTypes::DialogTypeId::PerksInfoDialog,
                         std::make_shared<Dialogs::PerksInfoDialogState>(card->KartId(), purchased));
}

void PerksGroup::ShowCallToAction() {
    ShowDescription(Garage::Translate(_localizationManager, "popup_bubble_unlock_perk_slot_text"));
}

void PerksGroup::ShowDescription(const std::string& text) {
    if (descriptionText) descriptionText->SetText(text);
    if (descriptionObject) descriptionObject->SetActive(true);
    // A second tap restarts the timer.
    _descriptionLeft = static_cast<float>(descriptionDisplayDuration);
}

void PerksGroup::HideDescription() {
    // A negative value stops the countdown in Update, so hiding twice changes nothing more.
    _descriptionLeft = -1;
    if (descriptionObject) descriptionObject->SetActive(false);
}

bool PerksGroup::DescriptionShown() const { return descriptionObject && descriptionObject->activeSelf(); }

void PerksGroup::Update() {
    if (_descriptionLeft < 0) return;
    // With the default of 3 seconds and frames of 0.5, the timer reaches 0 on the sixth frame;
    // HideDescription then sets it to -1 and the check above ends later calls.
    _descriptionLeft -= Engine::Time::DeltaTime();
    if (_descriptionLeft <= 0) HideDescription();
}

}  // namespace Marvane::Contexts
