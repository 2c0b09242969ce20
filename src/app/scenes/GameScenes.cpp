#include "app/scenes/GameScenes.h"

#include "app/CoreScene.h"
#include "app/SceneLoadingSettings.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/ResourcePanelViews.h"
#include "app/scenes/BootScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Camera.h"

namespace Marvane {

namespace {
void CreateCamera() {
    Engine::GameObject* camera = Engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::UI::Camera>();
}
}  // namespace

void GameScenes::BuildMainScene() {
    CreateCamera();
    Dialogs::DialogViews::CreateDialogsCanvas();
    ResourcePanelViews::CreateResourcePanelCanvas();
}

void GameScenes::BuildGameplayScene() {
    CreateCamera();
    Dialogs::DialogViews::CreateDialogsCanvas();
}

void GameScenes::Register(Engine::SceneSystem& scenes) {
    scenes.RegisterBuilder(ToString(SceneName::MainScene), [](Engine::Scene&) { BuildMainScene(); });
    for (SceneName map : {SceneName::Tutorial, SceneName::BiomeDesert, SceneName::BiomeCity})
        scenes.RegisterBuilder(ToString(map), [](Engine::Scene&) { BuildGameplayScene(); });
}

void ProgramScenes::Register(Engine::SceneSystem& scenes) {
    BootScene::Register(scenes);
    CoreScene::Register(scenes);
    GameScenes::Register(scenes);
}

}  // namespace Marvane
