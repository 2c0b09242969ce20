#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {

class SafeArea;
namespace Dialogs {
class DialogManager;
}

// The build label: shows the short build identity and stays drawn above every dialog. The
// first label to start puts one more label under the dialog safe area of every later scene.
class BuildVersion : public Engine::Component {
public:
    // The label's view template.
    static constexpr const char* TemplateName = "BuildVersion";

    Engine::UI::Text* text = nullptr;

    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    bool WantsUpdate() const override { return false; }

    // Builds a label (a text with this component) under `parent`.
    static BuildVersion* Create(Engine::Transform* parent);
    // Registers the label's view template.
    static void RegisterTemplate();
    // Forgets the first label's subscription (the engine that held it is gone).
    static void ResetForNewEngine();

private:
    static void OnDialogsSafeAreaFounded(SafeArea* safeArea);
    static inline bool _isSubscribedOnSceneChanged = false;
    static inline Dialogs::DialogManager* _dialogManager = nullptr;
    static inline Engine::EventToken _safeAreaToken = 0;
    Engine::EventToken _changedToken = 0;
};

}  // namespace Marvane
