#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "backend/model/User.h"
#include "combat/KartWeapon.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WZStationsController.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/CombatTestItems.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"
#include "support/TestStation.h"

namespace MarvaneTest {
namespace {

using Marvane::DeathControllerImmortal;
using Marvane::Enumerators::KartId;
using TarnwellKartPhysics::Kart;

// A single-player match in the lives mode, in its gameplay scene, with one service station the
// test puts on the map and a signed-in user whose squad is three bought favourites (the own kart
// among them), so the own player has three lives. Every kart's spawn protection has ended.
class LivesMatchTest : public MatchFixture {
protected:
    void StartSolo() {
        // The karts take the items at their wake.
        catalogue = CreateTestCatalogue();
        solo = &StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal, Roster(19));
        Use(*solo);
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->AddOwned(std::make_unique<Marvane::SceneManager>())->SetCurrentScene(Marvane::SceneType::Gameplay);
        registry->AddOwned(std::make_unique<Marvane::Dialogs::DialogManager>());
        registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
        auto* data = Engine::GameObject::Create("Data")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        data->Init();
        for (KartId id : {KartId::SportKart1, KartId::SportKart2, KartId::BattleKart1}) {
            auto kart = std::make_shared<Model::UserKartData>(id);
            kart->bought = kart->favourite = true;
            data->CurrentUser()->KartsDataContainer().Karts.push_back(kart);
        }
        station = MakeTestStation("Station", {400, 0, 400}, &stationSettings);
        stations()->Init(&stationSettings);
        ASSERT_EQ(stations()->Stations().size(), 1u);
        // The test catalogue's weapon in the second slot, after a booster.
        ASSERT_TRUE(station->SetSlotIDs({static_cast<int>(Marvane::PowerupType::Nitro),
                                         static_cast<int>(Marvane::PowerupType::SodaLauncher),
                                         static_cast<int>(Marvane::PowerupType::RepairKit)}));
        ASSERT_TRUE(Pump(
            [&] {
                for (const auto& ref : solo->karts.Karts())
                    if (ref && !ref->VehicleStatus.IsDefault()) return false;
                return true;
            },
            8.0));
    }

    Marvane::WZStationsController* stations() { return solo->gameplay.WZStationsController(); }
    DeathControllerImmortal* lives() {
        return dynamic_cast<DeathControllerImmortal*>(solo->karts.DeathController());
    }
    Kart* FirstBot() {
        for (const auto& ref : solo->karts.Karts())
            if (ref && ref->IsBot && ref->Player != nullptr) return ref.Get();
        return nullptr;
    }
    // Kills the kart with a hit from `dealer` (none: the zone's damage).
    static void Kill(Kart* kart, Kart* dealer = nullptr) {
        Marvane::DamageParameters hit(5000, Marvane::DamageReason(dealer != nullptr
                                                                      ? Marvane::DamageReasonId::WeaponFromAnotherKart
                                                                      : Marvane::DamageReasonId::OutOfZone));
        hit.DamageDealer = dealer;
        if (dealer != nullptr) hit.ProjectyleType = Marvane::PowerupType::SodaLauncher;
        kart->Health->TakeDamage(hit);
    }
    // The distance from the kart to the nearest of the station's exit points.
    float DistanceToExit(const Kart* kart) const {
        float best = 1e9f;
        for (Engine::Transform* point : station->spawnPointsContainer->Children())
            best = std::min(best, Engine::Vector3::Distance(kart->transform()->position(), point->position()));
        return best;
    }

    TestCatalogue catalogue;
    MatchPeer* solo = nullptr;
    Marvane::WZStationSettings stationSettings;
    Marvane::WZStation* station = nullptr;
};

TEST_F(LivesMatchTest, ABotRevivesWithThreeLivesInANewKartAtTheStationAndTakesAStationWeapon) {
    StartSolo();
    if (HasFatalFailure()) return;
    Kart* bot = FirstBot();
    ASSERT_NE(bot, nullptr);
    Marvane::MatchPlayerBehaviour* player = bot->Player;
    ASSERT_EQ(bot->Weapon->Type, Marvane::PowerupType::None);
    Engine::Ref<Kart> old(bot);
    Kill(bot);
    const auto& statistics = player->Data().PlayerStatistics;
    EXPECT_EQ(statistics.deathCount, 1);
    EXPECT_EQ(statistics.maxDeathCount, 3);
    EXPECT_FALSE(statistics.isDefeated);

    Pump([] { return false; }, 0.9);
    EXPECT_NE(old.Get(), nullptr) << "not before the fade";
    ASSERT_TRUE(Pump([&] { return old.Get() == nullptr; }, 0.2));
    Kart* revived = player->CurrentKart();
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->Player, player);
    EXPECT_TRUE(revived->Health->IsAlive());
    EXPECT_TRUE(revived->VehicleStatus.Invincible);
    EXPECT_TRUE(revived->VehicleStatus.CanMove);
    EXPECT_LT(DistanceToExit(revived), 1.0f);
    EXPECT_TRUE(Pump([&] { return revived->Weapon->Type != Marvane::PowerupType::None; }, 0.2));
    const Marvane::PowerupType weapon = revived->Weapon->Type;
    EXPECT_TRUE(Marvane::IsWeaponPowerup(static_cast<int>(weapon)));
    bool cooling = false;
    for (const auto& slot : station->wzStationSlots) cooling = cooling || slot->CooldownTime() > 0;
    EXPECT_TRUE(cooling) << "the bot used the station's slot";
    EXPECT_EQ(statistics.deathCount, 1);
}

TEST_F(LivesMatchTest, TheOwnDeathKeepsItsFatalHitAndTheReviveEntersTheClosestStationAsTheRespawnScreen) {
    StartSolo();
    if (HasFatalFailure()) return;
    Kart* mine = solo->karts.MyKart();
    Kart* bot = FirstBot();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(bot, nullptr);
    Kill(mine, bot);
    auto& statistics = mine->Player->Data().PlayerStatistics;
    EXPECT_EQ(statistics.maxDeathCount, 3);
    EXPECT_EQ(statistics.deathCount, 1);
    EXPECT_EQ(lives()->UsedKarts, std::vector<KartId>{mine->KartId});
    auto info = lives()->MyDeathInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->DamageDealer, bot);
    EXPECT_EQ(info->ReceivedDamage, mine->Health->MaxValue());
    EXPECT_EQ(info->ProjectyleType, Marvane::PowerupType::SodaLauncher);

    Pump([] { return false; }, 1.5);
    EXPECT_FALSE(mine->VehicleStatus.CanMove) << "the own kart waits for the recap's continue";
    EXPECT_EQ(stations()->EnteredStation(), nullptr);
    lives()->Revive(mine);
    EXPECT_EQ(stations()->CurrentStation(), station);
    EXPECT_EQ(stations()->EnteredStation(), station) << "the respawn screen is the station's stay";
    EXPECT_TRUE(stations()->IsDialogOpen());
    EXPECT_TRUE(mine->VehicleStatus.Invincible);
    EXPECT_LT(DistanceToExit(mine), 1.0f);
    EXPECT_FALSE(statistics.isDefeated);
}

TEST_F(LivesMatchTest, WithEveryBotOutOfLivesTheSinglePlayerMatchEndsForTheLastPlayerStanding) {
    StartSolo();
    if (HasFatalFailure()) return;
    std::vector<Kart*> bots;
    for (const auto& ref : solo->karts.Karts())
        if (ref && ref->IsBot && ref->Player != nullptr) bots.push_back(ref.Get());
    ASSERT_EQ(bots.size(), 19u);
    for (Kart* bot : bots) {
        bot->Player->Data().PlayerStatistics.deathCount = 2;
        Kill(bot);
        EXPECT_TRUE(bot->Player == nullptr || bot->Player->Data().PlayerStatistics.isDefeated);
    }
    EXPECT_TRUE(solo->gameplay.RoundStarted()) << "until the kill animations end";
    ASSERT_TRUE(Pump([&] { return !solo->gameplay.RoundStarted(); }, 1.5));
    EXPECT_TRUE(solo->gameplay.RoundFinishedRecently());
    EXPECT_FALSE(solo->gameplay.RoundFinishedByServer()) << "the game-over exit's finish, not a global one";
    EXPECT_FALSE(solo->gameplay.IgnoreServerRoundFinishEvent());
}

}  // namespace
}  // namespace MarvaneTest
