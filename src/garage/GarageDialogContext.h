#pragma once

#include <memory>

#include "app/dialogs/BaseDialogContext.h"
#include "garage/GarageDialogState.h"
#include "garage/KartCardsFilter.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class CanvasGroup;
class GridLayoutGroup;
}  // namespace Engine::UI
namespace Marvane::Dialogs {
class DialogManager;
}
namespace Marvane::UI {
class KartTypeToggleInGarage;
}

namespace Marvane::Contexts {

class KartCardsContainerContext;
class KartCartItemContext;

// The full-screen grid of every kart card under three type toggles. A picked card is shown on
// the current-kart screen; opened from an empty squad place, a picked owned kart outside the
// squad joins it first. Opened by the drag handle it slides in from above.
class GarageDialogContext : public Dialogs::BaseDialogContext {
public:
    // How far above its place the screen starts when slid in, and the slide's seconds.
    static constexpr float SlideDistance = 800;
    static constexpr float SlideDuration = 0.4f;

    float minCellHeight = 180;
    float maxCellHeight = 230;
    Engine::Ref<KartCardsContainerContext> kartCardsContainerContext;
    Engine::Ref<UI::KartTypeToggleInGarage> sportcarToggle, offroadToggle, battlecarToggle;
    // Its constraint count is the number of rows.
    Engine::Ref<Engine::UI::GridLayoutGroup> gridLayoutGroup;

    float CellHeight() const { return _cellHeight; }
    float BaseYPosition() const { return _baseYPosition; }

    void Enable() override;
    void Destroy() override;
    KartCardsFilter GetCardsFilter() const;
    // Cells fill the grid's height between the spacing and margins, within the height bounds.
    void SetCellSize();
    void OnToggleSwitch(bool value);
    void OnKartCardsContainerClicked(KartCartItemContext* card);
    void OnDialogClosed(Dialogs::DialogTypeId dialogTypeId);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void Unsubscribe();

    float _baseYPosition = 0;
    float _cellHeight = 0;
    std::shared_ptr<Dialogs::GarageDialogState> _state;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane::Contexts
