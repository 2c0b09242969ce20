/*
 * Assembles a station from bare objects and switches it on once its parts are in place.
 */
#include "support/TestStation.h"

#include "match/ObjectiveZone.h"
#include "match/WZStation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace MarvaneTest {

Marvane::WZStation* MakeTestStation(const std::string& name, Engine::Vector3 at, Marvane::WZStationSettings* settings) {
    Engine::GameObject* object = Engine::GameObject::Create(name);
    // Components on an inactive object do not wake yet, so the station finds its zones and exit
    // points assigned when it does.
    object->SetActive(false);
    object->transform()->SetPosition(at);
    auto* entrance = Engine::GameObject::Create("Entrance", object->transform())->AddComponent<Marvane::ObjectiveZone>();
    entrance->radius = 5;
    auto* station = object->AddComponent<Marvane::WZStation>();
    station->entranceZone = entrance;
    station->exitZone = entrance;
    Engine::GameObject* points = Engine::GameObject::Create("Exits", object->transform());
    // The exits lie along x: a station at x 200 gets them at 230, 240 and 250.
    for (int i = 0; i < 3; ++i)
        Engine::GameObject::Create("Exit", points->transform())
            ->transform()
            ->SetPosition(at + Engine::Vector3{30.0f + 10.0f * i, 0, 0});
    station->spawnPointsContainer = points->transform();
    station->SetSettings(settings);
    object->SetActive(true);
    return station;
}

}  // namespace MarvaneTest
