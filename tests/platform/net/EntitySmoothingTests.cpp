/*
 * Runs a host and clients over the simulated network and checks how entities look on peers that do
 * not own them. An owner moves an object or writes a state property, frames are stepped, and the
 * test reads back what the proxy shows: its position, rotation, speed or rigid body velocity.
 * Position is checked both during the change, for lag and steps, and at the end, where the proxy
 * must match the owner. Entities are looked up by network id, so a test first waits until the
 * proxy exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/net/support/EntityTestKit.h"
#include "platform/physics/Rigidbody.h"

using namespace MarvaneTest;
using Engine::Vector3;
using Marvane::NetworkId;

namespace {


class EntitySmoothingTest : public EntityFixture {
protected:
    // Dereferences the result of Find, so the entity must already exist on that peer.
    Vector3 PositionOf(EntityPeer& peer, NetworkId id) { return peer.Find(id)->gameObject()->transform()->localPosition(); }
};

TEST_F(EntitySmoothingTest, ProxiesFollowAndComeToRestOnTheOwnersPoseUnderLossAndJitter) {
    // Set before any peer starts, so joining and spawning run under these conditions too. The
    // third value is the loss, here a tenth of the packets.
    network.SetConditions(Net::LinkConditions{0.03, 0.1, 0.1, 0.0});
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    // Spawned where the movers start, so the test sees no jump at the start.
    Net::NetworkEntity* kart = a->Instantiate("Car", nullptr, {20.0f, 0.0f, 0.0f});
    Net::NetworkEntity* projectile = a->Instantiate("Shot", nullptr, {8.0f, 0.0f, 0.0f});
    auto* kartMover = kart->gameObject()->AddComponent<CircleMover>();
    auto* shotMover = projectile->gameObject()->AddComponent<CircleMover>();
    // The radius equals the spawn x of 8 and is set before RunUntil steps a frame; otherwise the
    // mover's first step would itself be a jump.
    shotMover->radius = 8.0f;
    shotMover->speed = 10.0f;
    NetworkId kartId = kart->NetworkId(), shotId = projectile->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(kartId) && b.Find(shotId) && host.Find(kartId); }, 3.0));

    // While they move, every proxy stays within the distance the owner covers in 0.75 s (a third
    // of the snap distance) and never jumps: no step above four frames' worth of the motion.
    std::map<EntityPeer*, Vector3> last;
    double worst = 0.0;
    float dt = 1.0f / 30.0f;
    for (int frame = 0; frame < 150; ++frame) {
        Frame(dt);
        for (EntityPeer* peer : {&host, &b}) {
            Vector3 shown = PositionOf(*peer, kartId);
            worst = std::max<double>(worst, Vector3::Distance(shown, kart->gameObject()->transform()->localPosition()));
            // The first frame has no earlier position to compare with, so the step check starts at
            // the second.
            if (last.count(peer)) {
                EXPECT_LT(Vector3::Distance(shown, last[peer]), kartMover->speed * dt * 4.0f) << "a step at frame " << frame;
            }
            last[peer] = shown;
        }
    }
    EXPECT_LT(worst, kartMover->speed * 0.75);
    // A proxy shown with no lag at all would mean that nothing moved or nothing was smoothed, and
    // the upper bound would prove nothing.
    EXPECT_GT(worst, 0.0);
    for (EntityPeer* peer : {&host, &b}) {
        EXPECT_EQ(peer->Find(kartId)->Snaps(), 0u);
        EXPECT_EQ(peer->Find(shotId)->Snaps(), 0u);
    }

    kartMover->moving = false;
    shotMover->moving = false;
    Simulate(2.0);
    // At rest on the pose as the wire carries it: within 2 mm and an eighth of a degree.
    for (EntityPeer* peer : {&host, &b}) {
        EXPECT_LT(Vector3::Distance(PositionOf(*peer, kartId), kart->gameObject()->transform()->localPosition()), 0.002f);
        EXPECT_LT(Vector3::Distance(PositionOf(*peer, shotId), projectile->gameObject()->transform()->localPosition()), 0.002f);
        // The dot product is the cosine of half the angle between the rotations, so this limit
        // allows about 0.16 degrees.
        EXPECT_GT(Engine::Quaternion::Dot(peer->Find(shotId)->gameObject()->transform()->localRotation(),
                                          projectile->gameObject()->transform()->localRotation()),
                  0.999999f);
    }
}

TEST_F(EntitySmoothingTest, AJumpPastTheSnapDistanceSnapsAndAShorterOneSlides) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    struct Case {
        const char* name;
        float jump;
        bool snaps;
    };
    // A car snaps past 22.
    for (Case c : {Case{"respawn", 30.0f, true}, Case{"short hop", 20.0f, false}}) {
        SCOPED_TRACE(c.name);
        // A new car for each case, so its snap count starts at zero.
        Net::NetworkEntity* kart = host->Instantiate("Car");
        NetworkId id = kart->NetworkId();
        ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 2.0));
        Simulate(0.5);
        kart->gameObject()->transform()->SetLocalPosition({c.jump, 0.0f, 0.0f});
        bool between = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                float x = PositionOf(client, id).x;
                // Notes whether any frame showed the car on its way: for the hop of 20, an x
                // between 0.5 and 19.5. A snap goes from start to end without such a frame.
                between = between || (x > 0.5f && x < c.jump - 0.5f);
                // Exact equality: the slide must finish on the target, not just approach it.
                return x == c.jump;
            },
            2.0, 1.0f / 60.0f));
        EXPECT_EQ(client.Find(id)->Snaps(), c.snaps ? 1u : 0u);
        EXPECT_EQ(between, !c.snaps);
    }
}

TEST_F(EntitySmoothingTest, ASmoothedSpeedIsInterpolatedAndNeverJumps) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* kart = host->Instantiate("Car");
    NetworkId id = kart->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 2.0));
    Simulate(0.5);
    kart->GetState<CarState>()->SetSpeed(40.0f);
    auto* remote = client.Find(id)->GetState<CarState>();
    bool between = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            float v = remote->Speed();
            // Remembers a value seen strictly between the ends, since the final 40 alone would not
            // tell interpolation from a jump.
            between = between || (v > 1.0f && v < 39.0f);
            return v == 40.0f;
        },
        2.0, 1.0f / 60.0f));
    EXPECT_TRUE(between) << "a speed change of 40 jumped although its snap distance is 10";
}

TEST_F(EntitySmoothingTest, AProxysBodyIsTeleportedAndCarriesTheReplicatedVelocity) {
    // Cars with bodies that gravity leaves alone, so only the runtime moves the proxy's.
    engine->Scenes().RegisterTemplate("Car", [](Engine::GameObject& root) {
        root.AddComponent<EntityProbe>();
        root.AddComponent<Engine::Rigidbody>()->SetUseGravity(false);
    });
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* kart = client->Instantiate("Car");
    auto* mover = kart->gameObject()->AddComponent<CircleMover>();
    NetworkId id = kart->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return host.Find(id) != nullptr; }, 2.0));
    Simulate(2.0);
    auto* body = host.Find(id)->gameObject()->GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Moving along the circle at the mover's speed, tangent to it.
    Vector3 velocity = body->velocity();
    EXPECT_NEAR(velocity.Magnitude(), mover->speed, 0.5f);
    Vector3 shown = PositionOf(host, id);
    // The circle is centred on the origin, so the position is also the radius direction. A tangent
    // velocity gives a dot product near 0; 0.15 allows about 8.6 degrees.
    EXPECT_NEAR(Vector3::Dot(velocity.Normalized(), Vector3{shown.x, 0.0f, shown.z}.Normalized()), 0.0f, 0.15f);
    EXPECT_LT(Vector3::Distance(shown, kart->gameObject()->transform()->localPosition()), mover->speed * 0.5f);

    mover->moving = false;
    Simulate(1.5);
    // Exactly zero, because any leftover velocity would let the body drift off the resting pose.
    EXPECT_EQ(body->velocity().Magnitude(), 0.0f);
    EXPECT_LT(Vector3::Distance(body->position(), kart->gameObject()->transform()->position()), 0.002f);
}

}  // namespace
