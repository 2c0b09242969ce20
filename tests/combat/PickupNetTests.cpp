/*
 * Runs a dedicated host and two clients in one test process and follows weapon and booster pickups
 * between them. The host creates a pickup, clients receive copies of it, and a contact reported on
 * the host leads to the item being equipped on the peers' copies of the kart. Other tests cover
 * weapons dropped on death, progress counting and the host's refusal of weapon claims it cannot
 * explain. Every peer has its own object for the same kart, so checks name the peer they read
 * from. Changes need time to travel, so tests pump the match until a condition holds or a time
 * limit passes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/ItemCaster.h"
#include "combat/ItemGiver.h"
#include "combat/ItemGiverTemplates.h"
#include "combat/ItemManager.h"
#include "combat/PizzaShield.h"
#include "combat/WeaponCatalogue.h"
#include "combat/KartWeapon.h"
#include "combat/PowerupsController.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/GameplaySettings.h"
#include "match/KartHealth.h"
#include "match/KartStateGuard.h"
#include "match/MatchPlayerData.h"
#include "netsession/NetworkPowerupBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Collider.h"
#include "support/CombatTestItems.h"
#include "support/LethalHits.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::ItemGiver;
using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;
using Guard = Marvane::KartStateGuard;

// A dedicated host and clients A and B in a match of bots, past A's spawn window, with the
// content's giver templates and the test catalogue (a soda launcher, a roller grill, a nitro).
class PickupNetTest : public MatchFixture {
protected:
    // The order matters: the templates are registered before the host starts, and the host is
    // running before clients join. Player ids and karts are read only after everyone has spawned.
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        catalogue = CreateTestCatalogue();
        Marvane::ItemGiverTemplates::Register(engine->Scenes(),
                                              Model::StaticDatas::StaticDataLoader::Current()->PowerupGivers());
        Marvane::WeaponCatalogue::RegisterTemplates(engine->Scenes());
        host = &StartDedicatedHost({"p1", "p2"});
        // The game's pizza beside the test items, for a real lethal throw.
        Use(*host);
        Engine::GameObject* weapons = MakeObject("Weapons");
        Marvane::WeaponCatalogue::Build(*weapons);
        auto* pizza = weapons->GetComponentInChildren<TarnwellKartPhysics::PizzaShield>();
        ASSERT_NE(pizza, nullptr);
        // The item manager gets the pizza in addition to the test items, so the later throw can
        // find it.
        TarnwellKartPhysics::ItemManager::Instance()->items.push_back(pizza);
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2");
        ASSERT_TRUE(RunUntilSpawned());
        aId = a->Registry().MyPlayerData()->PlayerId;
        for (MatchPeer* peer : {host, a, b}) ASSERT_NE(peer->KartOf(aId), nullptr) << peer->name;
        // This network id also carries A's connection, which is the key for looking up refusals in
        // the host's guard.
        idOfA = host->KartOf(aId)->NetworkEntity->NetworkId();
        // An open window can explain a weapon claim. Waiting for the spawn window to close makes
        // sure that a later claim is judged without it.
        ASSERT_TRUE(Pump([&] { return !HostGuard().WindowOpen(idOfA, Guard::WindowKind::Spawn); }, 8.0));
    }
    Guard& HostGuard() { return Guard::Of(*host->runtime); }
    // The host places a pickup 30 m beside A's kart.
    ItemGiver* HostGiver(PowerupType type) {
        // The pickup is placed relative to the host's own copy of A's kart and created with the
        // host's runtime. Callers check the result for null.
        Use(*host);
        Kart* copy = host->KartOf(aId);
        return Marvane::PowerupsController::CreateGiver(type, copy->transform()->position() + Engine::Vector3(30, 0, 0),
                                                        nullptr, host->runtime.get());
    }
    // That peer's copy of the pickup entity; none while it has none.
    static ItemGiver* CopyOn(MatchPeer& peer, Marvane::NetworkId id) {
        // An entity can be found while its game object is already gone; both cases count as having
        // no copy.
        Net::NetworkEntity* entity = peer->FindEntity(id);
        return entity != nullptr && entity->gameObject() != nullptr ? entity->gameObject()->GetComponent<ItemGiver>()
                                                                    : nullptr;
    }
    static Marvane::NetworkId IdOf(ItemGiver* giver) {
        // Requires a pickup that is spawned on the network: the behaviour and its entity are used
        // without a check.
        return giver->GetComponent<Marvane::NetworkPowerupBehaviour>()->entity()->NetworkId();
    }
    // A's kart drives through the pickup: the host sees the contact.
    void HostSeesATouch(ItemGiver* giver) {
        // Calls the trigger handler directly with the collider of the host's copy, so no driving
        // or physics step is needed. The host must be the current peer for this.
        Use(*host);
        giver->OnTriggerEnter(*host->KartOf(aId)->GetComponentInChildren<Engine::Collider>());
    }
    // A drives through the host's soda pickup and holds it on every peer.
    bool APicksUpASoda() {
        // The wait covers the setup time, during which a pickup cannot be given yet. The result is
        // true only when all three copies of A's kart hold the soda and the host has no soda
        // pickup left, so a drop counted afterwards must be a new one.
        ItemGiver* soda = HostGiver(PowerupType::SodaLauncher);
        if (soda == nullptr) return false;
        Pump([] { return false; }, host->gameplay.Settings().powerupSetupTime + 0.5);
        HostSeesATouch(soda);
        return Pump([&] {
            for (MatchPeer* peer : {host, a, b})
                if (peer->KartOf(aId)->Weapon->Type != PowerupType::SodaLauncher) return false;
            return HostGivers(PowerupType::SodaLauncher) == 0;
        }, 3.0);
    }
    // A's soda lies on the map once, with its countdown on both clients, and is gone from every
    // peer after its lifetime and the shrink.
    void ExpectOneDropSeenEverywhere() {
        ASSERT_TRUE(Pump([&] { return HostGivers(PowerupType::SodaLauncher) == 1; }, 3.0)) << "dropped on the host";
        // One more second passes before the second count, so that a late duplicate, for instance
        // from a second report of the same death, would be seen.
        Pump([] { return false; }, 1.0);
        ASSERT_EQ(HostGivers(PowerupType::SodaLauncher), 1) << "once";
        ItemGiver* dropped = nullptr;
        // The host's entities are searched by kind, because a drop is created by the match and no
        // pointer to it is returned to the test.
        for (Net::NetworkEntity* entity : host->runtime->Entities())
            if (auto* giver = entity->gameObject() != nullptr ? entity->gameObject()->GetComponent<ItemGiver>() : nullptr)
                if (giver->powerupType == PowerupType::SodaLauncher) dropped = giver;
        ASSERT_NE(dropped, nullptr);
        const Marvane::NetworkId id = IdOf(dropped);
        ASSERT_TRUE(Pump([&] { return CopyOn(*a, id) != nullptr && CopyOn(*b, id) != nullptr; }, 2.0));
        const float lifetime = host->gameplay.Settings().dropWeaponOnDeathLifetime;
        // The tolerance is 2 s because the extra second above has already run off the countdown,
        // on top of the time the copies took to arrive.
        for (MatchPeer* peer : {a, b}) EXPECT_GT(CopyOn(*peer, id)->CountdownLeft(), lifetime - 2.0f) << peer->name;
        // The limit is the lifetime, then the shrink animation, then 2 s of slack for the removal
        // to reach both clients.
        EXPECT_TRUE(Pump([&] { return CopyOn(*a, id) == nullptr && CopyOn(*b, id) == nullptr; },
                         lifetime + ItemGiver::ShrinkDuration + 2.0));
        EXPECT_EQ(HostGivers(PowerupType::SodaLauncher), 0);
    }
    int HostGivers(PowerupType type) {
        int n = 0;
        // Walks the host's network entities and skips those without a game object or a giver. The
        // comparison adds 1 for a match and 0 otherwise.
        for (Net::NetworkEntity* entity : host->runtime->Entities())
            if (auto* giver = entity->gameObject() != nullptr ? entity->gameObject()->GetComponent<ItemGiver>() : nullptr)
                n += giver->powerupType == type;
        return n;
    }

    TestCatalogue catalogue;
    // The three peers are set during setup and point at objects kept elsewhere; this class does
    // not free them.
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    int aId = -1;
    Marvane::NetworkId idOfA;
};

TEST_F(PickupNetTest, TheHostsPickupReachesEveryPeerAndOnlyTheTakerAndTheHostEquipIt) {
    ItemGiver* soda = HostGiver(PowerupType::SodaLauncher);
    ASSERT_NE(soda, nullptr);
    const Marvane::NetworkId id = IdOf(soda);
    const float setup = host->gameplay.Settings().powerupSetupTime;
    ASSERT_TRUE(Pump([&] { return CopyOn(*a, id) != nullptr && CopyOn(*b, id) != nullptr; }, 2.0));
    // Copies obey the setup time as well: a pickup that has just arrived is visible but cannot be
    // taken yet.
    EXPECT_FALSE(CopyOn(*a, id)->CanBeGiven());
    ASSERT_TRUE(Pump([&] { return CopyOn(*a, id)->CanBeGiven() && CopyOn(*b, id)->CanBeGiven(); }, setup + 1.0));
    EXPECT_TRUE(soda->CanBeGiven());

    HostSeesATouch(soda);
    Kart* own = a->KartOf(aId);
    Kart* onB = b->KartOf(aId);
    ASSERT_TRUE(Pump([&] { return own->Weapon->Type == PowerupType::SodaLauncher && onB->Weapon->Type == PowerupType::SodaLauncher; }, 2.0));
    EXPECT_EQ(host->KartOf(aId)->Weapon->Type, PowerupType::SodaLauncher);
    // The taken pickup has to vanish on both clients, or it would look available a second time.
    EXPECT_EQ(CopyOn(*a, id), nullptr);
    EXPECT_EQ(CopyOn(*b, id), nullptr);
    EXPECT_EQ(own->GetComponent<TarnwellKartPhysics::ItemCaster>()->CurrentItem, catalogue.weapon);
    // A weapon gained through a pickup must not be counted by the guard as a refused claim.
    EXPECT_EQ(HostGuard().Refusals(Marvane::ConnectionId{idOfA.Connection()}, Guard::Judged::Weapon), 0);

    // A second weapon while the first has charges leaves a pickup of the first on the host.
    ItemGiver* grill = HostGiver(PowerupType::RollerGrillArtillery);
    Pump([] { return false; }, setup + 0.5);
    HostSeesATouch(grill);
    ASSERT_TRUE(Pump([&] { return own->Weapon->Type == PowerupType::RollerGrillArtillery; }, 2.0));
    // The first soda pickup was used up when it was taken, so the one counted here is the weapon A
    // gave up for the grill.
    EXPECT_EQ(HostGivers(PowerupType::SodaLauncher), 1);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(onB->Weapon->Type, PowerupType::RollerGrillArtillery);
}

TEST_F(PickupNetTest, ADeadKartsWeaponDropsWithACountdownAndIsGoneEverywhereAfterItsLifetime) {
    // A bot of the host's: the host holds its weapon when it dies.
    Use(*host);
    Kart* bot = nullptr;
    // Tries ids 0 to 19 and stops at the first kart the host owns, which rules out the karts of A
    // and B.
    for (int id = 0; id < 20 && bot == nullptr; ++id)
        if (Kart* kart = host->KartOf(id); kart != nullptr && kart->IsOwner) bot = kart;
    ASSERT_NE(bot, nullptr);
    bot->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(catalogue.weapon, 3, true);
    ASSERT_EQ(bot->Weapon->Type, PowerupType::SodaLauncher);
    // The damage is far above what a kart is expected to survive, so one hit is enough.
    Marvane::DamageParameters lethal(100000, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    bot->Health->TakeDamage(lethal);
    ASSERT_TRUE(Pump([&] { return HostGivers(PowerupType::SodaLauncher) == 1; }, 3.0));
    ItemGiver* dropped = nullptr;
    for (Net::NetworkEntity* entity : host->runtime->Entities())
        if (auto* giver = entity->gameObject() != nullptr ? entity->gameObject()->GetComponent<ItemGiver>() : nullptr)
            dropped = giver;
    ASSERT_NE(dropped, nullptr);
    const Marvane::NetworkId id = IdOf(dropped);
    ASSERT_TRUE(Pump([&] { return CopyOn(*a, id) != nullptr && CopyOn(*b, id) != nullptr; }, 2.0));
    const float lifetime = host->gameplay.Settings().dropWeaponOnDeathLifetime;
    // Only 1 s of tolerance here, since nothing but the copies' arrival has used up the countdown.
    for (MatchPeer* peer : {a, b}) EXPECT_GT(CopyOn(*peer, id)->CountdownLeft(), lifetime - 1.0f) << peer->name;
    ASSERT_TRUE(Pump([&] { return CopyOn(*a, id) == nullptr && CopyOn(*b, id) == nullptr; },
                     lifetime + ItemGiver::ShrinkDuration + 2.0));
    EXPECT_EQ(HostGivers(PowerupType::SodaLauncher), 0) << "nothing of it is left on the host";
}

TEST_F(PickupNetTest, OnlyTheMatchServerCountsAPickupTowardsQuestsAndAchievements) {
    // Only the host is switched to this mode; the clients keep theirs. That difference is what the
    // expected counts below rest on.
    host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
    for (PowerupType type : {PowerupType::SodaLauncher, PowerupType::Nitro}) {
        ItemGiver* giver = HostGiver(type);
        ASSERT_NE(giver, nullptr);
        // Every new pickup has its own setup time, so the wait is repeated in each round.
        Pump([] { return false; }, host->gameplay.Settings().powerupSetupTime + 0.5);
        HostSeesATouch(giver);
    }
    // The nitro is the second pickup, so seeing it on A's own kart shows that the round trip is
    // complete before progress is read.
    ASSERT_TRUE(Pump([&] { return a->KartOf(aId)->Booster->Type == PowerupType::Nitro; }, 2.0));
    using Marvane::Enumerators::AchievementObjective;
    using Marvane::Enumerators::QuestObjective;
    for (MatchPeer* peer : {host, a, b}) {
        SCOPED_TRACE(peer->name);
        // Each peer keeps its own player data, so the same player is looked up separately on each
        // one.
        Marvane::MatchPlayerData* player = peer->KartOf(aId)->PlayerData;
        ASSERT_NE(player, nullptr);
        // Two pickups were taken, yet each objective expects 1 on the host: the soda and the nitro
        // count towards different ones. On the clients all of them stay at 0.
        const int counted = peer == host ? 1 : 0;
        EXPECT_EQ(player->AchievementsProgress[AchievementObjective::CollectSodaLauncher], counted);
        EXPECT_EQ(player->AchievementsProgress[AchievementObjective::CollectBoosters], counted) << "the nitro, not the soda";
        EXPECT_EQ(player->QuestsProgress[QuestObjective::CollectNitro], counted);
    }
}

// A client kart's death drops its weapon as a host kart's does, whichever word of it reaches
// the host first: its owner's state (a death no other peer dealt) or another peer's hit.
TEST_F(PickupNetTest, AClientKartDyingByItsOwnWordDropsItsWeaponOnce) {
    ASSERT_TRUE(APicksUpASoda());
    // The damage is dealt on A's side to the kart it owns, so the host learns of the death from
    // A's state.
    Use(*a);
    Marvane::DamageParameters lethal(100000, Marvane::DamageReason(Marvane::DamageReasonId::Suicide));
    a->KartOf(aId)->Health->TakeDamage(lethal);
    ExpectOneDropSeenEverywhere();
}

TEST_F(PickupNetTest, AClientKartKilledByAnotherPeersHitDropsItsWeaponOnce) {
    ASSERT_TRUE(APicksUpASoda());
    const int bId = b->Registry().MyPlayerData()->PlayerId;
    // The thrower is prepared on all three peers, since each has its own copy of B's kart.
    MakeLethalThrower({host, a, b}, bId);
    // Asserted so that the wait for a drop does not start after a throw that failed.
    ASSERT_TRUE(ThrowPizza(*b, bId, aId));
    ExpectOneDropSeenEverywhere();
}

TEST_F(PickupNetTest, AWeaponNeverGivenIsHeldAtTheHostsValueAndReachesNoOtherPeerWhileAPickedUpOnePasses) {
    const Marvane::ConnectionId fromA{idOfA.Connection()};
    Use(*a);
    Kart* own = a->KartOf(aId);
    // A modified client writes a kind into its kart without any pickup.
    own->Weapon->Id = static_cast<int>(PowerupType::RollerGrillArtillery);
    bool seenElsewhere = false;
    // The condition returns false on purpose, so the full 1.5 s is watched. The flag keeps even a
    // brief appearance, which a single check at the end could miss.
    Pump([&] {
        seenElsewhere = seenElsewhere || host->KartOf(aId)->Weapon->Type != PowerupType::None ||
                        b->KartOf(aId)->Weapon->Type != PowerupType::None;
        return false;
    }, 1.5);
    EXPECT_FALSE(seenElsewhere) << "the host keeps -1 and B never equips it";
    // Kept as a baseline. The claim may be refused several times while it stands, so only a
    // minimum is required, whereas the log line must appear exactly once.
    const int refused = HostGuard().Refusals(fromA, Guard::Judged::Weapon);
    EXPECT_GE(refused, 1);
    EXPECT_EQ(logs->Count("at the host's value: it claimed a weapon no window explains"), 1) << "logged once";

    ItemGiver* soda = HostGiver(PowerupType::SodaLauncher);
    Pump([] { return false; }, host->gameplay.Settings().powerupSetupTime + 0.5);
    HostSeesATouch(soda);
    ASSERT_TRUE(Pump([&] { return b->KartOf(aId)->Weapon->Type == PowerupType::SodaLauncher; }, 2.0));
    EXPECT_EQ(host->KartOf(aId)->Weapon->Type, PowerupType::SodaLauncher);
    Pump([] { return false; }, 1.0);
    // Compared with the baseline and not with 0: the earlier refusals remain counted, and the real
    // pickup must add none.
    EXPECT_EQ(HostGuard().Refusals(fromA, Guard::Judged::Weapon), refused) << "the picked-up weapon passes";
    EXPECT_EQ(b->KartOf(aId)->Weapon->Type, PowerupType::SodaLauncher);
}

}  // namespace
}  // namespace MarvaneTest
