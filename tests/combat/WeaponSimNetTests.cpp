#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sound/SoundManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "combat/BoosterCatalogue.h"
#include "combat/DonutMinesDispenser.h"
#include "combat/IceCannon.h"
#include "combat/IceCannonAreaBuff.h"
#include "combat/IceCannonBuff.h"
#include "combat/IceCannonCatalogue.h"
#include "combat/ItemCatalogues.h"
#include "combat/IceCannonTrail.h"
#include "combat/IceCannonTriggerArea.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/RollerGrillArtillery.h"
#include "combat/SodaLauncher.h"
#include "combat/SpawnedProjectile.h"
#include "platform/engine/Scene.h"
#include "combat/StatModifierBuff.h"
#include "combat/WeaponCatalogue.h"
#include "karts/Kart.h"
#include "karts/MatchControls.h"
#include "match/KartHealth.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/ControlsFinger.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::PowerupType;
using TarnwellKartPhysics::Kart;

// A dedicated host (the match server) and clients A (player 0) and B (player 1) in a full match
// of bots, with the game's weapons and boosters in the catalogue, on a network that loses one
// datagram in ten and delays each by up to 100 ms more than the rest.
class WeaponSimNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;

    void StartMatch() {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        Marvane::ItemCatalogues::RegisterTemplates(engine->Scenes());
        host = &StartDedicatedHost({"p1", "p2"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        catalogue->SetActive(false);
        Marvane::ItemCatalogues::Build(*catalogue);
        catalogue->SetActive(true);
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        ASSERT_TRUE(Pump([&] { return Unprotected(*host) && Unprotected(*a) && Unprotected(*b); }, 8.0));
        // The weapons send their hits through the network service's in-match handler, which
        // sends each on the runtime of the kart it names; its own runtime never runs.
        networkService->StartAsServer(false);
        ASSERT_NE(networkService->Gameplay(), nullptr);
        networkService->Gameplay()->UseRuntime(&idle);
        MatchSimNetFixture::network.SetConditions(Net::LinkConditions{0.03, 0.1, 0.1, 0.0});
        aLayer = a->KartOf(PlayerA)->gameObject()->layer();
    }
    static bool Unprotected(MatchPeer& peer) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && !ref->VehicleStatus.IsDefault()) return false;
        return !peer.karts.Karts().empty();
    }
    std::vector<MatchPeer*> Peers() const { return {host, a, b}; }
    std::vector<Kart*> CopiesOf(int player) const {
        return {host->KartOf(player), a->KartOf(player), b->KartOf(player)};
    }
    std::vector<int> HealthsOf(int player) const {
        std::vector<int> healths;
        for (Kart* copy : CopiesOf(player)) healths.push_back(copy->Health->CurrentValue());
        return healths;
    }
    // B's kart, on B, stands `distance` metres ahead of A's kart, as A's rotator faces; true once
    // A's copy of B is there too.
    bool PlaceBAheadOfA(float distance) {
        const Kart* shooter = a->KartOf(PlayerA);
        Engine::Vector3 forward = shooter->rotator->forward();
        forward.y = 0;
        const Engine::Vector3 spot = shooter->transform()->position() + forward.Normalized() * distance;
        Use(*b);
        Kart* own = b->KartOf(PlayerB);
        own->transform()->SetPosition(spot);
        if (Engine::Rigidbody* body = own->rb.Get()) {
            body->SetPosition(spot);
            body->SetVelocity(Engine::Vector3::Zero());
        }
        return Pump([&] { return (a->KartOf(PlayerB)->transform()->position() - spot).Magnitude() < 0.5f; }, 3.0);
    }
    // Every peer's map is its own: the projectiles a peer just made go on its karts' layer, so
    // they meet only that peer's copies.
    void OnLayerOf(MatchPeer& peer) {
        const int layer = &peer == a ? aLayer : peer.KartOf(PlayerA)->gameObject()->layer();
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
            if (root->GetComponent<Marvane::SpawnedProjectile>() != nullptr && root->layer() == 0) PutOnLayer(*root, layer);
    }
    void GiveA(PowerupType type) {
        Use(*a);
        auto* item = TarnwellKartPhysics::ItemManager::Instance()->GetItem(type);
        ASSERT_NE(item, nullptr);
        a->KartOf(PlayerA)->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(item, 10, true);
    }

    // That peer's copy of the kart with that network id; none when it has none.
    static Kart* CopyOn(const MatchPeer& peer, std::uint64_t id) {
        for (const auto& ref : peer.karts.Karts())
            if (ref && ref->NetworkId == id) return ref.Get();
        return nullptr;
    }
    // The host's bots, in its kart order.
    std::vector<Kart*> HostBots() const {
        std::vector<Kart*> bots;
        for (const auto& ref : host->karts.Karts())
            if (ref && ref->IsBot) bots.push_back(ref.Get());
        return bots;
    }
    // The kart's health on the host, on A and on B; -1 where a peer has no copy.
    std::vector<int> HealthsOfKart(std::uint64_t id) const {
        std::vector<int> healths;
        for (const MatchPeer* peer : {host, a, b}) {
            Kart* copy = CopyOn(*peer, id);
            healths.push_back(copy != nullptr ? copy->Health->CurrentValue() : -1);
        }
        return healths;
    }
    // Every peer's copy of the kart carries that stat debuff.
    bool DebuffedEverywhere(std::uint64_t id, const std::string& debuff) const {
        for (const MatchPeer* peer : {host, a, b}) {
            Kart* copy = CopyOn(*peer, id);
            if (copy == nullptr || copy->Buffs.GetStatModifier(debuff) == nullptr) return false;
        }
        return true;
    }
    bool DebuffedNowhere(std::uint64_t id, const std::string& debuff) const {
        for (const MatchPeer* peer : {host, a, b}) {
            Kart* copy = CopyOn(*peer, id);
            if (copy != nullptr && copy->Buffs.GetStatModifier(debuff) != nullptr) return false;
        }
        return true;
    }
    // Moves the kart on its owner's peer and waits until A's copy is there (seen from above). A's peer is current
    // afterwards: the frames' own code (flights, contacts, areas) then runs as A's.
    bool Place(MatchPeer& owner, Kart* kart, Engine::Vector3 spot) {
        Use(owner);
        kart->transform()->SetPosition(spot);
        if (Engine::Rigidbody* body = kart->rb.Get()) {
            body->SetPosition(spot);
            body->SetVelocity(Engine::Vector3::Zero());
        }
        Use(*a);
        const std::uint64_t id = kart->NetworkId;
        return Pump([&] {
            Kart* copy = CopyOn(*a, id);
            if (copy == nullptr) return false;
            Engine::Vector3 off = copy->transform()->position() - spot;
            off.y = 0;
            return off.Magnitude() < 0.5f;
        }, 3.0);
    }
    // A's side, level with the ground: a unit vector across A's heading.
    Engine::Vector3 AsSide() const {
        Engine::Vector3 right = a->KartOf(PlayerA)->rotator->right();
        right.y = 0;
        return right.Normalized();
    }
    // A's projectiles of that kind, as A's own copies hold them.
    std::vector<Marvane::SpawnedProjectile*> OwnedOnA(PowerupType type) const {
        std::vector<Marvane::SpawnedProjectile*> owned;
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
            if (auto* shot = root->GetComponent<Marvane::SpawnedProjectile>();
                shot != nullptr && shot->IsOwner && shot->powerupType == type && root->layer() == aLayer)
                owned.push_back(shot);
        return owned;
    }
    // From now on, before every frame, A's new freeze areas go on A's layer: laid in one frame's
    // update, they meet A's copies only from their first physics step on.
    void KeepAreasOnLayerOfA() {
        Engine::Engine::BeforeFrame().Subscribe([this] { AreasOnLayerOfA(); }, this);
    }
    void TearDown() override {
        Engine::Engine::BeforeFrame().UnsubscribeOwner(this);
        MatchFixture::TearDown();
    }
    void AreasOnLayerOfA() {
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
            if (root->GetComponent<Marvane::IceCannonTriggerArea>() != nullptr && root->layer() != aLayer)
                PutOnLayer(*root, aLayer);
    }

    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    // The physics layer of A's copies.
    int aLayer = 0;
    Net::NetworkRuntime idle;
};

// The same match with the game's sound service on every peer, and the weapons' effect templates
// counting the effects made while the match server's code runs and while a client's does.
class WeaponSimNetSoundTest : public WeaponSimNetTest {
protected:
    bool UsesSound() const override { return true; }

    void CountEffects() {
        std::vector<std::string> names;
        if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current())
            for (const auto& row : data->VFXData().powerups)
                for (const std::string& name : row.impactVFXPrefab) names.push_back(name);
        for (PowerupType type : {PowerupType::SodaLauncher, PowerupType::PizzaShield, PowerupType::RollerGrillArtillery,
                                 PowerupType::DonutMinesDispenser, PowerupType::MachineGum, PowerupType::PopcornShotgun,
                                 PowerupType::IceCannon})
            names.push_back(Marvane::WeaponCatalogue::UsageEffectTemplate(type));
        for (const std::string& name : names)
            engine->Scenes().RegisterTemplate(name, [this](Engine::GameObject& root) {
                root.AddComponent<Engine::ParticleSystem>()->main.duration = 1;
                ++(Marvane::NetworkManager::IsMatchmakingServer() ? serverEffects : clientEffects);
            });
    }

    int serverEffects = 0;
    int clientEffects = 0;
};

TEST_F(WeaponSimNetTest, AsSodaCanHitsBAndBsHealthAndDebuffAgreeOnEveryPeer) {
    StartMatch();
    if (HasFatalFailure()) return;
    const std::vector<int> start = HealthsOf(PlayerB);
    ASSERT_EQ(start, std::vector<int>(3, start[0]));
    const auto* soda = TarnwellKartPhysics::ItemManager::Instance()->GetItem<TarnwellKartPhysics::SodaLauncher>();
    ASSERT_NE(soda, nullptr);
    const std::string debuff = soda->_buffSettings.buffId;

    GiveA(PowerupType::SodaLauncher);
    ASSERT_TRUE(PlaceBAheadOfA(12.0f));
    Use(*a);
    a->KartOf(PlayerA)->Weapon->Shoot();
    OnLayerOf(*a);
    ASSERT_TRUE(Pump([&] { return HealthsOf(PlayerB)[1] < start[1]; }, 3.0)) << "the can hit B's copy on A";
    const int hit = start[1] - HealthsOf(PlayerB)[1];
    EXPECT_GE(hit, soda->Settings().damage.min);
    EXPECT_LE(hit, soda->Settings().damage.max);
    // The debuff lasts 2 s on each copy, from its own arrival.
    EXPECT_TRUE(Pump([&] {
        for (Kart* copy : CopiesOf(PlayerB))
            if (copy->Buffs.GetStatModifier(debuff) == nullptr) return false;
        return true;
    }, 1.5)) << "the debuff on every copy";
    ASSERT_TRUE(Pump([&] { return HealthsOf(PlayerB) == std::vector<int>(3, start[1] - hit); }, 3.0))
        << "one hit on every copy: " << HealthsOf(PlayerB)[0] << " " << HealthsOf(PlayerB)[1] << " " << HealthsOf(PlayerB)[2]
        << " from " << start[1] << " hit " << hit;
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HealthsOf(PlayerB), std::vector<int>(3, start[1] - hit)) << "and only one";
    EXPECT_EQ((*host)->Policy().RejectionCount((*a)->ServerConnection()->Id()), 0);
}


// A's first sausage bursts just behind B, with a host bot 2 m beside B and another 10 m away: B
// and the near bot take the one draw once each on every peer, the far bot and A nothing.
TEST_F(WeaponSimNetTest, AsSausageBlastHitsEachKartWithinThreeMetresOnceOnEveryPeer) {
    StartMatch();
    if (HasFatalFailure()) return;
    auto* grill = TarnwellKartPhysics::ItemManager::Instance()->GetItem<TarnwellKartPhysics::RollerGrillArtillery>();
    ASSERT_NE(grill, nullptr);
    ASSERT_EQ(grill->Settings().damageAOE, 3);
    // The blast looks for karts on the kart layer; A's copies sit on A's own layer here.
    grill->_damageMask = 1 << aLayer;
    const std::vector<Kart*> bots = HostBots();
    ASSERT_GE(bots.size(), 2u);
    Kart* nearBot = bots[0];
    Kart* farBot = bots[1];

    GiveA(PowerupType::RollerGrillArtillery);
    ASSERT_TRUE(PlaceBAheadOfA(20.0f));
    const std::uint64_t bId = b->KartOf(PlayerB)->NetworkId;
    const std::uint64_t aId = a->KartOf(PlayerA)->NetworkId;
    const Engine::Vector3 bSpot = a->KartOf(PlayerB)->transform()->position();
    const Engine::Vector3 side = AsSide();
    ASSERT_TRUE(Place(*host, nearBot, bSpot + side * 2.2f)) << "the near bot on A";
    ASSERT_TRUE(Place(*host, farBot, bSpot + side * 10.0f)) << "the far bot on A";
    const std::uint64_t nearId = nearBot->NetworkId, farId = farBot->NetworkId;
    const std::vector<int> bStart = HealthsOfKart(bId), nearStart = HealthsOfKart(nearId);
    const std::vector<int> farStart = HealthsOfKart(farId), aStart = HealthsOfKart(aId);
    ASSERT_EQ(bStart, std::vector<int>(3, bStart[0]));
    ASSERT_EQ(nearStart, std::vector<int>(3, nearStart[0]));

    Use(*a);
    a->KartOf(PlayerA)->Weapon->Shoot();
    OnLayerOf(*a);
    std::vector<Marvane::SpawnedProjectile*> salvo = OwnedOnA(PowerupType::RollerGrillArtillery);
    ASSERT_EQ(salvo.size(), 3u);
    // One sausage, thrown into B's back from 2 m; the others go at once.
    for (std::size_t i = 1; i < salvo.size(); ++i) salvo[i]->DestroyProjectile();
    Marvane::SpawnedProjectile* sausage = salvo[0];
    const Engine::Vector3 toB = (bSpot - a->KartOf(PlayerA)->transform()->position()).Normalized();
    const Engine::Vector3 from = bSpot - toB * 2.5f + Engine::Vector3(0, 0.6f, 0);
    sausage->transform()->SetPosition(from);
    sausage->Body()->SetPosition(from);
    sausage->Body()->SetVelocity(toB * 30.0f);
    Engine::Physics::SyncTransforms();

    ASSERT_TRUE(Pump([&] { return HealthsOfKart(bId)[1] < bStart[1]; }, 2.0)) << "the blast reached B's copy on A";
    const int hit = bStart[1] - HealthsOfKart(bId)[1];
    EXPECT_GE(hit, grill->Settings().damage.min);
    EXPECT_LE(hit, grill->Settings().damage.max);
    EXPECT_TRUE(Pump([&] {
        return HealthsOfKart(bId) == std::vector<int>(3, bStart[0] - hit) &&
               HealthsOfKart(nearId) == std::vector<int>(3, nearStart[0] - hit);
    }, 3.0)) << "B " << HealthsOfKart(bId)[0] << " " << HealthsOfKart(bId)[1] << " " << HealthsOfKart(bId)[2]
             << ", the near bot " << HealthsOfKart(nearId)[0] << " " << HealthsOfKart(nearId)[1] << " "
             << HealthsOfKart(nearId)[2] << ", from " << bStart[0] << " and " << nearStart[0] << " by " << hit;
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HealthsOfKart(bId), std::vector<int>(3, bStart[0] - hit)) << "once";
    EXPECT_EQ(HealthsOfKart(nearId), std::vector<int>(3, nearStart[0] - hit)) << "once, with the same draw";
    EXPECT_EQ(HealthsOfKart(farId), farStart) << "beyond the blast";
    EXPECT_EQ(HealthsOfKart(aId), aStart) << "the caster's own blast spares it";
    EXPECT_EQ((*host)->Policy().RejectionCount((*a)->ServerConnection()->Id()), 0);
}

// A lays a mine and its kart goes; B drives onto the mine later. The mine's owner still decides
// the hit, now without a dealer, and every peer applies it and its debuff once.
TEST_F(WeaponSimNetTest, AsDonutMineOutlivesAsKartAndItsLaterHitOnBWithoutADealerIsApplied) {
    StartMatch();
    if (HasFatalFailure()) return;
    auto* donut = TarnwellKartPhysics::ItemManager::Instance()->GetItem<TarnwellKartPhysics::DonutMinesDispenser>();
    ASSERT_NE(donut, nullptr);
    const std::string debuff = donut->_buffSettings.buffId;
    ASSERT_FALSE(debuff.empty());
    // B waits well away from A's kart.
    ASSERT_TRUE(PlaceBAheadOfA(25.0f));
    const std::uint64_t bId = b->KartOf(PlayerB)->NetworkId;

    GiveA(PowerupType::DonutMinesDispenser);
    Use(*a);
    a->KartOf(PlayerA)->Weapon->Shoot();
    OnLayerOf(*a);
    const std::vector<Marvane::SpawnedProjectile*> mines = OwnedOnA(PowerupType::DonutMinesDispenser);
    ASSERT_EQ(mines.size(), 1u);
    Engine::Ref<Marvane::SpawnedProjectile> mine(mines[0]);
    auto* behaviour = mines[0]->GetComponent<Marvane::NetworkProjectileBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    const Marvane::NetworkId mineId = behaviour->entity()->NetworkId();
    ASSERT_TRUE(Pump([&] { return (*host)->FindEntity(mineId) != nullptr && (*b)->FindEntity(mineId) != nullptr; }, 3.0));
    Pump([] { return false; }, 1.0);  // it settles on the ground

    // A's kart goes, as a switch or a revive into a fresh kart takes it.
    Use(*a);
    const std::uint64_t aId = a->KartOf(PlayerA)->NetworkId;
    a->KartOf(PlayerA)->NetworkEntity->Destroy();
    ASSERT_TRUE(Pump([&] {
        return CopyOn(*host, aId) == nullptr && CopyOn(*a, aId) == nullptr && CopyOn(*b, aId) == nullptr;
    }, 3.0)) << "A's kart gone everywhere";
    Pump([] { return false; }, 2.0);
    ASSERT_TRUE(mine) << "the mine outlives its kart";
    EXPECT_EQ(mine->Caster(), nullptr);
    EXPECT_NE((*host)->FindEntity(mineId), nullptr);
    EXPECT_NE((*b)->FindEntity(mineId), nullptr);

    const std::vector<int> start = HealthsOfKart(bId);
    ASSERT_EQ(start, std::vector<int>(3, start[0]));
    ASSERT_TRUE(DebuffedNowhere(bId, debuff));
    const Engine::Vector3 onMine = mine->transform()->position() + Engine::Vector3(0, 0.4f, 0);
    Place(*b, b->KartOf(PlayerB), onMine);
    ASSERT_TRUE(Pump([&] { return HealthsOfKart(bId)[1] < start[1]; }, 3.0)) << "the mine hit B's copy on A";
    const int hit = start[1] - HealthsOfKart(bId)[1];
    EXPECT_GE(hit, donut->Settings().damage.min);
    EXPECT_LE(hit, donut->Settings().damage.max);
    EXPECT_TRUE(Pump([&] { return HealthsOfKart(bId) == std::vector<int>(3, start[0] - hit) && DebuffedEverywhere(bId, debuff); },
                     3.0))
        << "B " << HealthsOfKart(bId)[0] << " " << HealthsOfKart(bId)[1] << " " << HealthsOfKart(bId)[2] << " from "
        << start[0] << " by " << hit;
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HealthsOfKart(bId), std::vector<int>(3, start[0] - hit)) << "once";
    EXPECT_EQ((*host)->Policy().RejectionCount((*a)->ServerConnection()->Id()), 0);
}

// A fires the ice cannon and drives on. Its beam and trail show on every peer (the host's ribbon
// keeps no points); only A's peer lays freeze areas and deals their damage. B parked in the
// first area is slowed and hurt alike on every peer, and stays slowed for the slow's duration
// after it leaves, then nowhere.
TEST_F(WeaponSimNetTest, AsIceCannonShowsEverywhereHurtsOnlyFromAsPeerAndSlowsBEverywhereForItsDurationAfterLeaving) {
    StartMatch();
    if (HasFatalFailure()) return;
    auto* ice = TarnwellKartPhysics::ItemManager::Instance()->GetItem<Marvane::IceCannon>();
    ASSERT_NE(ice, nullptr);
    const float slowFor = ice->Settings().buffSettings->effectDuration;
    ASSERT_GT(slowFor, 1.0f);
    const std::string slow = Marvane::IceCannonAreaBuff::BUFF_ID;
    // B waits off to the side, out of the beam's way.
    const Engine::Vector3 aStartSpot = a->KartOf(PlayerA)->transform()->position();
    ASSERT_TRUE(Place(*b, b->KartOf(PlayerB), aStartSpot + AsSide() * 30.0f));
    const std::uint64_t bId = b->KartOf(PlayerB)->NetworkId;
    const std::uint64_t aId = a->KartOf(PlayerA)->NetworkId;
    const std::vector<int> start = HealthsOfKart(bId);
    ASSERT_EQ(start, std::vector<int>(3, start[0]));

    KeepAreasOnLayerOfA();
    GiveA(PowerupType::IceCannon);
    Use(*a);
    Kart* shooter = a->KartOf(PlayerA);
    shooter->Weapon->Shoot();
    auto* beam = shooter->Buffs.Get<Marvane::IceCannonBuff>();
    ASSERT_NE(beam, nullptr);
    ASSERT_NE(beam->Trail(), nullptr);
    // The beam's damage sphere looks on the kart layer; A's copies sit on A's own layer here.
    beam->Trail()->damageMask = 1 << aLayer;
    // A's player holds the stick of A's touch controls up, then pulls it into the brake sector.
    const TarnwellKartPhysics::MatchControls controls = TarnwellKartPhysics::MatchControls::Build();
    TarnwellKartPhysics::KartJoystick* stick = MarvaneTest::Finger::ShownStick(*controls.widgetSwitch);
    ASSERT_NE(stick, nullptr);
    MarvaneTest::Finger::Hold(*stick, {0, 1});
    auto trailOn = [&](MatchPeer& peer) -> Marvane::IceCannonTrail* {
        Kart* copy = CopyOn(peer, aId);
        auto* copyBeam = copy != nullptr ? copy->Buffs.Get<Marvane::IceCannonBuff>() : nullptr;
        return copyBeam != nullptr ? copyBeam->Trail() : nullptr;
    };
    ASSERT_TRUE(Pump([&] { return trailOn(*host) != nullptr && trailOn(*b) != nullptr; }, 1.0))
        << "the beam on every copy of A";
    Pump([] { return false; }, 1.0);
    MarvaneTest::Finger::Move(*stick, {0, -1});
    Pump([] { return false; }, 0.3);
    MarvaneTest::Finger::Lift(*stick);

    for (MatchPeer* peer : {host, a, b}) {
        Marvane::IceCannonTrail* trail = trailOn(*peer);
        ASSERT_NE(trail, nullptr) << peer->name;
        auto* ribbon = trail->GetComponentInChildren<Engine::TrailRenderer>(true);
        ASSERT_NE(ribbon, nullptr) << peer->name;
        if (peer == host) {
            EXPECT_FALSE(ribbon->enabled()) << "the match server shows no ribbon";
            EXPECT_EQ(ribbon->positionCount(), 0);
        } else {
            EXPECT_TRUE(ribbon->enabled()) << peer->name;
            EXPECT_GT(ribbon->positionCount(), 1) << peer->name << " shows the trail";
        }
        EXPECT_EQ(trail->CanDamage(), peer == a) << peer->name;
        if (peer != a) {
            EXPECT_TRUE(trail->Areas().empty()) << peer->name << " lays no freeze areas";
        }
    }
    const std::vector<Marvane::IceCannonTriggerArea*> areas = trailOn(*a)->Areas();
    ASSERT_GE(areas.size(), 2u) << "A's peer tiles the path";
    EXPECT_EQ(HealthsOfKart(bId), start) << "B is out of the ice";

    // B into the first area, until A's copy there is slowed and hurt.
    const Engine::Vector3 inArea = areas.front()->transform()->position() + Engine::Vector3(0, 0.5f, 0);
    Engine::Ref<Marvane::IceCannonTriggerArea> first(areas.front());
    Place(*b, b->KartOf(PlayerB), inArea);
    ASSERT_TRUE(Pump([&] { return DebuffedEverywhere(bId, slow) && HealthsOfKart(bId)[1] < start[1]; }, 2.0))
        << "B slowed on every peer and hurt on A";
    Pump([] { return false; }, 0.6);
    ASSERT_TRUE(first) << "the area still lies";

    // Out of every area.
    Place(*b, b->KartOf(PlayerB), aStartSpot + AsSide() * 30.0f);
    const double left = Engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(Pump([&] { return HealthsOfKart(bId)[0] == HealthsOfKart(bId)[1] && HealthsOfKart(bId)[1] == HealthsOfKart(bId)[2]; },
                     2.0))
        << "B's health agrees on every peer: " << HealthsOfKart(bId)[0] << " " << HealthsOfKart(bId)[1] << " "
        << HealthsOfKart(bId)[2];
    const int hurt = start[0] - HealthsOfKart(bId)[0];
    EXPECT_GE(hurt, ice->Settings().configurable.trailDamage.min) << "the trail's ticks";
    Pump([] { return false; }, std::max(0.0, left + slowFor - 0.35 - Engine::Time::RealtimeSinceStartup()));
    EXPECT_TRUE(DebuffedEverywhere(bId, slow)) << "slowed for its duration after leaving";
    Pump([] { return false; }, 0.9);
    EXPECT_TRUE(DebuffedNowhere(bId, slow)) << "and then nowhere";
    EXPECT_EQ(HealthsOfKart(bId), std::vector<int>(3, start[0] - hurt)) << "no tick after leaving";
    EXPECT_EQ(HealthsOfKart(aId)[1], CopyOn(*a, aId)->Health->MaxValue()) << "the shooter is never hurt by its ice";
    EXPECT_EQ((*host)->Policy().RejectionCount((*a)->ServerConnection()->Id()), 0);
}

// A host bot's can fired through its weapon slot at A: A's health and debuff agree on every peer,
// as with a client's can; the match server meanwhile creates no effect and plays no sound.
TEST_F(WeaponSimNetSoundTest, AHostBotsCanFiredThroughItsWeaponHitsAAlikeOnEveryPeerAndTheHostShowsAndPlaysNothing) {
    StartMatch();
    if (HasFatalFailure()) return;
    const auto* soda = TarnwellKartPhysics::ItemManager::Instance()->GetItem<TarnwellKartPhysics::SodaLauncher>();
    ASSERT_NE(soda, nullptr);
    const std::string debuff = soda->_buffSettings.buffId;
    Kart* bot = HostBots().front();
    const std::uint64_t aId = a->KartOf(PlayerA)->NetworkId;
    // A stands 12 m ahead of the bot, B far off.
    Engine::Vector3 forward = bot->rotator->forward();
    forward.y = 0;
    const Engine::Vector3 ahead = bot->transform()->position() + forward.Normalized() * 12.0f;
    ASSERT_TRUE(Place(*b, b->KartOf(PlayerB), ahead + Engine::Vector3(40, 0, 40)));
    ASSERT_TRUE(Place(*a, a->KartOf(PlayerA), ahead));
    Use(*host);
    ASSERT_TRUE(Pump([&] { return (CopyOn(*host, aId)->transform()->position() - ahead).Magnitude() < 0.5f; }, 3.0));
    const std::vector<int> start = HealthsOfKart(aId);
    ASSERT_EQ(start, std::vector<int>(3, start[0]));

    // The host's frames run as the host's own from here: its code is what the checks see.
    Use(*host);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    bot->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(
        TarnwellKartPhysics::ItemManager::Instance()->GetItem(PowerupType::SodaLauncher), 10, true);
    CountEffects();
    Engine::AudioMixer::Clear();
    bot->Weapon->Shoot();
    // The host's can meets the host's copies only.
    OnLayerOf(*host);
    ASSERT_TRUE(Pump([&] { return HealthsOfKart(aId)[0] < start[0]; }, 3.0)) << "the can hit A's copy on the host";
    const int hit = start[0] - HealthsOfKart(aId)[0];
    EXPECT_GE(hit, soda->Settings().damage.min);
    EXPECT_LE(hit, soda->Settings().damage.max);
    EXPECT_TRUE(Pump([&] { return HealthsOfKart(aId) == std::vector<int>(3, start[0] - hit) && DebuffedEverywhere(aId, debuff); },
                     3.0))
        << "A " << HealthsOfKart(aId)[0] << " " << HealthsOfKart(aId)[1] << " " << HealthsOfKart(aId)[2] << " from "
        << start[0] << " by " << hit << "; debuffed on the host " << (CopyOn(*host, aId)->Buffs.GetStatModifier(debuff) != nullptr)
        << ", on A " << (CopyOn(*a, aId)->Buffs.GetStatModifier(debuff) != nullptr) << ", on B "
        << (CopyOn(*b, aId)->Buffs.GetStatModifier(debuff) != nullptr);
    Pump([] { return false; }, 1.0);
    EXPECT_EQ(HealthsOfKart(aId), std::vector<int>(3, start[0] - hit)) << "once";
    EXPECT_EQ(serverEffects, 0) << "the match server creates no effect";
    EXPECT_GT(clientEffects, 0) << "the clients show the hit";
    EXPECT_TRUE(host->sound->LiveSources().empty()) << "the match server plays no sound";
    const auto impact = a->sound->GetAudioClip(Marvane::SoundType::SodaLauncherImpact);
    ASSERT_NE(impact, nullptr);
    EXPECT_TRUE(std::any_of(Engine::AudioMixer::Plays().begin(), Engine::AudioMixer::Plays().end(),
                            [&](const Engine::AudioMixer::Play& play) { return play.clip == impact->name; }))
        << "A hears the hit on its own kart";
}

}  // namespace
}  // namespace MarvaneTest
