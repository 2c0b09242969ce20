#include "app/UIObjects.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Marvane {

void UIObjects::Awake() {
    if (_instance && _instance.Get() != this) {
        Engine::Debug::LogError(gameObject()->name() + " - UIObjects component already exists in the scene.");
        return;
    }
    _instance = this;
}

void UIObjects::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

UIObjects* UIObjects::Create() {
    Engine::GameObject* root = Engine::GameObject::Create("UIObjects");
    Engine::GameObject* container = Engine::GameObject::Create("UIContainer", root->transform());
    Engine::GameObject* leaderboards = Engine::GameObject::Create("LeaderboardsContainer", container->transform());
    auto* objects = root->AddComponent<UIObjects>();
    objects->uiContainer = container;
    objects->leaderboardsContainer = leaderboards->transform();
    return objects;
}

}  // namespace Marvane
