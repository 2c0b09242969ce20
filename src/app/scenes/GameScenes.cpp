/*
 * Assembles the menu and gameplay scenes from the builders of the other modules and registers
 * them, with the templates they spawn, at the scene system. A gameplay scene is built in
 * dependency order: camera, dialog layer and interface anchors, then the map and what its markers
 * yield, then the objects placed on those, then the players registry and event receiver. The touch
 * controls and HUD follow on clients, and the item catalogue comes last on both sides.
 */
#include "app/scenes/GameScenes.h"

#include "app/CoreScene.h"
#include "app/SceneLoadingSettings.h"
#include "app/UIObjects.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/ResourcePanelViews.h"
#include "app/scenes/BootScene.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/CombatHud.h"
#include "combat/WeaponAimUI.h"
#include "combat/ItemCatalogues.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/MapWorldObjects.h"
#include "garage/GarageViews.h"
#include "karts/KartCameraContent.h"
#include "karts/KartTemplate.h"
#include "karts/MapLoader.h"
#include "karts/JoystickController.h"
#include "karts/MatchControls.h"
#include "match/KartSpawnPoints.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/WZStation.h"
#include "matchui/DamageFeedbackViews.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/MatchFeedsViews.h"
#include "matchui/ReloadBarView.h"
#include "matchui/SliderHandler.h"
#include "matchui/MatchHud.h"
#include "matchui/MatchOverlayViews.h"
#include "matchui/ObjectiveArrow.h"
#include "matchui/DeathRecapViews.h"
#include "matchui/RaceDialogViews.h"
#include "matchui/WZStationViews.h"
#include "matchui/map/MapViews.h"
#include "matchui/tutorial/TutorialObjects.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Camera.h"

namespace Marvane {

namespace {
// Both scene builders call this first; BuildGameplayScene then asks Camera::main() for the camera
// to add the match content to it.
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

void GameScenes::BuildGameplayScene(const std::string& map) {
    CreateCamera();
    // The match camera is the client's alone.
    if (!NetworkManager::IsMatchmakingServer())
        if (Engine::UI::Camera* camera = Engine::UI::Camera::main())
            TarnwellKartPhysics::KartCameraContent::Build(*camera->gameObject());
    Dialogs::DialogViews::CreateDialogsCanvas();
    UIObjects::Create();
    // The map's ground and walls, its spawn markers as the scene's spawn points, its zone
    // markers as the objectives' zones and its station markers as the service stations.
    Engine::GameObject* root = map.empty() ? nullptr : TarnwellKartPhysics::MapLoader::LoadAndBuild(map);
    // An empty name is a valid request for a scene without a map, so it is not reported. A named
    // map that fails to load is logged and the build goes on; the marker readers below are then
    // called with a null root, as they are for the empty name.
    if (!map.empty() && root == nullptr) Engine::Debug::LogError("The map " + map + " of the gameplay scene did not load");
    KartSpawnPoints::FromMapMarkers(root);
    ObjectiveZonesSettings::FromMapMarkers(root);
    WZStation::FromMapMarkers(root);
    // Pickups, points of interest and props, the points of interest on the zones just made.
    if (!map.empty()) MapWorldObjects::Build(map);
    // The match lesson's objects, on the stations and points of interest just made.
    if (!map.empty()) TutorialObjects::Build(map);
    // The match's players (the host creates them under this object) and the match event receiver.
    Engine::GameObject::Create("PlayersRegistry")->AddComponent<PlayersRegistryBehaviour>()->playerTemplate =
        SpawnableEntityIds::MatchPlayerEntity;
    Engine::GameObject::Create("NetworkInGameEventListener")->AddComponent<NetworkInGameEventListener>();
    // Touch controls and the HUD are the client's alone.
    if (!NetworkManager::IsMatchmakingServer()) {
        // The controls come first because later builders take parts of them: the speed slider goes
        // to SliderHandler, the brake and drift buttons to the HUD context.
        const TarnwellKartPhysics::MatchControls controls = TarnwellKartPhysics::MatchControls::Build();
        SliderHandler::Build(controls.speedSlider);
        MatchHud::Build();
        UI::Map::MapViews::Build(UI::Map::MapViews::ReadArenaPicture(map));
        CombatHud* combat = CombatHud::Build();
        // The reload bar becomes a sibling of the weapon aim, under the same parent, and is left
        // out when the combat HUD has no weapon aim.
        if (combat->weaponAim != nullptr) UI::ReloadBarView::Build(combat->weaponAim->transform()->parent(), combat->weaponAim);
        // The damage feedback, overlays and feeds are all attached through this context, so it
        // must exist before them.
        auto* hud = TarnwellKartPhysics::HUDDialogContext::Build(controls.joystickScheme->brakeBtn.Get(), controls.driftButton);
        DamageFeedbackViews::Build(hud);
        MatchOverlayViews::Build(hud);
        MatchFeedsViews::Build(hud->transform());
    }
    // The item catalogue: its kinds are its children, in place before it wakes.
    ItemCatalogues::Build(*Engine::GameObject::Create("ItemManager"));
}

void GameScenes::Register(Engine::SceneSystem& scenes) {
    // Only the builder is stored here, so nothing of a scene exists until the scene system runs
    // it.
    scenes.RegisterBuilder(ToString(SceneName::MainScene), [](Engine::Scene&) { BuildMainScene(); });
    // One name serves as both the scene's name and its map's name, so the two cannot drift apart.
    // The lambda copies the enum value, as the loop variable is gone by the time the builder runs.
    for (SceneName map : {SceneName::Tutorial, SceneName::BiomeDesert, SceneName::BiomeCity})
        scenes.RegisterBuilder(ToString(map), [map](Engine::Scene&) { BuildGameplayScene(std::string(ToString(map))); });
    // The template name is looked up by the same id that BuildGameplayScene gives the players
    // registry as playerTemplate; changing one without the other would leave the registry asking
    // for a different template.
    const std::string player(SpawnableEntityIds::Names[SpawnableEntityIds::MatchPlayerEntity]);
    // The test keeps a template that is already registered, so a second call does not register the
    // name again.
    if (!scenes.HasTemplate(player))
        scenes.RegisterTemplate(player, [](Engine::GameObject& root) { root.AddComponent<MatchPlayerBehaviour>(); });
    TarnwellKartPhysics::KartTemplate::Register(scenes);
    WZStationViews::RegisterAll();
    ItemCatalogues::RegisterTemplates(scenes);
    DeathRecapViews::RegisterAll();
    Contexts::RaceDialogViews::RegisterAll();
    MatchOverlayViews::RegisterDialogs();
    MatchFeedsViews::RegisterAll();
    // The giver templates are made from the static data, so this call registers none if the data
    // is not there yet.
    if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current())
        ItemGiverTemplates::Register(scenes, data->PowerupGivers());
    if (!scenes.HasTemplate(ObjectiveArrow::TemplateName))
        scenes.RegisterTemplate(ObjectiveArrow::TemplateName, [](Engine::GameObject& root) { root.AddComponent<ObjectiveArrow>(); });
}

void ProgramScenes::Register(Engine::SceneSystem& scenes) {
    // This registers the scenes without loading any of them.
    BootScene::Register(scenes);
    CoreScene::Register(scenes);
    GameScenes::Register(scenes);
}

}  // namespace Marvane
