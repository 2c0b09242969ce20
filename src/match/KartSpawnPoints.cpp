/*
 * Gathers the loaded map's direct children marked "spawn" under one new holder object, which
 * carries the scene's KartSpawnPoints component.
 */
#include "match/KartSpawnPoints.h"

#include <vector>

#include "karts/MapLoader.h"
#include "platform/engine/GameObject.h"

namespace Marvane {

KartSpawnPoints* KartSpawnPoints::FromMapMarkers(Engine::GameObject* mapRoot) {
    Engine::GameObject* holder = Engine::GameObject::Create("KartSpawnPoints");
    std::vector<Engine::Transform*> spawns;
    if (mapRoot != nullptr) {
        Engine::Transform* root = mapRoot->transform();
        for (int i = 0; i < root->childCount(); ++i) {
            Engine::Transform* child = root->GetChild(i);
            auto* marker = child->gameObject()->GetComponent<TarnwellKartPhysics::MapMarker>();
            if (marker != nullptr && marker->kind == "spawn") spawns.push_back(child);
        }
    }
    // Moved only after the walk: reparenting a child inside that loop would shift the indices and
    // childCount it runs on.
    for (Engine::Transform* spawn : spawns) spawn->SetParent(holder->transform(), true);
    return holder->AddComponent<KartSpawnPoints>();
}

}  // namespace Marvane
