#include "app/CoreScene.h"

#include "app/AppModel.h"
#include "app/AssetsManager.h"
#include "app/DataManager.h"
#include "app/sound/SoundManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace Marvane {

void CoreScene::Register(Engine::SceneSystem& scenes) {
    scenes.RegisterBuilder(Name, [](Engine::Scene&) {
        // The services first: their Awake runs before the root's, which builds the registry.
        Engine::GameObject::Create("AssetsManager")->AddComponent<AssetsManager>();
        Engine::GameObject::Create("NetworkManager")->AddComponent<NetworkManager>();
        Engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
        Engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        Engine::GameObject::Create("AppModel")->AddComponent<Model::AppModel>();
    });
    // The attribution service's scene object; its subsystem gives it content.
    scenes.RegisterTemplate(Model::AppModel::AttributionTemplate, [](Engine::GameObject&) {});
}

}  // namespace Marvane
