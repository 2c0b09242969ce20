/*
 * Runs the garage screen from opening to closing: it fills the card grid with a filter read from
 * the type toggles, fits the cells to the grid's height and hands a picked kart over to the
 * current-kart dialog. InitImpl wires up the listeners and then enables the screen itself; a
 * switched toggle later rebuilds the filter and passes it to the card container. The listeners on
 * the container and on the dialog manager are registered with this object as owner, and
 * Unsubscribe removes them both when the garage dialog is reported closed and when the object is
 * destroyed.
 */
#include "garage/GarageDialogContext.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/model/User.h"
#include "garage/CurrentKartDialogState.h"
#include "garage/KartCardsContainerContext.h"
#include "garage/KartTypeToggle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace Marvane::Contexts {

using Dialogs::DialogTypeId;

// The slide starts with the screen fully opaque and stays so: the drag handle has put the
// dialogs canvas back at alpha 1 in the same frame, so no fade is run.
void GarageDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _state = std::dynamic_pointer_cast<Dialogs::GarageDialogState>(state);
    if (_state && _state->OpenFromDrag) {
        if (Engine::UI::Canvas* canvas = _dialogManager ? _dialogManager->Canvas() : nullptr)
            _canvasGroup = canvas->GetComponent<Engine::UI::CanvasGroup>();
        auto* rect = static_cast<Engine::RectTransform*>(transform());
        // The resting height is read before the screen is moved, because it is the slide's target:
        // a screen resting at y = 0 is put at 800 and comes back to 0.
        _baseYPosition = rect->anchoredPosition.y;
        rect->anchoredPosition = {rect->anchoredPosition.x, _baseYPosition + SlideDistance};
        Tweening::DOAnchorPos(rect, {rect->anchoredPosition.x, _baseYPosition}, SlideDuration);
    }
    // Unsubscribe does not cover the toggles, so their listeners reach the screen through a Ref
    // and do nothing once it yields null.
    Engine::Ref<GarageDialogContext> self(this);
    for (UI::KartTypeToggleInGarage* toggle : {sportcarToggle.Get(), offroadToggle.Get(), battlecarToggle.Get()})
        if (toggle)
            toggle->AddListener([self](bool value) {
                if (GarageDialogContext* screen = self.Get()) screen->OnToggleSwitch(value);
            });
    KartCardsContainerContext* cards = kartCardsContainerContext.Get();
    if (cards) {
        cards->Init(GetCardsFilter(), KartCardBackgroundStyleId::EachThree);
        cards->OnClicked.Subscribe([this](KartCartItemContext* card) { OnKartCardsContainerClicked(card); }, this);
    }
    if (_dialogManager) _dialogManager->OnClosed.Subscribe([this](DialogTypeId type) { OnDialogClosed(type); }, this);
    Enable();
}

void GarageDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
    SetCellSize();
}

// Collects the types of the toggles that are on, in the fixed order sport, offroad, battle. With
// none on, the type list stays empty.
KartCardsFilter GarageDialogContext::GetCardsFilter() const {
    KartCardsFilter filter;
    for (UI::KartTypeToggleInGarage* toggle : {sportcarToggle.Get(), offroadToggle.Get(), battlecarToggle.Get()})
        if (toggle && toggle->IsToggleOn()) filter.kartTypeIds.push_back(toggle->KartTypeId);
    return filter;
}

void GarageDialogContext::SetCellSize() {
    Engine::UI::GridLayoutGroup* grid = gridLayoutGroup.Get();
    if (!grid) return;
    // A constraint count of 0 or less is taken as one row, which keeps the division below from
    // dividing by zero.
    const int rows = std::max(1, grid->constraintCount);
    auto* rect = static_cast<Engine::RectTransform*>(grid->transform());
    const float height = rect->rect().height;
    const float taken = grid->spacing.y * static_cast<float>(rows - 1) + static_cast<float>(grid->padding.top) +
                        static_cast<float>(grid->padding.bottom);
    // With a height of 860, 3 rows, a spacing of 20 and margins of 20 each, 80 is taken and (860 -
    // 80) / 3 = 260, which the default upper bound cuts to 230.
    _cellHeight = std::clamp((height - taken) / static_cast<float>(rows), minCellHeight, maxCellHeight);
    grid->cellSize = {grid->cellSize.x, _cellHeight};
    grid->SetLayoutDirty();
}

// The new value is ignored: the filter is read afresh from all three toggles, whichever of them
// fired.
void GarageDialogContext::OnToggleSwitch(bool) {
    if (KartCardsContainerContext* cards = kartCardsContainerContext.Get()) cards->ReorderItems(GetCardsFilter());
}

void GarageDialogContext::OnKartCardsContainerClicked(KartCartItemContext* card) {
    if (!card) return;
    const Enumerators::KartId kartId = card->KartId();
    if (_state && _state->OpenFromSquad && card->GetKartCardStateId() == KartCardStateId::Open && !card->IsSelected()) {
        auto* data = OptionalService<DataManager>();
        if (::Model::User* user = data ? data->CurrentUser() : nullptr) {
            ::Model::Commands::UserCommands::KartFavouriteCommand(*user, kartId, true, -1, true, false).Execute();
            if (card->Setup().OnSquadButtonClicked) card->Setup().OnSquadButtonClicked(card, true);
        }
    }
    // Kart id and manager are held in locals, so nothing after CloseLast reads the card or this
    // screen.
    Dialogs::DialogManager* dialogs = _dialogManager;
    if (!dialogs) return;
    dialogs->CloseLast();
    dialogs->Refresh(DialogTypeId::CurrentKartDialog, std::make_shared<Dialogs::CurrentKartDialogState>(kartId));
}

void GarageDialogContext::Unsubscribe() {
    if (KartCardsContainerContext* cards = kartCardsContainerContext.Get()) cards->OnClicked.UnsubscribeOwner(this);
    // The stored pointer is used only while it is still the registered service, so a manager that
    // was replaced or removed is not touched.
    if (_dialogManager && OptionalService<Dialogs::DialogManager>() == _dialogManager)
        _dialogManager->OnClosed.UnsubscribeOwner(this);
}

void GarageDialogContext::OnDialogClosed(DialogTypeId dialogTypeId) {
    if (dialogTypeId == DialogTypeId::GarageDialog) Unsubscribe();
}

void GarageDialogContext::Destroy() {
    Unsubscribe();
    // A slide may still be running, so its tween is stopped before the rect it moves goes away.
    if (Engine::RectTransform* rect = static_cast<Engine::RectTransform*>(transform()))
        Tweening::TweenManager::KillByTarget(rect);
    BaseDialogContext::Destroy();
}

}  // namespace Marvane::Contexts
