/*
 * Builds version labels from a registered view template and moves each to the end of its siblings
 * when the dialogs change. The first label whose Start finds the dialog manager subscribes a
 * static handler, which puts a further label under each safe area announced later. The manager
 * pointer, the flag and that token are shared by all labels, while each label holds its own token
 * for dialog changes.
 */
#include "app/BuildVersion.h"

#include "app/ApplicationExtensions.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/widgets/SafeArea.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane {

namespace {
// The first label of a run subscribes once; a new engine (a test) starts over.
void ForgetOnShutdown() {
    // ResetForNewEngine leaves this flag set, so the shutdown hook is added once per process.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    Engine::Engine::EngineShutdown().Subscribe([] { BuildVersion::ResetForNewEngine(); });
}
}  // namespace

void BuildVersion::ResetForNewEngine() {
    _isSubscribedOnSceneChanged = false;
    _dialogManager = nullptr;
    _safeAreaToken = 0;
}

void BuildVersion::RegisterTemplate() {
    Engine::UI::ViewTemplates::Register(TemplateName, [](Engine::GameObject& root) {
        auto* rect = static_cast<Engine::RectTransform*>(root.transform());
        // With anchors and pivot on one point, the label keeps its size and its own corner stays
        // on the parent's corner.
        rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0};
        rect->sizeDelta = {300, 40};
        auto* label = root.AddComponent<Engine::UI::Text>();
        label->fontSize = 24;
        // The label lies above the dialogs and must not catch touches meant for them.
        label->raycastTarget = false;
        root.AddComponent<BuildVersion>()->text = label;
    });
}

BuildVersion* BuildVersion::Create(Engine::Transform* parent) {
    if (!Engine::UI::ViewTemplates::Has(TemplateName)) RegisterTemplate();
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(TemplateName, parent);
    return go ? go->GetComponent<BuildVersion>() : nullptr;
}

void BuildVersion::Start() {
    ForgetOnShutdown();
    if (!text) text = GetComponent<Engine::UI::Text>();
    if (text) text->text = ApplicationExtensions::ShortBuildInfo();
    // The flag is set only after the manager was found; until then each new label looks again.
    if (!_isSubscribedOnSceneChanged) {
        _dialogManager = ServiceLocator::Get<Dialogs::DialogManager>();
        if (_dialogManager) {
            _isSubscribedOnSceneChanged = true;
            _safeAreaToken = _dialogManager->OnDialogsSafeAreaFounded.Subscribe(&BuildVersion::OnDialogsSafeAreaFounded);
        }
    }
    if (_dialogManager) {
        Engine::Ref<BuildVersion> self(this);
        _changedToken = _dialogManager->OnChanged.Subscribe([self] {
            if (BuildVersion* label = self.Get()) label->transform()->SetAsLastSibling();
        });
    }
}

void BuildVersion::OnDialogsSafeAreaFounded(SafeArea* safeArea) {
    if (!safeArea) return;
    if (!Engine::UI::ViewTemplates::Has(TemplateName)) RegisterTemplate();
    // The new label's Start finds the flag set and adds no second handler, so one announcement
    // makes one label.
    Engine::UI::ViewTemplates::Instantiate(TemplateName, safeArea->transform());
}

void BuildVersion::OnDestroy() {
    if (_dialogManager && ServiceLocator::Exists()) _dialogManager->OnChanged.Unsubscribe(_changedToken);
}

void BuildVersion::OnApplicationQuit() {
    // The shared subscription is not dropped in OnDestroy, because it must outlive the label that
    // made it.
    if (_dialogManager && ServiceLocator::Exists()) _dialogManager->OnDialogsSafeAreaFounded.Unsubscribe(_safeAreaToken);
}

}  // namespace Marvane
