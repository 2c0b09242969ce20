#pragma once

#include "app/dialogs/IDialog.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventSystem.h"

namespace Engine {
class RectTransform;
}
namespace Engine::UI {
class CanvasGroup;
}
namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane::Contexts {

// A handle that opens a dialog when dragged far enough upwards: the handle follows the finger
// (never below its resting place) while the dialogs canvas fades out with the distance; at
// `openDialogDelta` the dialog opens and the handle and the canvas are put back at once. Let go
// earlier, both return over ReturnDuration.
class DialogDrag : public Engine::Component,
                   public Engine::UI::IBeginDragHandler,
                   public Engine::UI::IDragHandler,
                   public Engine::UI::IEndDragHandler {
public:
    static constexpr float ReturnDuration = 0.2f;

    Engine::Event<Dialogs::DialogTypeId> OnOpenManually;
    Engine::Event<Dialogs::DialogTypeId> OnOpen;

    Engine::Ref<Engine::RectTransform> dragObject;
    // Upward drag distance that opens the dialog.
    float openDialogDelta = 60;
    Dialogs::DialogTypeId dialogTypeId = Dialogs::DialogTypeId::GarageDialog;
    // Raise OnOpenManually instead of opening.
    bool openManually = false;

    float BaseYPosition() const { return _baseYPosition; }

    void Start() override;
    void OnDisable() override;
    void OnBeginDrag(Engine::UI::PointerEventData& data) override {}
    void OnDrag(Engine::UI::PointerEventData& data) override;
    void OnEndDrag(Engine::UI::PointerEventData& data) override;
    bool WantsUpdate() const override { return false; }

private:
    void SetAlpha(float alpha);

    float _baseYPosition = 0;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Marvane::Contexts
