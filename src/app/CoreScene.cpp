#include "app/CoreScene.h"

#include "app/AppModel.h"
#include "app/AssetsManager.h"
#include "app/BuildVersion.h"
#include "app/DataManager.h"
#include "app/DebugLogger.h"
#include "app/GraphicsPresetManager.h"
#include "app/dialogs/DialogViews.h"
#include "app/dialogs/NotificationsCanvas.h"
#include "app/fading/FadeDialogContext.h"
#include "app/sound/SoundManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "backend/NoInternetController.h"
#include "netsession/matchmaking/MatchmakingViews.h"
#include "matchui/DisconnectManagerDebugView.h"
#include "menus/MenuViews.h"
#include "menus/ProfileViews.h"
#include "menus/SettingsViews.h"
#include "menus/ShopViews.h"
#include "menus/SignInViews.h"
#include "garage/GarageViews.h"
#include "progression/ProgressionViews.h"
#include "progression/QuestViews.h"
#include "progression/TrophyViews.h"
#include "netsession/AutoShutdown.h"
#include "netsession/BackendHeadlessServer.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/i18n/LocalizationSystem.h"

namespace Marvane {

namespace {

std::vector<std::shared_ptr<SceneInfo>> SceneRecords() {
    std::vector<std::shared_ptr<SceneInfo>> records;
    for (const auto& entry : Enumerators::EnumValues<SceneName>())
        records.push_back(std::make_shared<SceneInfo>(entry.value, Engine::AssetReference(std::string(entry.name))));
    return records;
}

// The authored static data the data service holds for the whole run. An unreadable file is
// logged and leaves its records at their defaults, so the game still starts.
std::unique_ptr<::Model::StaticDatas::StaticData> LoadStaticData() {
    auto data = std::make_unique<::Model::StaticDatas::StaticData>();
    std::string error;
    if (!::Model::StaticDatas::StaticDataLoader::LoadFolder(::Model::StaticDatas::StaticDataLoader::DefaultFolder(),
                                                           *data, error)) {
        Engine::Debug::LogError("Static data: " + error);
    }
    return data;
}

}  // namespace

void CoreScene::Build(const NetworkFactory& network) {
    // The boot loader loads the translation table; a core scene loaded without it reads the
    // table itself, before the root's services look anything up.
    if (I18n::LocalizationSystem::Sources().empty()) I18n::LocalizationSystem::LoadDefaultSource();
    Dialogs::DialogViews::RegisterAll();
    Contexts::MenuViews::RegisterAll();
    Contexts::SignInViews::RegisterAll();
    MatchmakingViews::RegisterAll();
    Contexts::ProfileViews::RegisterAll();
    Contexts::ProfileViews::RegisterDebugDialog();
    Contexts::SettingsViews::RegisterAll();
    Contexts::ProgressionViews::RegisterAll();
    Contexts::QuestViews::RegisterAll();
    Contexts::ShopViews::RegisterAll();
    Garage::GarageViews::RegisterTemplates();
    Contexts::TrophyViews::RegisterAll();
    DisconnectManagerDebugView::RegisterTemplate();

    // The services first: their Awake runs before the root's, which builds the registry. They
    // serve the whole run, so they outlive the core scene (the network service keeps itself).
    auto service = [](const char* name) {
        Engine::GameObject* object = Engine::GameObject::Create(name);
        Engine::GameObject::DontDestroyOnLoad(object);
        return object;
    };
    auto* assets = service("AssetsManager")->AddComponent<AssetsManager>();
    assets->_scenesInfo = SceneRecords();
    assets->_spriteAtlases = {Engine::AssetReference("atlases/CommonAtlas"), Engine::AssetReference("atlases/IconsAtlas")};
    Engine::GameObject* networkObject = Engine::GameObject::Create("NetworkManager");
    if (!network || !network(*networkObject)) networkObject->AddComponent<NetworkManager>();
    auto* data = service("DataManager")->AddComponent<DataManager>();
    data->UseStaticData(LoadStaticData());
    service("SoundManager")->AddComponent<SoundManager>();

    // The loading screen opens on the core scene's own dialog layer.
    Dialogs::DialogViews::CreateDialogsCanvas();
    NotificationsCanvas* popups = NotificationsCanvas::Create();
    BuildVersion::Create(popups->transform());
    Contexts::FadingSettings::FadeDialogContext::Create(Contexts::FadingSettings::FadeSettingsTypeId::SimpleFade);

    auto* presets = Engine::GameObject::Create("GraphicsPresetManager")->AddComponent<GraphicsPresetManager>();
    presets->_graphicsPresetsData = {{SceneType::Main, "MenuRenderPreset"}, {SceneType::Gameplay, "GameplayRenderPreset"}};
    Engine::GameObject::Create("DebugLogger")->AddComponent<DebugLogger>();
    NoInternetController::Create();

    Engine::GameObject::Create("AppModel")->AddComponent<Model::AppModel>();

    // The headless match server's host and its automatic shutdown. The host's runtime callbacks
    // quit the process, so no other kind of process (a phone, a headless test client) gets one.
    if (BackendHeadlessServer::IsServer() && BackendHeadlessServer::IsHeadlessMode()) {
        Engine::GameObject::Create("BackendHeadlessServer")->AddComponent<BackendHeadlessServer>();
        Engine::GameObject::Create("AutoShutdown")->AddComponent<AutoShutdown>();
    }
}

void CoreScene::Register(Engine::SceneSystem& scenes, NetworkFactory network) {
    scenes.RegisterBuilder(Name, [network](Engine::Scene&) { Build(network); });
    // The attribution service's scene object; its subsystem gives it content.
    scenes.RegisterTemplate(Model::AppModel::AttributionTemplate, [](Engine::GameObject&) {});
}

}  // namespace Marvane
