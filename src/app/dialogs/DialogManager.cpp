/*
 * Runs the dialog stack of the current scene as a vector whose back is the top. Open builds a
 * view, hides what lies below, pushes an entry and initialises the dialog; the closing methods
 * take entries out before raising events, so listeners see the chain as it will be. Entries hold
 * checked references, because a dialog's object can disappear without going through the stack.
 * OnSceneChanged empties the chain and then looks up the new canvas and safe area, on which
 * opening, visibility and the background's fitting depend.
 */
#include "app/dialogs/DialogManager.h"

#include "app/dialogs/DialogViews.h"

#include <algorithm>

#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/widgets/SafeArea.h"
#include "app/widgets/TabletAdapters.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UITweens.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Dialogs {

DialogManager::DialogManager() {
    DialogViews::RegisterAll();
    OnClosed.Subscribe([](DialogTypeId) {});
    OnOpened.Subscribe([](DialogTypeId) {});
    OnChanged.Subscribe([] {});
}

DialogManager::~DialogManager() = default;

void DialogManager::Init() {
    _sceneManager = ServiceLocator::Get<SceneManager>();
    // The handler captures a raw this, so Dispose must unsubscribe it before the manager goes
    // away.
    if (_sceneManager) _sceneToken = _sceneManager->OnSceneChanged.Subscribe([this] { OnSceneChanged(); });
}

void DialogManager::Dispose() {
    if (_sceneManager) _sceneManager->OnSceneChanged.Unsubscribe(_sceneToken);
    _sceneToken = 0;
    // The tween handles are static and would outlive this manager, so they are killed and then
    // released.
    if (_fadePopUpTween) _fadePopUpTween->Kill();
    if (_scalePopUpTween) _scalePopUpTween->Kill();
    _fadePopUpTween.reset();
    _scalePopUpTween.reset();
}

// Null before a canvas has been found and once the found one is destroyed, so callers check it.
Engine::UI::Canvas* DialogManager::Canvas() const { return _canvas.Get(); }
SafeArea* DialogManager::DialogsSafeArea() const { return _dialogsSafeArea.Get(); }

BaseDialogContext* DialogManager::Open(DialogTypeId type, DialogStatePtr state) {
    const std::string name = DialogsTypes::ToString(type);
    SafeArea* safeArea = _dialogsSafeArea.Get();
    // Without a safe area the view is created with no parent.
    Engine::GameObject* view = Engine::UI::ViewTemplates::Instantiate(name, safeArea ? safeArea->transform() : nullptr);
    if (!view) return nullptr;
    auto* dialog = view->GetComponent<BaseDialogContext>();
    // Checked before the chain is touched, so a failed open leaves the dialogs below visible and
    // raises no event.
    if (!dialog) {
        Engine::Debug::LogError("Dialog template '" + name + "' has no dialog view model on its root");
        Engine::Object::Destroy(view);
        return nullptr;
    }
    // Persistent dialogs stay active. With A persistent and B not, opening C disables B and leaves
    // A showing beneath.
    for (auto it = _dialogsChain.rbegin(); it != _dialogsChain.rend(); ++it)
        if (BaseDialogContext* below = it->dialog.Get(); below && !below->IsPersistent()) below->Disable();
    // Pushed before Init, so a dialog that InitImpl opens in turn lands above this one.
    _dialogsChain.push_back(Entry{dialog, type});
    dialog->Init(type, std::move(state));
    // Can be asked only after Init, as the dialog sets the flag in InitImpl. Such a dialog moves
    // from the safe area to the canvas itself and is stretched over it.
    if (dialog->IgnoreSafeArea())
        if (auto* canvas = _canvas.Get())
            if (auto* rect = dynamic_cast<Engine::RectTransform*>(dialog->transform())) {
                rect->SyncLayoutUpwards();
                rect->SetParent(canvas->transform(), true);
                rect->pivot = {0.5f, 0.5f};
                rect->Stretch();
            }
    // Both events go out once the dialog is on the chain and initialised, so a listener can use it
    // straight away.
    OnChanged.Raise();
    OnOpened.Raise(type);
    return dialog;
}

void DialogManager::CloseLast() {
    if (_dialogsChain.empty()) return;
    // A copy, since pop_back destroys the entry. OnClosed is raised after the pop but before
    // Destroy, so listeners no longer find the dialog on the chain.
    Entry top = _dialogsChain.back();
    _dialogsChain.pop_back();
    OnClosed.Raise(top.type);
    // Wakes the new top alone: with A, B and C stacked and none persistent, closing C enables B
    // while A stays hidden.
    if (!_dialogsChain.empty())
        if (BaseDialogContext* next = _dialogsChain.back().dialog.Get()) next->Enable();
    if (BaseDialogContext* closed = top.dialog.Get()) closed->Destroy();
    OnChanged.Raise();
}

void DialogManager::CloseAll() {
    // The chain is emptied before any event, so a dialog that a listener opens meanwhile joins a
    // fresh chain and is not closed by this loop.
    std::vector<Entry> closing = std::move(_dialogsChain);
    _dialogsChain.clear();
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        if (BaseDialogContext* d = it->dialog.Get()) d->Destroy();
        OnClosed.Raise(it->type);
    }
    OnChanged.Raise();
}

void DialogManager::CloseSpecificDialog(DialogTypeId id) {
    std::vector<Entry> closing;
    std::vector<Entry> remaining;
    // Splits the chain and keeps the order of both parts. Closing A in the chain A, B, A leaves B
    // and raises OnClosed twice, then OnChanged once.
    for (const Entry& e : _dialogsChain) (e.type == id ? closing : remaining).push_back(e);
    _dialogsChain = std::move(remaining);
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        if (BaseDialogContext* d = it->dialog.Get()) d->Destroy();
        OnClosed.Raise(id);
    }
    OnChanged.Raise();
}

IDialog* DialogManager::GetLast() const {
    if (_dialogsChain.empty()) return nullptr;
    // Also null when the top entry's dialog has been destroyed elsewhere, so null does not prove
    // an empty chain.
    return _dialogsChain.back().dialog.Get();
}

void DialogManager::Refresh(DialogTypeId id, DialogStatePtr state) {
    // Walks a copy, so a Refresh override may open or close dialogs without invalidating the
    // iterators. Each match gets the same state object.
    auto chain = _dialogsChain;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (it->type == id)
            if (BaseDialogContext* d = it->dialog.Get()) d->Refresh(state);
    OnChanged.Raise();
}

std::vector<DialogTypeId> DialogManager::GetDialoguesChain() const {
    std::vector<DialogTypeId> out;
    for (auto it = _dialogsChain.rbegin(); it != _dialogsChain.rend(); ++it) out.push_back(it->type);
    return out;
}

void DialogManager::SetVisibility(bool visible) {
    auto* canvas = _canvas.Get();
    auto* group = canvas ? canvas->GetComponent<Engine::UI::CanvasGroup>() : nullptr;
    if (!group) return;
    // Alpha alone would leave an invisible layer that still takes input, so all three values
    // change together. The dialogs stay on the chain.
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

void DialogManager::SetCanvasOrder(bool highPriority) {
    if (auto* canvas = _canvas.Get()) canvas->sortingOrder = highPriority ? HIGH_PRIORITY_CANVAS_ORDER : DEFAULT_CANVAS_ORDER;
}

void DialogManager::AnimatePopup(Engine::UI::Image* background, Engine::Transform* mainContainer) {
    if (background) {
        // The alpha set on the image is kept as the goal before it is zeroed: a background at 0.8
        // fades from 0 to 0.8.
        float target = background->color.a;
        background->color.a = 0;
        _fadePopUpTween = Tweening::DOFade(background, target, 0.5f);
    }
    if (mainContainer) {
        mainContainer->SetLocalScale(Engine::Vector3::Zero());
        // The container may be destroyed during the first 0.3 s, so the settling tween starts only
        // if it still exists. The two steps, 0.3 s and 0.2 s, last as long as the fade.
        Engine::Ref<Engine::Transform> container(mainContainer);
        auto pop = Tweening::DOScale(mainContainer, 1.2f, 0.3f);
        pop->SetEase(Tweening::Ease::OutSine).OnComplete([container] {
            if (Engine::Transform* t = container.Get()) Tweening::DOScale(t, 1.0f, 0.2f)->SetEase(Tweening::Ease::InOutSine);
        });
        _scalePopUpTween = pop;
    }
}

void DialogManager::OnSceneChanged() {
    // Closes from the top down. The chain is tested again on each pass, so a dialog opened by an
    // OnClosed listener is closed too.
    while (!_dialogsChain.empty()) {
        Entry top = _dialogsChain.back();
        _dialogsChain.pop_back();
        OnClosed.Raise(top.type);
        BaseDialogContext* dialog = top.dialog.Get();
        if (!dialog) {
            Engine::Debug::LogWarning(
                "Seems like some windows were already destroyed. _dialogsChain will be cleaned afterwards");
            // A dead entry suggests the old scene took its dialogs along, so the entries beneath
            // it are dropped by the clear below without being closed one by one.
            break;
        }
        dialog->Destroy();
    }
    _dialogsChain.clear();

    Engine::GameObject* canvasObject = Engine::GameObject::Find(DialogsCanvasName);
    if (!canvasObject) {
        Engine::Debug::LogError("DialogsCanvas not found!");
        return;
    }
    _dialogsSafeArea = canvasObject->GetComponentInChildren<SafeArea>(true);
    _canvas = canvasObject->GetComponent<Engine::UI::Canvas>();
    if (TabletsAdapterHelper::IsTablet()) {
        // Added only when absent, so a canvas that already has an adapter does not get a second
        // one. The resource panel below is treated the same way and may be missing.
        if (!canvasObject->GetComponent<UICanvasAdapter>()) canvasObject->AddComponent<UICanvasAdapter>();
        if (Engine::GameObject* panel = Engine::GameObject::Find(ResourcePanelCanvasName))
            if (auto* panelCanvas = panel->GetComponentInChildren<Engine::UI::Canvas>(true))
                if (!panelCanvas->GetComponent<UICanvasAdapter>()) panelCanvas->gameObject()->AddComponent<UICanvasAdapter>();
    }
    // Must come last: the background's handler reads Canvas() to place its strips, so both
    // references have to be set by then.
    if (SafeArea* safeArea = _dialogsSafeArea.Get()) OnDialogsSafeAreaFounded.Raise(safeArea);
}

}  // namespace Marvane::Dialogs
