#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/BoosterCatalogue.h"
#include "combat/IceCannonCatalogue.h"
#include "combat/ItemCaster.h"
#include "combat/ItemManager.h"
#include "combat/KartWeapon.h"
#include "combat/SodaLauncher.h"
#include "combat/SpawnedProjectile.h"
#include "platform/engine/Scene.h"
#include "combat/StatModifierBuff.h"
#include "combat/WeaponCatalogue.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/net/SimulatedNetwork.h"
#include "platform/physics/Rigidbody.h"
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
        Marvane::WeaponCatalogue::RegisterTemplates(engine->Scenes());
        Marvane::BoosterCatalogue::RegisterTemplates(engine->Scenes());
        Marvane::IceCannonCatalogue::RegisterTemplates(engine->Scenes());
        host = &StartDedicatedHost({"p1", "p2"});
        host->mode = Marvane::MultiplayerModeId::BackendMatchmakingServer;
        Use(*host);
        Engine::GameObject* catalogue = MakeObject("ItemManager");
        catalogue->SetActive(false);
        Marvane::WeaponCatalogue::Build(*catalogue);
        Marvane::BoosterCatalogue::Build(*catalogue);
        Marvane::IceCannonCatalogue::Build(*catalogue);
        catalogue->AddComponent<TarnwellKartPhysics::ItemManager>();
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
        const int layer = peer.KartOf(PlayerA)->gameObject()->layer();
        for (Engine::GameObject* root : engine->Scenes().GetActiveScene()->GetRootGameObjects())
            if (root->GetComponent<Marvane::SpawnedProjectile>() != nullptr && root->layer() == 0) PutOnLayer(*root, layer);
    }
    void GiveA(PowerupType type) {
        Use(*a);
        auto* item = TarnwellKartPhysics::ItemManager::Instance()->GetItem(type);
        ASSERT_NE(item, nullptr);
        a->KartOf(PlayerA)->GetComponent<TarnwellKartPhysics::ItemCaster>()->GiveItem(item, 10, true);
    }

    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    Net::NetworkRuntime idle;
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

}  // namespace
}  // namespace MarvaneTest
