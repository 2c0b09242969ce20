/*
 * Runs a host and a client in one process over a simulated network and checks that the owner of a
 * spawned object decides its state while the copy on the other peer follows. The fixture registers
 * the templates, starts the host and its scene, then connects the client and reports its scene
 * loaded. The tests spawn an entity on one peer, find its copy on the other by network id, and
 * step simulated time between checks. Pickups are tested for readiness, set-up time and expiry,
 * the projectile and the train for movement.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/ItemGiver.h"
#include "combat/SpawnedProjectile.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/MatchSimNetFixture.h"
#include "netsession/NetworkPowerupBehaviour.h"
#include "netsession/NetworkProjectileBehaviour.h"
#include "netsession/NetworkTransformBehaviour.h"
#include "netsession/PowerupProtocolToken.h"
#include "netsession/ProjectileProtocolToken.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/net/NetworkEntity.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Engine::Vector3;
using Marvane::ItemGiver;
using Marvane::SpawnableEntityIds::Names;
namespace Ids = Marvane::SpawnableEntityIds;

using WorldPeer = PeerOf<MatchRecordingListener>;

// A host and one client on the simulated network, with the templates of a pickup, a projectile and
// the train as the bare objects their behaviours bind; the application root hosts the pickups'
// timers.
class WorldEntityBehavioursTest : public MatchSimNetFixture {
protected:
    static constexpr const char* Scene = "Gameplay";
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        MatchSimNetFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        auto& scenes = engine->Scenes();
        // Both peers build their objects from this one set of templates, so an id gives the same
        // components on each side. The giver is added first and is there when the network
        // behaviour joins it.
        scenes.RegisterTemplate(std::string(Names[Ids::SodaLauncherGiver]), [](Engine::GameObject& root) {
            root.AddComponent<ItemGiver>()->powerupType = Marvane::PowerupType::SodaLauncher;
            root.AddComponent<Marvane::NetworkPowerupBehaviour>();
        });
        scenes.RegisterTemplate(std::string(Names[Ids::SodaLauncherProjectile]), [](Engine::GameObject& root) {
            root.AddComponent<Marvane::SpawnedProjectile>()->powerupType = Marvane::PowerupType::SodaLauncher;
            root.AddComponent<Marvane::NetworkProjectileBehaviour>();
        });
        scenes.RegisterTemplate(std::string(Names[Ids::Train]),
                                [](Engine::GameObject& root) { root.AddComponent<Marvane::NetworkTransformBehaviour>(); });

        host = std::make_unique<WorldPeer>("Host");
        // Each peer has its own token registry, and both are filled the same way before the peer
        // starts, since a token is written by one side and read by the other.
        Marvane::MatchSessionProperties::RegisterTokens((*host)->Tokens());
        (*host)->StartHost(Settings());
        Frame(kStep);
        (*host)->SceneLoaded(Scene);
        client = std::make_unique<WorldPeer>("Client");
        Marvane::MatchSessionProperties::RegisterTokens((*client)->Tokens());
        (*client)->StartClient(Settings());
        Frame(kStep);
        (*client)->Connect(HostEndpoint(), std::make_shared<TestToken>(0, "Client"));
        // If the connection fails, this fatal failure skips the test body, but TearDown still
        // runs; both peers exist by now, so its calls are valid.
        ASSERT_TRUE(RunUntil([&] { return (*client)->ServerConnection() != nullptr; }, 5.0));
        (*client)->SceneLoaded(Scene);
        Frame(kStep);
    }
    void TearDown() override {
        (*client)->Shutdown();
        (*host)->Shutdown();
        // One frame passes after both shutdowns while the peer objects still exist; they are
        // destroyed only then, and before the base fixture ends.
        Frame(kStep);
        client.reset();
        host.reset();
        MatchSimNetFixture::TearDown();
    }

    // The host's pickup and the client's copy of it, once it arrived.
    struct Pickup {
        ItemGiver* onHost = nullptr;
        ItemGiver* onClient = nullptr;
    };
    // Spawns on the host, which thereby owns the pickup. If the spawn fails or no copy arrives
    // within 2 seconds, a failure is recorded and the missing pointers stay null, so callers check
    // onClient before using it. The pointers are plain and must not be used after a giver is
    // destroyed.
    Pickup SpawnPickup(std::shared_ptr<Net::IProtocolToken> token = nullptr) {
        (*host)->MakeCurrent();
        Net::NetworkEntity* entity = (*host)->Instantiate(Ids::SodaLauncherGiver, std::move(token));
        Pickup p;
        if (entity == nullptr) {
            ADD_FAILURE() << "no pickup entity";
            return p;
        }
        p.onHost = entity->gameObject()->GetComponent<ItemGiver>();
        const Marvane::NetworkId id = entity->NetworkId();
        // The result is not needed: the lookup on the next line tells whether the copy arrived.
        RunUntil([&] { return (*client)->FindEntity(id) != nullptr; }, 2.0, kStep);
        if (Net::NetworkEntity* copy = (*client)->FindEntity(id)) p.onClient = copy->gameObject()->GetComponent<ItemGiver>();
        EXPECT_NE(p.onClient, nullptr) << "the copy arrived";
        return p;
    }
    static std::shared_ptr<Marvane::PowerupProtocolToken> Dropped(float lifetime, bool droppedOnDeath = true) {
        auto token = std::make_shared<Marvane::PowerupProtocolToken>();
        token->droppedOnDeath = droppedOnDeath;
        token->lifetime = lifetime;
        return token;
    }
    // The condition is never true, so the whole time is run: Wait(0.7) is about 35 frames of 0.02
    // seconds.
    void Wait(double seconds) { RunUntil([] { return false; }, seconds, kStep); }

    std::unique_ptr<WorldPeer> host;
    std::unique_ptr<WorldPeer> client;
};

TEST_F(WorldEntityBehavioursTest, APickupIsSetUpByItsOwnerAndItsCopyFollowsTheReplicatedReadiness) {
    Pickup p = SpawnPickup();
    ASSERT_NE(p.onClient, nullptr);
    auto* behaviour = p.onHost->GetComponent<Marvane::NetworkPowerupBehaviour>();
    EXPECT_FLOAT_EQ(behaviour->SetupTime(), 1.0f) << "the match's pickup set-up time";
    EXPECT_FALSE(p.onHost->CanBeGiven());
    EXPECT_FALSE(p.onClient->CanBeGiven()) << "the owner's state, taken at attach";
    EXPECT_LT(p.onHost->CountdownLeft(), 0.0f) << "an ordinary pickup never expires";

    // SpawnPickup has already used a little of the 1 second set-up while waiting for the copy, so
    // 0.7 leaves a margin before readiness.
    Wait(0.7);
    EXPECT_FALSE(p.onHost->CanBeGiven());
    EXPECT_FALSE(p.onClient->CanBeGiven());
    ASSERT_TRUE(RunUntil([&] { return p.onClient->CanBeGiven(); }, 1.0, kStep));
    EXPECT_TRUE(p.onHost->CanBeGiven());

    // A copy's own readiness changes reach nobody; the owner's do.
    p.onClient->SetReadyState(false);
    // Time enough for a change to reach the host if the copy sent one.
    Wait(0.3);
    EXPECT_TRUE(p.onHost->CanBeGiven());
    EXPECT_FALSE(p.onClient->CanBeGiven());
    // Restarting the set-up takes the owner from ready to not ready and back after 0.5 seconds.
    // The copy was set to not ready by hand above, and it is these changes on the owner that make
    // it ready again.
    p.onHost->StartSetupSequence(0.5f);
    EXPECT_FALSE(p.onHost->CanBeGiven());
    ASSERT_TRUE(RunUntil([&] { return p.onClient->CanBeGiven(); }, 1.5, kStep)) << "the owner's set-up ended";

    // The owner's value cancels a set-up pending on the copy.
    p.onClient->StartSetupSequence(0.6f);
    p.onHost->SetReadyState(false);
    // The wait is longer than the copy's own 0.6 second set-up. Were that still pending, the copy
    // would turn ready at 0.6 and fail the check at 0.8.
    Wait(0.8);
    EXPECT_FALSE(p.onClient->CanBeGiven()) << "its own set-up no longer ends it";
    p.onHost->SetReadyState(true);
    ASSERT_TRUE(RunUntil([&] { return p.onClient->CanBeGiven(); }, 1.0, kStep));
}

TEST_F(WorldEntityBehavioursTest, AWeaponDroppedOnDeathTakesLongerToSetUpAndExpiresEverywhere) {
    struct Case {
        const char* name;
        std::shared_ptr<Marvane::PowerupProtocolToken> token;
        float setup;
        bool expires;
    };
    // The long set-up and the expiry need both conditions: dropped on death and a lifetime above
    // zero. With either one missing, the pickup gets the ordinary 1 second and stays.
    const Case cases[] = {
        {"dropped with a lifetime", Dropped(10.0f), 3.0f, true},
        {"dropped without a lifetime", Dropped(0.0f), 1.0f, false},
        {"not dropped on death", Dropped(10.0f, false), 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pickup p = SpawnPickup(c.token);
        ASSERT_NE(p.onClient, nullptr);
        EXPECT_FLOAT_EQ(p.onHost->GetComponent<Marvane::NetworkPowerupBehaviour>()->SetupTime(), c.setup);
        EXPECT_FLOAT_EQ(p.onClient->GetComponent<Marvane::NetworkPowerupBehaviour>()->SetupTime(), c.setup);
        EXPECT_EQ(p.onHost->CountdownLeft() > 0.0f, c.expires);
        EXPECT_EQ(p.onClient->CountdownLeft() > 0.0f, c.expires);
        // The two waits bracket the end of the set-up: for 3 seconds they check at about 2.8 and
        // 3.2, for 1 second at about 0.8 and 1.2. The copy has to arrive in under 0.2 seconds, as
        // that time counts too.
        Wait(c.setup - 0.2);
        EXPECT_FALSE(p.onHost->CanBeGiven());
        Wait(0.4);
        EXPECT_TRUE(p.onHost->CanBeGiven());
        // Pickups that do not expire stay in the session; the next case is not confused by them,
        // as it finds its own by network id.
        if (!c.expires) continue;
        // The owner destroys its giver once the shrink ends; the copies go with its entity.
        Engine::Ref<ItemGiver> onHost(p.onHost), onClient(p.onClient);
        // With a set-up of 3 this waits 6.7 seconds, on top of the 3.2 already spent: about 9.9,
        // just inside the lifetime of 10. The next wait goes to about 10.7, past the end of the
        // shrink.
        Wait(10.0 - c.setup - 0.3);
        ASSERT_NE(onHost.Get(), nullptr);
        EXPECT_TRUE(onHost->gameObject()->activeSelf());
        Wait(0.8);
        EXPECT_EQ(onHost.Get(), nullptr) << "shrunk away and destroyed by its owner";
        EXPECT_TRUE(RunUntil([&] { return onClient.Get() == nullptr; }, 1.0, kStep)) << "gone with the owner's entity";
    }
}

// Ownership follows the peer that instantiates, not the host role, so the test goes both ways: the
// client fires the projectile and the host follows, then the host moves the train and the client
// follows.
TEST_F(WorldEntityBehavioursTest, OnlyThePeerThatFiredAProjectileMovesItAndEveryCopyFollowsItsTransform) {
    (*client)->MakeCurrent();
    auto token = std::make_shared<Marvane::ProjectileProtocolToken>();
    // The value only has to arrive unchanged on the host.
    token->casterNetworkId = 42;
    Net::NetworkEntity* fired = (*client)->Instantiate(Ids::SodaLauncherProjectile, token);
    ASSERT_NE(fired, nullptr);
    auto* mine = fired->gameObject()->GetComponent<Marvane::SpawnedProjectile>();
    EXPECT_TRUE(mine->IsOwner);
    const Marvane::NetworkId id = fired->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return (*host)->FindEntity(id) != nullptr; }, 2.0, kStep));
    auto* copy = (*host)->FindEntity(id)->gameObject()->GetComponent<Marvane::SpawnedProjectile>();
    EXPECT_FALSE(copy->IsOwner);
    // The cast gives null both for a missing token and for one of another type, so the assertion
    // after it covers the two cases.
    auto* received = dynamic_cast<const Marvane::ProjectileProtocolToken*>((*host)->FindEntity(id)->AttachToken().get());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->casterNetworkId, 42u);

    fired->gameObject()->transform()->SetPosition(Vector3(5, 1, 7));
    // The copy is polled until it is within 0.05 units, as the new position needs some frames to
    // cross the network.
    ASSERT_TRUE(RunUntil(
        [&] { return Engine::Vector3::Distance(copy->transform()->position(), Vector3(5, 1, 7)) < 0.05f; }, 2.0, kStep));

    (*host)->MakeCurrent();
    Net::NetworkEntity* train = (*host)->Instantiate(Ids::Train);
    ASSERT_NE(train, nullptr);
    train->gameObject()->transform()->SetPosition(Vector3(-20, 0, 3));
    const Marvane::NetworkId trainId = train->NetworkId();
    ASSERT_TRUE(RunUntil(
        [&] {
            // The train is looked up anew on each poll because its copy may not have arrived yet;
            // the null check comes first and keeps the distance from being read too early.
            Net::NetworkEntity* seen = (*client)->FindEntity(trainId);
            return seen != nullptr &&
                   Engine::Vector3::Distance(seen->gameObject()->transform()->position(), Vector3(-20, 0, 3)) < 0.05f;
        },
        3.0, kStep));
}

}  // namespace
}  // namespace MarvaneTest
