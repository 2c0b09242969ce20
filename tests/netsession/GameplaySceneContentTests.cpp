/*
 * Builds the gameplay scene in code and checks that it holds what a match relies on: the network
 * listeners, the item catalogue, the entity templates, the ground, walls and spawn points of each
 * map, and the interface anchors. The first two tests call GameScenes::Register before building,
 * because they look templates up in the engine's scene service. The last one builds each map in
 * turn and empties the scene before the next, since the spawn points and the interface are reached
 * through single instances.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/UIObjects.h"
#include "app/scenes/GameScenes.h"
#include "combat/ItemManager.h"
#include "match/KartSpawnPoints.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

class GameplaySceneContentTest : public EngineFixture {};

TEST_F(GameplaySceneContentTest, EveryGameplaySceneHoldsThePlayersRegistryAndTheMatchEventReceiver) {
    Marvane::GameScenes::Register(engine->Scenes());
    Marvane::GameScenes::BuildGameplayScene();
    int registries = 0, receivers = 0;
    // Goes through the enabled listeners rather than looking objects up by name, so a registry or
    // receiver that is present but not listening counts as missing, and a duplicate raises the
    // count above 1.
    for (Marvane::GlobalEventListener* listener : Marvane::GlobalEventListener::EnabledListeners()) {
        if (auto* registry = dynamic_cast<Marvane::PlayersRegistryBehaviour*>(listener)) {
            ++registries;
            EXPECT_EQ(registry->playerTemplate, Marvane::SpawnableEntityIds::MatchPlayerEntity);
        }
        if (dynamic_cast<Marvane::NetworkInGameEventListener*>(listener) != nullptr) ++receivers;
    }
    EXPECT_EQ(registries, 1);
    EXPECT_EQ(receivers, 1);
    // The template is found by its name here, while the registry above refers to it by id. Both
    // must lead to an entity that carries MatchPlayerBehaviour.
    Engine::GameObject* player = engine->Scenes().Instantiate("MatchPlayerEntity");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<Marvane::MatchPlayerBehaviour>(), nullptr);
}

// Every kind a pickup, station or message can name has its item, and every projectile a client
// may create has its template.
TEST_F(GameplaySceneContentTest, TheCatalogueHoldsEveryWeaponAndBoosterAndEveryProjectileHasItsTemplate) {
    Marvane::GameScenes::Register(engine->Scenes());
    Marvane::GameScenes::BuildGameplayScene();
    auto* items = TarnwellKartPhysics::ItemManager::Instance();
    ASSERT_NE(items, nullptr);
    // The kinds form two separate runs, 1 to 7 and 100 to 105, so they are listed one by one. A
    // new kind has to be added here to be covered.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 100, 101, 102, 103, 104, 105})
        EXPECT_NE(items->GetItem(static_cast<Marvane::PowerupType>(type)), nullptr) << type;
    namespace Ids = Marvane::SpawnableEntityIds;
    // Projectiles holds ids and the scene service looks templates up by name, so each id is first
    // used as an index into Names.
    for (int id : Ids::Projectiles) EXPECT_TRUE(engine->Scenes().HasTemplate(std::string(Ids::Names[id]))) << id;
}

TEST_F(GameplaySceneContentTest, EachMapBringsItsGroundWallsAndSpawnPointsAndTheSceneItsInterfaceAnchors) {
    const struct {
        const char* map;
        int spawns;
    } maps[] = {{"BiomeDesert", 20}, {"BiomeCity", 20}, {"Tutorial", 4}};
    for (const auto& m : maps) {
        SCOPED_TRACE(m.map);
        Marvane::GameScenes::BuildGameplayScene(m.map);
        Marvane::KartSpawnPoints* points = Marvane::KartSpawnPoints::Instance();
        ASSERT_NE(points, nullptr);
        Engine::Transform* holder = points->transform();
        // An assertion, so that a wrong count ends the test before the loop reads the children by
        // index.
        ASSERT_EQ(holder->childCount(), m.spawns);
        for (int i = 0; i < holder->childCount(); ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Spawn%02d", i);
            // Child i must carry number i, padded to two digits: child 3 is "Spawn03" and child 19
            // is "Spawn19".
            EXPECT_EQ(holder->GetChild(i)->gameObject()->name(), name) << "in the map's order";
        }
        EXPECT_NE(Engine::GameObject::Find("Ground"), nullptr);
        EXPECT_NE(Engine::GameObject::Find("WallNorth"), nullptr);
        Marvane::UIObjects* ui = Marvane::UIObjects::Instance();
        ASSERT_NE(ui, nullptr);
        EXPECT_TRUE(ui->uiContainer);
        EXPECT_TRUE(ui->leaderboardsContainer);

        // One of each per scene: a second one is not used, and the first one's end clears it.
        auto* second = Engine::GameObject::Create("Second")->AddComponent<Marvane::KartSpawnPoints>();
        EXPECT_EQ(Marvane::KartSpawnPoints::Instance(), points);
        // Ending the unused second component must leave the first one registered, so the clearing
        // has to depend on which instance ends.
        Engine::Object::DestroyImmediate(second->gameObject());
        EXPECT_EQ(Marvane::KartSpawnPoints::Instance(), points);
        // Also leaves an empty scene for the next map; a surviving KartSpawnPoints would stay the
        // instance and the next count would be taken from the old map.
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
            Engine::Object::DestroyImmediate(root);
        EXPECT_EQ(Marvane::KartSpawnPoints::Instance(), nullptr);
        EXPECT_EQ(Marvane::UIObjects::Instance(), nullptr);
    }
}

}  // namespace
}  // namespace MarvaneTest
