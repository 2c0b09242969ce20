#include <gtest/gtest.h>

#include "app/scenes/GameScenes.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkInGameEventListener.h"
#include "netsession/PlayersRegistryBehaviour.h"
#include "platform/engine/Scene.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {
namespace {

class GameplaySceneContentTest : public EngineFixture {};

TEST_F(GameplaySceneContentTest, EveryGameplaySceneHoldsThePlayersRegistryAndTheMatchEventReceiver) {
    Marvane::GameScenes::Register(engine->Scenes());
    Marvane::GameScenes::BuildGameplayScene();
    int registries = 0, receivers = 0;
    for (Marvane::GlobalEventListener* listener : Marvane::GlobalEventListener::EnabledListeners()) {
        if (auto* registry = dynamic_cast<Marvane::PlayersRegistryBehaviour*>(listener)) {
            ++registries;
            EXPECT_EQ(registry->playerTemplate, Marvane::SpawnableEntityIds::MatchPlayerEntity);
        }
        if (dynamic_cast<Marvane::NetworkInGameEventListener*>(listener) != nullptr) ++receivers;
    }
    EXPECT_EQ(registries, 1);
    EXPECT_EQ(receivers, 1);
    Engine::GameObject* player = engine->Scenes().Instantiate("MatchPlayerEntity");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<Marvane::MatchPlayerBehaviour>(), nullptr);
}

}  // namespace
}  // namespace MarvaneTest
