#include "app/scenes/GameScenes.h"

#include "app/CoreScene.h"
#include "app/SceneLoadingSettings.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/ResourcePanelViews.h"
#include "app/scenes/BootScene.h"
#include "garage/GarageViews.h"
#include "karts/KartTemplate.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PlayersRegistryBehaviour.h"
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
    Garage::GarageViews::BuildPreviewStage();
}

void GameScenes::BuildGameplayScene() {
    CreateCamera();
    Dialogs::DialogViews::CreateDialogsCanvas();
    // The match's players (the host creates them under this object) and the match event receiver.
    Engine::GameObject::Create("PlayersRegistry")->AddComponent<PlayersRegistryBehaviour>()->playerTemplate =
        SpawnableEntityIds::MatchPlayerEntity;
    Engine::GameObject::Create("NetworkInGameEventListener")->AddComponent<NetworkInGameEventListener>();
}

void GameScenes::Register(Engine::SceneSystem& scenes) {
    scenes.RegisterBuilder(ToString(SceneName::MainScene), [](Engine::Scene&) { BuildMainScene(); });
    for (SceneName map : {SceneName::Tutorial, SceneName::BiomeDesert, SceneName::BiomeCity})
        scenes.RegisterBuilder(ToString(map), [](Engine::Scene&) { BuildGameplayScene(); });
    const std::string player(SpawnableEntityIds::Names[SpawnableEntityIds::MatchPlayerEntity]);
    if (!scenes.HasTemplate(player))
        scenes.RegisterTemplate(player, [](Engine::GameObject& root) { root.AddComponent<MatchPlayerBehaviour>(); });
    TarnwellKartPhysics::KartTemplate::Register(scenes);
}

void ProgramScenes::Register(Engine::SceneSystem& scenes) {
    BootScene::Register(scenes);
    CoreScene::Register(scenes);
    GameScenes::Register(scenes);
}

}  // namespace Marvane
