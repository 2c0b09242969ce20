/*
 * Builds a list of perk rows for one kart and keeps each row's look in step with confirmed
 * changes. InitImpl stores the state, then InitItems creates the rows from the static data and
 * Keep subscribes to them. A tap on a row opens the upgrade popup; its confirmation makes the row
 * raise OnUpdated, and OnPerkUpdateHandler redraws the rows of that perk. InitItems and the row
 * builder read _state, so they may run only after InitImpl has accepted it.
 */
#include "garage/PerksInfoDialogContext.h"

#include <algorithm>

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/staticdata/PerksSettings.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GarageTexts.h"
#include "garage/PerksInfoDialogState.h"
#include "garage/UpgradeKartPopupDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

using Dialogs::DialogsTypes::DialogTypeId;

void PerksInfoItemView::Init(const ::Model::StaticDatas::PerkData& data, const std::string& title,
                             Enumerators::KartId kartId) {
    if (_icon) _icon->sprite = data.sprite;
    if (_title) _title->SetText(title);
    _perkId = data.perkId;
    _kartId = kartId;
    if (!_button) _button = GetComponent<Engine::UI::Button>();
    // Init may run again on the same row; a second subscription would open two popups for one tap.
    if (_button && !_listening) {
        _listening = true;
        Engine::Ref<PerksInfoItemView> self(this);
        _button->onClick.Subscribe([self] {
            if (PerksInfoItemView* row = self.Get()) row->OnClick();
        });
    }
}

void PerksInfoItemView::OnClick() {
    auto* notifications = OptionalService<NotificationManager>();
    if (!notifications) return;
    Engine::Ref<PerksInfoItemView> self(this);
    // The direction is fixed at the tap: an inactive row asks to buy, and its confirmation raises
    // true even if the row changes while the popup is open.
    const bool buying = !_isActive;
    auto confirm = [self, buying] {
        PerksInfoItemView* row = self.Get();
        if (!row) return;
        if (buying)
            row->OnBoughtCallback();
        else
            row->OnUnequipCallback();
    };
    notifications->Open(DialogTypeId::UpgradeKartPopupDialog,
                        std::make_shared<Dialogs::UpgradeKartPopupDialogState>(_kartId, _perkId, buying, confirm), true);
}

void PerksInfoItemView::SetAsActive(bool value, bool moveToTop) {
    _isActive = value;
    _iconMaterial = value ? std::string() : _grayscaleMat;
    // This moves the row on screen only; its place in the dialog's _perksItems stays the same.
    if (moveToTop) transform()->SetAsFirstSibling();
}

void PerksInfoDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    // The cast gives null for a missing state as well as for one of another type, so both end here
    // with an error and no rows.
    _state = std::dynamic_pointer_cast<Dialogs::PerksInfoDialogState>(state);
    if (!_state) {
        Engine::Debug::LogError("PerksInfoDialogContext: opened without a perks state");
        return;
    }
    Enable();
    SetUpBackGround();
    InitItems();
}

void PerksInfoDialogContext::InitItems() {
    const auto* staticData = ::Model::StaticDatas::StaticDataLoader::Current();
    if (!staticData) return;
    // A copy, because matched records are erased below and the static data must stay whole.
    std::vector<::Model::StaticDatas::PerkData> records = staticData->PerksData().PerkDatas();
    // With records A, B, C and purchased B, A the rows come out as B, A, C. Erasing a match keeps
    // it out of the grey rows and also drops a repeated purchase, as long as the static data lists
    // a perk once.
    for (Enumerators::Perk perk : _state->PurchasedPerks) {
        auto found = std::find_if(records.begin(), records.end(), [perk](const auto& r) { return r.perkId == perk; });
        if (found == records.end()) continue;
        Keep(InitPerksInfoItemView(*found), true);
        records.erase(found);
    }
    for (const auto& record : records) {
        if (record.perkId == Enumerators::Perk::None) continue;
        Keep(InitPerksInfoItemView(record), false);
    }
}

PerksInfoItemView* PerksInfoDialogContext::InitPerksInfoItemView(const ::Model::StaticDatas::PerkData& data) {
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(RowTemplate, _perksParent);
    PerksInfoItemView* row = go ? go->GetComponent<PerksInfoItemView>() : nullptr;
    if (!row) return nullptr;
    // The label key is built from the enum's name, so renaming a Perk value changes the key that
    // is looked up.
    row->Init(data,
              Garage::Translate(_localizationManager,
                                "perk_label_" + Garage::Lower(std::string(Enumerators::EnumName(data.perkId)))),
              _state->KartId);
    return row;
}

void PerksInfoDialogContext::Keep(PerksInfoItemView* row, bool active) {
    if (!row) return;
    // Rows are already created in display order; moving the active ones to the top here would
    // reverse them.
    row->SetAsActive(active, false);
    // Unsubscribing first leaves one subscription per row, even if the same row is kept twice.
    row->OnUpdated.UnsubscribeOwner(this);
    row->OnUpdated.Subscribe([this](Enumerators::Perk perk, bool purchased) { OnPerkUpdateHandler(perk, purchased); },
                             this);
    _perksItems.push_back(row);
}

void PerksInfoDialogContext::OnPerkUpdateHandler(Enumerators::Perk perk, bool purchased) {
    // A bought perk moves to the top, while an unequipped one turns grey where it stands, so the
    // order can differ from that of a fresh opening.
    for (PerksInfoItemView* row : _perksItems)
        if (row && row->PerkId() == perk) row->SetAsActive(purchased, purchased);
}

void PerksInfoDialogContext::OnBackBtnClick() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseLast();
}

void PerksInfoDialogContext::OnDestroy() {
    // The rows are children of this screen and go with it, their events and subscriptions too.
    _perksItems.clear();
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Contexts
