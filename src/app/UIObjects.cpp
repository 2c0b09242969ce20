/*
 * Builds the interface hierarchy in code, parents before children because each child needs its
 * parent's transform. The component goes on the root and refers to both descendants;
 * mapsController is left unset.
 */
#include "app/UIObjects.h"

#include "platform/engine/GameObject.h"

namespace Marvane {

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
