#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ServiceLocator.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/SpawnedProjectile.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "netsession/ProjectileProtocolToken.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/GameKartFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using Quest = Marvane::Enumerators::QuestObjective;

// One game kart with its player in the kart list, and the network service's in-match handler
// (no runtime); the application root hosts the effects' removal.
class ProjectileSetupTest : public GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        caster = AddKart({.name = "Caster"});
        caster->NetworkId = Marvane::NetworkId::Make(3, 1).Value;
        caster->PlayerData = &player;
        karts.AddKart(caster);
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->SetEnabled(false);
        network->StartAsServer(false);
        handler = network->Gameplay();
        ASSERT_NE(handler, nullptr);
    }
    void TearDown() override {
        network->SetModeId(Marvane::MultiplayerModeId::Unknown);
        karts.Dispose();
        GameKartFixture::TearDown();
    }
    Marvane::SpawnedProjectile* Projectile(PowerupType type) {
        auto* projectile = MakeObject("Projectile")->AddComponent<Marvane::SpawnedProjectile>();
        projectile->powerupType = type;
        return projectile;
    }
    static std::unique_ptr<Marvane::ProjectileProtocolToken> Token(std::uint64_t caster) {
        auto token = std::make_unique<Marvane::ProjectileProtocolToken>();
        token->casterNetworkId = caster;
        return token;
    }

    Marvane::KartManager karts;
    Marvane::MatchPlayerData player;
    TarnwellKartPhysics::Kart* caster = nullptr;
    Marvane::NetworkManager* network = nullptr;
    Marvane::NetworkGameplayManager* handler = nullptr;
};

TEST_F(ProjectileSetupTest, AProjectileIsBoundToTheKartItsTokenNamesAndAMineCountsOnTheMatchServerOnly) {
    auto* shot = Projectile(PowerupType::SodaLauncher);
    handler->SetupProjectile(shot, Token(caster->NetworkId).get());
    EXPECT_EQ(shot->Caster(), caster);

    struct Case {
        const char* name;
        Marvane::MultiplayerModeId mode;
        PowerupType type;
        int mines;
    };
    const Case cases[] = {
        {"a mine on a client", Marvane::MultiplayerModeId::Unknown, PowerupType::DonutMinesDispenser, 0},
        {"a shot on the match server", Marvane::MultiplayerModeId::BackendMatchmakingServer, PowerupType::SodaLauncher, 0},
        {"a mine on the match server", Marvane::MultiplayerModeId::BackendMatchmakingServer,
         PowerupType::DonutMinesDispenser, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network->SetModeId(c.mode);
        player.QuestsProgress.clear();
        auto* projectile = Projectile(c.type);
        handler->SetupProjectile(projectile, Token(caster->NetworkId).get());
        EXPECT_EQ(projectile->Caster(), caster);
        EXPECT_EQ(player.QuestsProgress[Quest::LayMines], c.mines);
    }

    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    player.QuestsProgress.clear();
    auto* stray = Projectile(PowerupType::DonutMinesDispenser);
    handler->SetupProjectile(stray, Token(99).get());
    handler->SetupProjectile(stray, nullptr);
    EXPECT_EQ(stray->Caster(), nullptr);
    EXPECT_EQ(player.QuestsProgress[Quest::LayMines], 0);
    EXPECT_EQ(logs->Count("FAILED TO FIND A KART WITH NETWORK ID: 99, count: 1"), 1);
    EXPECT_EQ(logs->Count("FAILED TO FIND A KART WITH NETWORK ID: 0, count: 1"), 1);
}

TEST_F(ProjectileSetupTest, AnImpactEffectShowsFromItsTypesRowAtTheKartForFiveSeconds) {
    auto* data = Model::StaticDatas::StaticDataLoader::Current();
    ASSERT_NE(data, nullptr);
    auto& rows = data->vfxStaticData.powerups;
    const auto saved = rows;
    rows.clear();
    rows.push_back({PowerupType::SodaLauncher, {"TestSodaImpact"}});
    rows.push_back({PowerupType::RollerGrillArtillery, {}});
    rows.push_back({PowerupType::MachineGum, {"TestMissingImpact"}});
    int made = 0;
    engine->Scenes().RegisterTemplate("TestSodaImpact", [&made](Engine::GameObject&) { ++made; });
    caster->transform()->SetPosition(Engine::Vector3(4, 0, 9));

    for (PowerupType type : {PowerupType::None, PowerupType::RollerGrillArtillery, PowerupType::MachineGum,
                             PowerupType::DonutMinesDispenser})
        handler->SpawnProjectileImpactVFX(type, caster);
    EXPECT_EQ(made, 0) << "no row, an empty row, an unknown template";

    handler->SpawnProjectileImpactVFX(PowerupType::SodaLauncher, caster);
    ASSERT_EQ(made, 1);
    Engine::GameObject* effect = Engine::GameObject::Find("TestSodaImpact(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(Engine::Vector3::Distance(effect->transform()->position(), caster->tr->position()), 1e-4f);
    Simulate(4.9);
    EXPECT_NE(Engine::GameObject::Find("TestSodaImpact(Clone)"), nullptr);
    Simulate(0.2);
    EXPECT_EQ(Engine::GameObject::Find("TestSodaImpact(Clone)"), nullptr) << "gone after 5 s";

    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    handler->SpawnProjectileImpactVFX(PowerupType::SodaLauncher, caster);
    EXPECT_EQ(made, 1) << "no effects on the match server";
    rows = saved;
}

}  // namespace
}  // namespace MarvaneTest
