/*
 * Sends damage and collision events through the host's in-match sender and checks what a connected
 * client hears. The fixture starts both peers on the simulated network and makes two karts with
 * fixed network ids. A test makes the host's runtime current, sends, and runs frames until the
 * client's listener has the expected number of records, which are then compared in order of
 * arrival. The host's own lists must stay empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "karts/Kart.h"
#include "karts/KartTemplate.h"
#include "match/KartHealth.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/GlobalEventListener.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkManager.h"

namespace {

using Marvane::NetworkId;
using TarnwellKartPhysics::Kart;

// Every damage and collision event a peer hears, as it arrived.
class HitListener : public Marvane::GlobalEventListener {
public:
    // The field order matters: OnEvent and the expected rows of the damage test both fill this by
    // position.
    struct Damage {
        NetworkId target, dealer;
        int damage = 0, projectileType = 0, reason = 0;
        bool air = false, ignoreReduction = false;
    };
    struct Contact {
        int type = 0;
        NetworkId source;
        int magnitude = 0;
    };
    std::vector<Damage> damages;
    std::vector<Contact> contacts;
    bool PersistBetweenStartupAndShutdown() override { return true; }
    void OnEvent(const Marvane::DamageEvent& e) override {
        damages.push_back({e.TargetKartId(), e.DamageDealerId(), e.Damage(), e.ProjectileType(), e.Reason(),
                           e.AirProjectileHit(), e.IgnoreDamageReduction()});
    }
    void OnEvent(const Marvane::CollisionEvent& e) override {
        contacts.push_back({e.Type(), e.Source(), e.RelativeVelocityMagnitude()});
    }
};
using HitPeer = MarvaneTest::PeerOf<HitListener>;

// A host and a client of the match schema; the host's in-match sender sends for two karts of its own.
class NetworkGameplayManagerTest : public MarvaneTest::MatchSimNetFixture {
protected:
    void SetUp() override {
        MatchSimNetFixture::SetUp();
        TarnwellKartPhysics::KartTemplate::Register(engine->Scenes());
        network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
        network->SetEnabled(false);
        // Creates the session objects, the gameplay sender among them, without starting a runtime;
        // the events travel over the host peer's runtime instead.
        network->StartAsServer(false);
        host = std::make_unique<HitPeer>("Host");
        client = std::make_unique<HitPeer>("Client");
        host->Runtime->StartHost(Settings());
        Frame();
        client->Runtime->StartClient(Settings());
        client->Runtime->Connect(HostEndpoint(), std::make_shared<MarvaneTest::TestToken>(0, "Client"));
        // A failure here ends SetUp before the karts exist; GoogleTest then skips the test body,
        // so no test meets the null karts.
        ASSERT_TRUE(RunUntil([&] { return client->Runtime->ServerConnection() != nullptr; }, 5.0));
        rammer = NewKart(NetworkId::Make(1, 7));
        target = NewKart(NetworkId::Make(1, 8));
    }
    // Both peers go while the base fixture's simulated network and engine are still up.
    void TearDown() override {
        client.reset();
        host.reset();
        MatchSimNetFixture::TearDown();
    }
    // The id is written into the kart by hand as its raw value, and the tests look for the same id
    // in the events they receive.
    Kart* NewKart(NetworkId id) {
        Kart* kart = engine->Scenes().Instantiate(TarnwellKartPhysics::KartTemplate::kName)->GetComponent<Kart>();
        kart->NetworkId = id.Value;
        return kart;
    }

    Marvane::NetworkManager* network = nullptr;
    std::unique_ptr<HitPeer> host, client;
    Kart* rammer = nullptr;
    Kart* target = nullptr;
};

TEST_F(NetworkGameplayManagerTest, ADamageEventCarriesTheParametersAndTheKartsEntitiesFieldForField) {
    ASSERT_EQ(Marvane::NetworkGameplayManager::Current(), network->Gameplay());
    using Marvane::DamageParameters;
    using Marvane::DamageReason;
    using Marvane::DamageReasonId;
    struct Case {
        const char* name;
        DamageParameters parameters;
        bool dealer;
        bool withTarget;
        HitListener::Damage expected;
    };
    // The dealer is left unset here and filled in by the send loop. The last two values have no
    // counterpart in the event record; they are set to show that they do not disturb the fields
    // that are sent.
    auto params = [](int amount, DamageReasonId reason, Marvane::PowerupType type, bool air, bool ignore) {
        DamageParameters p(amount, DamageReason(reason));
        p.ProjectyleType = type;
        p.AirProjectileHit = air;
        p.IgnoreDamageReduction = ignore;
        p.IsCriticalHit = true;  // stays here
        p.ReceivedDamage = 5;
        return p;
    };
    const NetworkId t = NetworkId::Make(1, 8), d = NetworkId::Make(1, 7);
    // None travels as -1 and PizzaShield as 2, while the reasons used here are 1, 2 and 3. In the
    // last row a damage of 5000 arrives as 1000, and the missing target arrives as a default id.
    std::vector<Case> cases = {
        {"ram", params(43, DamageReasonId::RamKill, Marvane::PowerupType::None, false, false), true, true,
         {t, d, 43, -1, 1, false, false}},
        {"exploding prop", params(60, DamageReasonId::CollisionWithEnvironment, Marvane::PowerupType::None, false, true),
         false, true, {t, {}, 60, -1, 2, false, true}},
        {"air projectile", params(25, DamageReasonId::WeaponFromAnotherKart, Marvane::PowerupType::PizzaShield, true,
                                  false),
         true, true, {t, d, 25, 2, 3, true, false}},
        {"over the wire's limit", params(5000, DamageReasonId::WeaponFromAnotherKart, Marvane::PowerupType::PizzaShield,
                                         false, true),
         true, false, {{}, d, 1000, 2, 3, false, true}},
    };
    for (Case& c : cases) {
        c.parameters.DamageDealer = c.dealer ? rammer : nullptr;
        // Host and client runtimes live in one process, so the host's is made current before the
        // send to have the event leave from there.
        host->Runtime->MakeCurrent();
        Marvane::NetworkGameplayManager::Current()->SendDamageEvent(c.withTarget ? target : nullptr, c.parameters);
    }
    // The cases are matched by index below, so this relies on the events arriving in the order
    // they were sent.
    ASSERT_TRUE(RunUntil([&] { return client->Listener->damages.size() == cases.size(); }, 2.0));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const auto& got = client->Listener->damages[i];
        const auto& want = cases[i].expected;
        EXPECT_EQ(got.target, want.target);
        EXPECT_EQ(got.dealer, want.dealer);
        EXPECT_EQ(got.damage, want.damage);
        EXPECT_EQ(got.projectileType, want.projectileType);
        EXPECT_EQ(got.reason, want.reason);
        EXPECT_EQ(got.air, want.air);
        EXPECT_EQ(got.ignoreReduction, want.ignoreReduction);
    }
    // Sent to the others: the host hears none of its own.
    EXPECT_TRUE(host->Listener->damages.empty());
}

TEST_F(NetworkGameplayManagerTest, ACollisionEventNamesTheKartItsTypeAndTheRoundedImpact) {
    host->Runtime->MakeCurrent();
    Marvane::NetworkGameplayManager::SendCollisionEvent(*rammer, Marvane::CollisionType::Kart, 31);
    // The impact of 140 is above the limit and arrives as 100, while the 31 sent before it arrives
    // unchanged.
    Marvane::NetworkGameplayManager::SendCollisionEvent(*target, Marvane::CollisionType::Obstacle, 140);
    ASSERT_TRUE(RunUntil([&] { return client->Listener->contacts.size() == 2; }, 2.0));
    EXPECT_EQ(client->Listener->contacts[0].type, 0);
    EXPECT_EQ(client->Listener->contacts[0].source, NetworkId::Make(1, 7));
    EXPECT_EQ(client->Listener->contacts[0].magnitude, 31);
    EXPECT_EQ(client->Listener->contacts[1].type, 1);
    EXPECT_EQ(client->Listener->contacts[1].magnitude, 100);
    EXPECT_TRUE(host->Listener->contacts.empty());
}

TEST_F(NetworkGameplayManagerTest, ThereIsNoSenderOutsideASession) {
    // Finishing the session drops the sender that SetUp brought in with StartAsServer, so code
    // that calls Current() has to expect null between matches.
    network->FinishGameSession();
    EXPECT_EQ(Marvane::NetworkGameplayManager::Current(), nullptr);
}

}  // namespace
