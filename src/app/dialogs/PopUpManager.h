#pragma once

#include <string>

#include "app/IService.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Engine::UI {
class Canvas;
}

namespace Marvane {

class PopUpPanel;
class SceneManager;

// The legacy message popup: one PopUpDialog per scene, never on either stack.
class PopUpDialogContext : public Dialogs::BaseDialogContext {
public:
    PopUpPanel* popUpPanel = nullptr;
    // Puts the popup above its siblings and shows the message in its panel.
    void ShowMessageFromManager(const std::string& message);
};

// Keeps the current scene's message popup and shows texts in it, creating it on first use.
class PopUpManager : public Marvane::IService {
public:
    PopUpManager();
    void Init() override;
    void Dispose() override;

    void ShowPopUp(Dialogs::DialogStatePtr state = nullptr, const std::string& message = {});
    PopUpDialogContext* Context() const { return _context.Get(); }

private:
    void OnSceneChanged();
    Engine::Ref<PopUpDialogContext> _context;
    Engine::Ref<Engine::UI::Canvas> _canvas;
    SceneManager* _sceneManager = nullptr;
    Engine::EventToken _sceneToken = 0;
};

}  // namespace Marvane
