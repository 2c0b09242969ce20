/*
 * Builds the boot scene in code: a canvas with a progress panel, then the loader object that is
 * handed the panel's pieces. Register only stores the builder under the scene's name; the objects
 * come into being when the builder runs.
 */
#include "app/scenes/BootScene.h"

#include "app/BootLoader.h"
#include "backend/Constants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

void BootScene::Build() {
    Engine::GameObject* canvasObject = Engine::GameObject::Create("BootCanvas", nullptr, true);
    canvasObject->AddComponent<Engine::UI::Canvas>();
    auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
    scaler->referenceResolution = Constants::DefaultResolution;

    Engine::GameObject* panel = Engine::GameObject::Create("LoaderPanel", canvasObject->transform(), true);
    auto* caption = Engine::GameObject::Create("AssetsDescription", panel->transform(), true)->AddComponent<Engine::UI::Text>();
    auto* size = Engine::GameObject::Create("ProgressSizeText", panel->transform(), true)->AddComponent<Engine::UI::Text>();
    auto* filler = Engine::GameObject::Create("ProgressFiller", panel->transform(), true)->AddComponent<Engine::UI::Image>();
    // A filled image shows progress by the fraction drawn, so its rectangle need not be resized.
    filler->type = Engine::UI::Image::Type::Filled;
    filler->fillMethod = Engine::UI::Image::FillMethod::Horizontal;

    // The loader stands outside the panel it is given, so switching the panel off does not switch
    // the loader off too.
    auto* loader = Engine::GameObject::Create("BootLoader")->AddComponent<BootLoader>();
    loader->_loaderObj = panel;
    loader->_assetsDescription = caption;
    loader->_progressSizeText = size;
    loader->_progressFiller = filler;
}

void BootScene::Register(Engine::SceneSystem& scenes) {
    scenes.RegisterBuilder(Name, [](Engine::Scene&) { Build(); });
}

}  // namespace Marvane
