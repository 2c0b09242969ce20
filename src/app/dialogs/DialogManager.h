#pragma once

#include <vector>

#include "app/IService.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialog.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Canvas;
class Image;
}  // namespace Engine::UI

namespace Marvane {
class SafeArea;
class SceneManager;
}  // namespace Marvane

namespace Marvane::Dialogs {

// The screen stack of the current scene. A dialog is built from the view template named after
// its DialogTypeId value, pushed and bound to its view model; opening one hides the
// non-persistent dialogs below it, closing the top one shows the one below again. The stack
// lives on the scene's "DialogsCanvas" and is emptied at every scene change.
class DialogManager : public Marvane::IService {
public:
    static constexpr int DEFAULT_CANVAS_ORDER = 50;
    static constexpr int HIGH_PRIORITY_CANVAS_ORDER = 120;
    static constexpr const char* DialogsCanvasName = "DialogsCanvas";
    static constexpr const char* ResourcePanelCanvasName = "ResourcePanelCanvas";

    DialogManager();
    ~DialogManager() override;

    // Caches the scene service and subscribes the scene reset to its OnSceneChanged.
    void Init() override;
    // Kills the two popup entrance tweens.
    void Dispose() override;

    Engine::Event<DialogTypeId> OnClosed;
    Engine::Event<DialogTypeId> OnOpened;
    Engine::Event<SafeArea*> OnDialogsSafeAreaFounded;
    Engine::Event<> OnChanged;

    // The new dialog's view model; none (logged, stack untouched) without a template for `type`.
    BaseDialogContext* Open(DialogTypeId type, DialogStatePtr state = nullptr);
    void CloseLast();
    void CloseAll();
    // Closes every dialog of that type; the new top is not re-enabled.
    void CloseSpecificDialog(DialogTypeId id);
    IDialog* GetLast() const;
    void Refresh(DialogTypeId id, DialogStatePtr state = nullptr);
    // The open dialogs' types, top first.
    std::vector<DialogTypeId> GetDialoguesChain() const;
    // Shows or hides the whole layer through the canvas's canvas group (nothing without one).
    void SetVisibility(bool visible);
    void SetCanvasOrder(bool highPriority);

    // The entrance animation of the event popups: the background fades in over 0.5 s, the
    // container pops to 1.2 and settles at 1.
    static void AnimatePopup(Engine::UI::Image* background, Engine::Transform* mainContainer);

    Engine::UI::Canvas* Canvas() const;
    SafeArea* DialogsSafeArea() const;

    // The scene reset, run on every scene change.
    void OnSceneChanged();

private:
    struct Entry {
        Engine::Ref<BaseDialogContext> dialog;
        DialogTypeId type;
    };
    std::vector<Entry> _dialogsChain;  // top = back
    Engine::Ref<Engine::UI::Canvas> _canvas;
    Engine::Ref<SafeArea> _dialogsSafeArea;
    SceneManager* _sceneManager = nullptr;
    Engine::EventToken _sceneToken = 0;

    static inline Tweening::TweenHandle _fadePopUpTween;
    static inline Tweening::TweenHandle _scalePopUpTween;
};

}  // namespace Marvane::Dialogs
