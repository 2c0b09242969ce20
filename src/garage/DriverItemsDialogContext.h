#pragma once

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "app/widgets/InterfaceWidgets.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class CanvasGroup;
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane::Dialogs {

class DialogManager;

// Opens the driver items screen; dragged open, it slides down into place.
class DriverItemsDialogState : public IDialogState {
public:
    explicit DriverItemsDialogState(bool openFromDrag) : OpenFromDrag(openFromDrag) {}
    bool OpenFromDrag = false;
};

}  // namespace Marvane::Dialogs

namespace Marvane::Contexts {

class DriverItemsPanel;
class DriverSuitItem;

// The driver suits on a screen of their own: tapping a suit closes it and has the driver
// customisation screen focus that suit. Dragged open, it slides down from 800 units above over
// 0.4 s while the whole dialog layer fades in with it.
class DriverItemsDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr float SlideHeight = 800;
    static constexpr float SlideSeconds = 0.4f;
    // The height above the resting place from which the layer starts to show.
    static constexpr float FadeHeight = 400;

    Engine::Ref<DriverItemsPanel> itemsPanel;

    void Enable() override;
    void Destroy() override;
    void OnDestroy() override;

    // The dialog layer's alpha for a screen `height` units above its resting place.
    static float FadeAlpha(float height);
    bool IsSliding() const { return _slide && _slide->IsActive(); }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void SuitFocusedHandler(DriverSuitItem* suit);
    void OpenCustomizeDialog(Dialogs::DialogStatePtr state);
    // The layer's alpha for where the slide has brought the screen.
    void ShowSlideHeight();
    void SetLayerAlpha(float alpha);
    void StopSlide();

    Dialogs::DialogManager* _dialogManager = nullptr;
    float _baseYPosition = 0;
    Engine::Ref<Engine::UI::CanvasGroup> _dialogsCanvasGroup;
    Tweening::TweenHandle _slide;
};

// A tab of the driver screens: the label only while on, the background and the icon's colour by
// state, and the handle growing to the background's size over 0.15 s, during which the tab takes
// no other switch.
class DriverTabToggle : public CustomToggle {
public:
    static constexpr float ResizeSeconds = 0.15f;

    Engine::UI::Image* backgroundImage = nullptr;
    Engine::UI::SpriteRef backgroundActiveSprite, backgroundDefaultSprite;
    Engine::UI::Image* icon = nullptr;
    Engine::UI::Text* text = nullptr;
    Engine::Color defaultColor = Engine::Color(0.6f, 0.6f, 0.6f, 1);
    Engine::Color activeColor = Engine::Color::White();

    void OnDisable() override;

protected:
    void OnSwitch(bool isOn) override;
    void VisualizeToggleChanges(bool isOn) override;

private:
    Tweening::TweenHandle _resize;
};

}  // namespace Marvane::Contexts
