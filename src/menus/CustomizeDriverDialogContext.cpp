/*
 * Lets the player try on driver suits and choose one. Focusing a suit in the panel shows its name,
 * updates the action button and dresses the 3D driver as a preview; the button's notices then mark
 * a suit as bought or make it the player's choice. Closing puts the driver back into the chosen
 * suit, so a preview does not outlast the dialog. The handlers capture a bare this, so they must
 * be gone before the dialog is.
 */
#include "menus/CustomizeDriverDialogContext.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "backend/model/User.h"
#include "garage/Driver3DRendererContext.h"
#include "garage/DriverAnimator.h"
#include "garage/DriverCustomizationItem.h"
#include "garage/DriverItemActionButton.h"
#include "garage/DriverItemsDialogContext.h"
#include "garage/DriverItemsPanel.h"
#include "garage/DriverObjectSelector.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace Marvane::Contexts {

::Model::CustomizationSettingsContainer* CustomizeDriverDialogContext::Customization() const {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // Asked for anew each time, because the player can be replaced while the dialog is open.
    return user ? &user->Customization() : nullptr;
}

void CustomizeDriverDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _dataManager = OptionalService<DataManager>();
    _driverRenderer = Driver3DRendererContext::Instance();

    if (::Model::CustomizationSettingsContainer* customization = Customization()) {
        _subscribedCustomization = customization;
        customization->OnDataChanged.Subscribe([this] { CustomizationChangedHandler(); }, this);
    }

    if (actionButton) {
        _actionButton = std::make_unique<DriverItemActionButton>(actionButton, actionButtonSprites);
        _actionButton->OnSuitSelected.Subscribe([this](DriverSuitItem* suit) { SuitSelectedHandler(suit); }, this);
        _actionButton->OnSuitBought.Subscribe([this](DriverSuitItem* suit) { SuitBoughtHandler(suit); }, this);
    }

    if (DriverItemsPanel* panel = itemsPanel.Get()) {
        panel->OnSuitFocused.Subscribe([this](DriverSuitItem* suit) { SuitFocusedHandler(suit); }, this);
        panel->Init();
    }

    if (fingerRect) {
        // With both anchors in the middle, x counts from the parent's centre, as PlaceFinger
        // expects. The x set in the view becomes the limit to the right.
        fingerRect->anchorMin = {0.5f, 0.5f};
        fingerRect->anchorMax = {0.5f, 0.5f};
        _maxFingerPositionX = fingerRect->anchoredPosition.x;
    }

    Enable();
    Refresh(state);
    PlaceFinger();
}

void CustomizeDriverDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
}

void CustomizeDriverDialogContext::Refresh(Dialogs::DialogStatePtr state) {
    auto open = std::dynamic_pointer_cast<Dialogs::CustomizeDriverDialogState>(state);
    // A null state, a state of another type or a negative suit asks for no focus, so the panel
    // keeps its own.
    if (!open || open->SelectedSuit < 0) return;
    StartCoroutine(FocusLater(static_cast<Enumerators::DriverSuit>(open->SelectedSuit)));
}

// Two frames on, once the panel's tiles have been laid out.
Engine::Routine CustomizeDriverDialogContext::FocusLater(Enumerators::DriverSuit suit) {
    co_await Engine::NextFrame();
    co_await Engine::NextFrame();
    // The panel is looked up after the wait, since it may have gone in those two frames.
    if (DriverItemsPanel* panel = itemsPanel.Get()) panel->FocusOn(suit);
}

void CustomizeDriverDialogContext::PlaceFinger() {
    DriverItemsPanel* panel = itemsPanel.Get();
    if (!fingerRect || !panel) return;
    auto* container = dynamic_cast<Engine::RectTransform*>(panel->GetActiveTabContainer());
    if (!container) return;
    // Without a rebuild, a tab just filled or shown could still report its old width.
    Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(container);
    const float width = container->rect().width;
    // Half the width is the container's right edge seen from its centre: 600 wide gives 300, plus
    // FingerOffset. If the limit is 280 and the sum is larger, x becomes 280.
    fingerRect->anchoredPosition.x = std::min(width * 0.5f + FingerOffset, _maxFingerPositionX);
}

std::string CustomizeDriverDialogContext::GetLocalizationForItem(const std::string& name) const {
    return GetTranslation(name);
}

void CustomizeDriverDialogContext::ShowItemName(const std::string& nameKey) {
    if (itemNameText) itemNameText->text = GetLocalizationForItem(nameKey);
}

void CustomizeDriverDialogContext::SuitFocusedHandler(DriverSuitItem* suit) {
    if (!suit) return;
    if (const auto* data = suit->BaseData()) ShowItemName(data->name);
    UpdateEquipButtonState(suit);
    ChangeSuit(suit->Type());
}

void CustomizeDriverDialogContext::MoveFocusedHandler(DriverMoveItem* move) {
    if (!move) return;
    if (const auto* data = move->BaseData()) ShowItemName(data->name);
    UpdateEquipButtonState(move);
    // The move's enumeration name doubles as the animator's trigger name, so the two must match.
    PlayDriverAnimation(std::string(Enumerators::EnumName(move->Type())));
}

void CustomizeDriverDialogContext::UpdateEquipButtonState(DriverSuitItem* item) {
    if (_actionButton) _actionButton->UpdateState(item);
}

void CustomizeDriverDialogContext::UpdateEquipButtonState(DriverMoveItem* item) {
    if (_actionButton) _actionButton->UpdateState(item);
}

void CustomizeDriverDialogContext::TabSelectedHandler(int index) {
    if (index == SuitsTabIndex)
        if (DriverItemsPanel* panel = itemsPanel.Get())
            if (DriverSuitItem* focused = panel->GetFocusedSuit()) {
                if (const auto* data = focused->BaseData()) ShowItemName(data->name);
                UpdateEquipButtonState(focused);
            }
    PlaceFinger();
}

void CustomizeDriverDialogContext::SuitBoughtHandler(DriverSuitItem* suit) {
    if (!suit) return;
    // Marked as bought first and then handled like a selection, so a purchase also selects the
    // suit.
    suit->SetBought(true);
    SuitSelectedHandler(suit);
}

void CustomizeDriverDialogContext::SuitSelectedHandler(DriverSuitItem* suit) {
    DriverItemsPanel* panel = itemsPanel.Get();
    if (!suit || !panel) return;
    // SelectFocusedSuit takes no argument and works on the focus, so the focus has to move first.
    // The player's data changes last; by then CustomizationChangedHandler would find this suit
    // focused.
    panel->FocusOn(suit);
    panel->SelectFocusedSuit();
    if (::Model::CustomizationSettingsContainer* customization = Customization()) customization->Select(suit->Type());
}

void CustomizeDriverDialogContext::CustomizationChangedHandler() {
    // Dresses the driver in the focused suit rather than the stored one, so a change of the data
    // does not end a preview.
    if (DriverItemsPanel* panel = itemsPanel.Get())
        if (DriverSuitItem* focused = panel->GetFocusedSuit()) ChangeSuit(focused->Type());
}

void CustomizeDriverDialogContext::OnDragToDialogHandler(Dialogs::DialogTypeId dialog) {
    if (_dialogManager) _dialogManager->Open(dialog, std::make_shared<Dialogs::DriverItemsDialogState>(true));
}

void CustomizeDriverDialogContext::ChangeSuit(Enumerators::DriverSuit suit) {
    Driver3DRendererContext* renderer = _driverRenderer.Get();
    DriverObjectSelector* driver = renderer ? renderer->Driver.Get() : nullptr;
    if (driver && driver->Suit != suit) driver->Set(suit, true);
}

void CustomizeDriverDialogContext::PlayDriverAnimation(const std::string& trigger) {
    Driver3DRendererContext* renderer = _driverRenderer.Get();
    DriverObjectSelector* driver = renderer ? renderer->Driver.Get() : nullptr;
    if (!driver) return;
    for (const DriverSuitObject& object : driver->suits) {
        // Only the entry of the worn suit can play; the search ends there even if it has no
        // animator.
        if (object.type != driver->Suit) continue;
        DriverAnimator* suitAnimator = object.animator.Get();
        if (!suitAnimator) return;
        auto* animator = suitAnimator->GetComponent<Engine::Animator>();
        if (!animator) animator = suitAnimator->GetComponentInChildren<Engine::Animator>(true);
        if (animator) animator->SetTrigger(trigger);
        return;
    }
}

// The kept pointer is compared before it is used, because the container behind it may no longer
// exist.
void CustomizeDriverDialogContext::UnsubscribeCustomization() {
    // A logout replaces the player, and its customisation with it.
    if (_subscribedCustomization && Customization() == _subscribedCustomization)
        _subscribedCustomization->OnDataChanged.UnsubscribeOwner(this);
    // Cleared in either case, so a later call from OnDestroy does nothing.
    _subscribedCustomization = nullptr;
}

void CustomizeDriverDialogContext::Destroy() {
    UnsubscribeCustomization();
    if (!Engine::Application::QuitAsked()) {
        ::Model::CustomizationSettingsContainer* customization = Customization();
        Driver3DRendererContext* renderer = _driverRenderer.Get();
        DriverObjectSelector* driver = renderer ? renderer->Driver.Get() : nullptr;
        // Set comes before the idle trigger, because PlayDriverAnimation picks the animator by the
        // suit the driver wears at that moment.
        if (driver && customization) driver->Set(customization->SelectedSettings.suit, Enumerators::DriverMove::Idle);
        PlayDriverAnimation(std::string(Enumerators::EnumName(Enumerators::DriverMove::Idle)));
        if (DriverItemsPanel* panel = itemsPanel.Get()) panel->SentDataToServer();
    }
    BaseDialogContext::Destroy();
}

void CustomizeDriverDialogContext::OnDestroy() {
    // _dataManager is a bare pointer whose object may be gone by now, so it is first compared with
    // the current service; only then does UnsubscribeCustomization read through it.
    if (_subscribedCustomization && OptionalService<DataManager>() == _dataManager) UnsubscribeCustomization();
    _subscribedCustomization = nullptr;
    if (DriverItemsPanel* panel = itemsPanel.Get()) panel->OnSuitFocused.UnsubscribeOwner(this);
    // Dropping the button also drops its two handlers, which hold a bare this.
    _actionButton.reset();
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Contexts
