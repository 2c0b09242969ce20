#pragma once

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/engine/Event.h"

namespace Engine::UI {
class CanvasGroup;
class Toggle;
}  // namespace Engine::UI

namespace Marvane {

// The choice of control scheme at the start of the match lesson: three toggles and a confirm
// button that reports the scheme and closes the popup a moment later.
class TutorialControlSelectionDialogContext : public Dialogs::BaseDialogContext, public INotificationsDialog {
public:
    // Seconds.
    static constexpr float ANIMATION_DURATION = 0.3f;

    static inline Engine::Event<ControlType> OnControlSelected;

    // Editor data.
    Engine::UI::Toggle* joystick = nullptr;
    Engine::UI::Toggle* arrows = nullptr;
    Engine::UI::Toggle* swipes = nullptr;

    // Turning a toggle on picks its scheme; turning one off picks nothing.
    void OkJoystickClick(bool isOn);
    void OkArrowsClick(bool isOn);
    void OkSwipesClick(bool isOn);
    void Select(ControlType type) { _type = type; }
    ControlType Selected() const { return _type; }
    void OnConfirmClick();
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    ControlType _type = ControlType::Joystick;
    Engine::UI::CanvasGroup* _group = nullptr;
};

}  // namespace Marvane
