/*
 * Runs a match with a dedicated host and two clients to check that the train moves on the host
 * alone, that clients follow it, and that each peer agrees on the harm it does. StartMatch
 * registers the train's template, sets up the track on the host, joins the clients and waits until
 * both have their copy, so each test must call it first and stop if it failed. Contacts are not
 * left to physics: Hit hands a made-up collision to one peer's train, which lets a test choose who
 * saw it. Pump then advances the match until a condition holds or its time is up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/TrainMovement.h"
#include "combat/TrainSetup.h"
#include "karts/Kart.h"
#include "match/KartHealth.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/nav/DynamicGridObstacle.h"
#include "platform/net/NetworkEntity.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::TrainMovement;
using TarnwellKartPhysics::Kart;
namespace Ids = Marvane::SpawnableEntityIds;

// A dedicated host and clients A (player 0) and B (player 1) in a full match of bots. The host's
// train setup lays a straight track of 100 m far off the map's east side (at least 250 m from
// every spawn), and the train runs 8 s and stops 5 s.
class TrainNetTest : public MatchFixture {
protected:
    static constexpr int PlayerA = 0;
    static constexpr int PlayerB = 1;
    // These go into the train's template and also into the expected times. One way is 8 s of
    // running and 5 s of standing, so a full cycle takes 26 s.
    static constexpr float Run = 8.0f;
    static constexpr float Stop = 5.0f;

    void StartMatch() {
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
        // The template is registered under the spawnable's own name before a peer starts, since
        // the host and both clients build their train from it.
        engine->Scenes().RegisterTemplate(std::string(Ids::Names[Ids::Train]), [](Engine::GameObject& root) {
            auto* body = root.AddComponent<Engine::Rigidbody>();
            body->SetKinematic(true);
            body->SetUseGravity(false);
            root.AddComponent<Engine::BoxCollider>()->SetSize({4, 4.5f, 24});
            root.AddComponent<Nav::DynamicGridObstacle>();
            auto* train = root.AddComponent<TrainMovement>();
            train->_duration = Run;
            train->_repeatDelay = Stop;
            Engine::GameObject* front = Engine::GameObject::Create("FrontSteam", root.transform());
            Engine::GameObject* rear = Engine::GameObject::Create("RearSteam", root.transform());
            train->_frontSteam = Engine::Ref<Engine::ParticleSystem>(front->AddComponent<Engine::ParticleSystem>());
            train->_rearSteam = Engine::Ref<Engine::ParticleSystem>(rear->AddComponent<Engine::ParticleSystem>());
        });
        host = &StartDedicatedHost({"p1", "p2"});
        // The host is made the current peer, so the setup and its two points belong to the host.
        // Clients get no setup and must receive the train over the network.
        Use(*host);
        Engine::GameObject* object = MakeObject("TrainSetup");
        Engine::GameObject* start = MakeObject("StartPoint", object->transform());
        start->transform()->SetPosition(Start);
        Engine::GameObject* target = MakeObject("TargetPoint", object->transform());
        target->transform()->SetPosition(Target);
        // The setup is added while its object is inactive, so that it wakes with both points
        // already assigned.
        object->SetActive(false);
        setup = object->AddComponent<Marvane::TrainSetup>();
        setup->startPoint = Engine::Ref<Engine::Transform>(start->transform());
        setup->targetPoint = Engine::Ref<Engine::Transform>(target->transform());
        object->SetActive(true);
        a = &JoinClient("p1", Roster(18));
        b = &JoinClient("p2", Roster(18, 7));
        ASSERT_TRUE(RunUntilSpawned());
        ASSERT_TRUE(Pump([&] { return a->gameplay.RoundStarted() && b->gameplay.RoundStarted(); }, 5.0));
        ASSERT_TRUE(Pump([&] { return TrainOn(*a) != nullptr && TrainOn(*b) != nullptr; }, 3.0)) << "the train on both peers";
    }
    // The host's train comes from its setup, and a client's copy is looked up by the same network
    // id. The result is null until the train has spawned on that peer, which StartMatch polls for.
    // Once StartMatch has succeeded, the tests use it without a further check.
    TrainMovement* TrainOn(MatchPeer& peer) const {
        TrainMovement* own = setup->Train();
        if (own == nullptr || own->entity() == nullptr) return nullptr;
        if (&peer == host) return own;
        Net::NetworkEntity* copy = peer->FindEntity(own->entity()->NetworkId());
        return copy != nullptr && copy->gameObject() != nullptr ? copy->gameObject()->GetComponent<TrainMovement>() : nullptr;
    }
    std::vector<MatchPeer*> Peers() const { return {host, a, b}; }
    // The order is host, client A, client B, so for player A index 1 is the owner's own view of
    // its health.
    std::vector<int> HealthsOf(int player) const {
        std::vector<int> healths;
        for (MatchPeer* peer : Peers()) healths.push_back(peer->KartOf(player)->Health->CurrentValue());
        return healths;
    }
    // Waits up to 8 s until each kart has its default status on each of the three peers. One peer
    // that lags behind is enough to keep waiting, as a hit there could otherwise turn out
    // differently from the others. Empty references are skipped.
    bool Unprotected() {
        return Pump([&] {
            for (MatchPeer* peer : Peers())
                for (const auto& ref : peer->karts.Karts())
                    if (ref && !ref->VehicleStatus.IsDefault()) return false;
            return true;
        }, 8.0);
    }
    // The physics of `peer` reports the kart of `player` against its train, touching it 2 m in
    // front of the body's centre and 1 m below it. The fixture keeps each client's karts on a
    // layer of their own; the train sees them on the kart layer, as each peer's own physics would.
    void Hit(MatchPeer& peer, int player) {
        // The given peer becomes current first, so the kart, the train and the effects of the
        // contact all belong to it. It stays current after the call.
        Use(peer);
        Kart* kart = peer.KartOf(player);
        TrainMovement* train = TrainOn(peer);
        ASSERT_NE(kart, nullptr);
        ASSERT_NE(train, nullptr);
        Engine::GameObject* go = kart->gameObject();
        const int layer = go->layer();
        go->SetLayer(Engine::LayerMask::Kart);
        Engine::Collision collision;
        collision.gameObject = go;
        collision.transform = go->transform();
        collision.rigidbody = kart->rb.Get();
        collision.collider = kart->GetComponentInChildren<Engine::Collider>();
        const Engine::Vector3 c = kart->rb->position();
        // The point is given in world space relative to the body's centre, because the direction
        // of the knock-back is derived from that offset.
        collision.contacts.push_back({c + Engine::Vector3(0, -1, 2), Engine::Vector3(0, 0, -1)});
        train->OnCollisionEnter(collision);
        // The layer is put back at once, as the fixture relies on it to keep the peers' karts
        // apart.
        go->SetLayer(layer);
    }

    const Engine::Vector3 Start{450, 1, -50};
    const Engine::Vector3 Target{450, 1, 50};
    MatchPeer* host = nullptr;
    MatchPeer* a = nullptr;
    MatchPeer* b = nullptr;
    Marvane::TrainSetup* setup = nullptr;
};

TEST_F(TrainNetTest, TheHostSpawnsItAtRoundStartAndBothPeersFollowItsTransform) {
    StartMatch();
    if (HasFatalFailure()) return;
    TrainMovement* own = TrainOn(*host);
    EXPECT_TRUE(own->IsMoving());
    EXPECT_EQ(own->TargetPoint(), setup->targetPoint.Get());
    EXPECT_EQ(own->entity()->gameObject()->transform()->rotation(), setup->transform()->rotation());
    // A condition that never holds makes Pump run its full time. At 100 m in 8 s the train covers
    // 12.5 m a second, so after these 2 s it is at least 25 m along, well past the 10 m asked for
    // below.
    Pump([] { return false; }, 2.0);
    const Engine::Vector3 at = own->transform()->position();
    EXPECT_GT(at.z, Start.z + 10) << "under way";
    for (MatchPeer* peer : {a, b}) {
        EXPECT_FALSE(TrainOn(*peer)->IsMoving()) << peer->name << ": no run of its own";
        // A client's copy may trail by 1.5 m, which is about 0.12 s of travel at 12.5 m a second.
        EXPECT_LT((TrainOn(*peer)->transform()->position() - at).Magnitude(), 1.5f) << peer->name;
    }
}

// A run is eased by a linear curve here: the train passes the middle at half the run.
TEST_F(TrainNetTest, ABackAndForthCycleLastsTwiceRunAndStopAndStopFreezesItWhereItIs) {
    StartMatch();
    if (HasFatalFailure()) return;
    TrainMovement* train = TrainOn(*host);
    Use(*host);
    std::vector<double> runStarts;
    bool moving = train->IsMoving();
    // Subtracting the time already spent in the run gives the moment it began, however late the
    // test looks. The later starts are found the same way, so the frame on which a change is
    // noticed does not distort the cycle.
    const double first = Engine::Time::TimeSinceLevelLoad() - train->CurrentTime();
    runStarts.push_back(first);
    Engine::ParticleSystem* front = train->_frontSteam.Get();
    Engine::ParticleSystem* rear = train->_rearSteam.Get();
    EXPECT_TRUE(front->isEmitting() && !rear->isEmitting()) << "the first run's front steam";
    bool stoppedOnArrival = false, swapped = false;
    // The variable moving holds the state from the previous check, so a difference marks an
    // arrival or a departure. The steam on arrival is recorded at each stop, and the steam on
    // departure only for the second run, the first one back. The third start completes the cycle
    // and ends the wait, with 4 s to spare over the expected 26 s.
    Pump([&] {
        if (!train->IsMoving() && moving) stoppedOnArrival = !front->isEmitting() && !rear->isEmitting();
        if (train->IsMoving() && !moving) {
            runStarts.push_back(Engine::Time::TimeSinceLevelLoad() - train->CurrentTime());
            if (runStarts.size() == 2u) swapped = rear->isEmitting() && !front->isEmitting();
        }
        moving = train->IsMoving();
        return runStarts.size() >= 3;
    }, 30.0);
    EXPECT_TRUE(stoppedOnArrival) << "the front steam stops at the end";
    EXPECT_TRUE(swapped) << "the way back leads with the other steam";
    ASSERT_EQ(runStarts.size(), 3u);
    const double cycle = runStarts[2] - runStarts[0];
    EXPECT_GE(cycle, 2 * (Run + Stop) - 0.001);
    EXPECT_LE(cycle, 2 * (Run + Stop) + 0.2) << "frame rounding only";
    EXPECT_LT((train->transform()->position() - Start).Magnitude(), 1.0f) << "back at the start";

    // Three seconds into the run the train is about 37 m from the start. It has to be under way
    // here, since a train at a station would stand still without the stop flag.
    Pump([] { return false; }, 3.0);
    train->stop = true;
    const Engine::Vector3 held = train->transform()->position();
    const float time = train->CurrentTime();
    Pump([] { return false; }, 2.0);
    EXPECT_EQ(train->transform()->position(), held);
    EXPECT_EQ(train->CurrentTime(), time);
    // A held train still counts as moving: the flag suspends the run and does not end it.
    EXPECT_TRUE(train->IsMoving());
    train->stop = false;
    Pump([] { return false; }, 0.1);
    EXPECT_GT(train->CurrentTime(), time);
    // If the 2 s on hold had counted, the time would have jumped by more than 2 s and the train by
    // some 25 m. Instead only about 0.1 s is added, or 1.25 m.
    EXPECT_LT(train->CurrentTime(), time + 0.2f) << "resumed from the same point of the curve";
    EXPECT_LT((train->transform()->position() - held).Magnitude(), 2.0f);
}

TEST_F(TrainNetTest, APinnedKartTakesTheTrainsDamageAtMostOnceASecondIsKnockedBackAndHealthAgrees) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Unprotected());
    const std::vector<int> start = HealthsOf(PlayerA);
    // All three views must agree before the first hit, or a later difference could not be blamed
    // on the train. More than 50 health lets the kart survive the first hit.
    ASSERT_EQ(start, std::vector<int>(3, start[0]));
    ASSERT_GT(start[0], 50);

    // Pinned: every peer's physics reports the contact every 0.3 s; the first damages, the next
    // three fall inside the second, the one 1.5 s after the first damages again.
    std::vector<int> damages;
    int last = start[1];
    for (int contact = 0; contact < 5; ++contact) {
        // Each peer handles the contact for itself, and the owner's health is read straight after,
        // before time moves on. The damage must therefore be applied within the call.
        for (MatchPeer* peer : Peers()) Hit(*peer, PlayerA);
        if (HasFatalFailure()) return;
        const int now = a->KartOf(PlayerA)->Health->CurrentValue();
        damages.push_back(last - now);
        last = now;
        EXPECT_TRUE(a->KartOf(PlayerA)->ignoreParking);
        // The contacts come at 0, 0.3, 0.6, 0.9 and 1.5 s: the longer wait follows the fourth,
        // when four damages have been noted.
        Pump([] { return false; }, damages.size() == 4u ? 0.6 : 0.3);
    }
    // The last value allows for a kart with less than 100 health. Starting from 80, the first hit
    // takes 50 and the last takes the remaining 30.
    EXPECT_EQ(damages, (std::vector<int>{50, 0, 0, 0, std::min(50, start[0] - 50)}));
    EXPECT_TRUE(Pump([&] { return HealthsOf(PlayerA) == std::vector<int>(3, std::max(0, start[0] - 100)); }, 2.0))
        << HealthsOf(PlayerA)[0] << " " << HealthsOf(PlayerA)[1] << " " << HealthsOf(PlayerA)[2];
}

TEST_F(TrainNetTest, TheKnockBackFollowsTheContactAndAHitOnlyTheHostSawFollowsTheOwnersHealth) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Unprotected());
    Use(*a);
    Kart* own = a->KartOf(PlayerA);
    // The kart starts out heading towards the contact, so the knock-back has to turn it round and
    // not merely add to its speed.
    own->rb->SetVelocity({3, 0, 3});
    Hit(*a, PlayerA);
    // One step lets the physics apply the push before the velocity is read.
    Frame(kStep);
    // Contact 2 m ahead and 1 m below: away along -z, down by 0.7 of the drop.
    const Engine::Vector3 expected = Engine::Vector3(0, -0.7f, -2).Normalized();
    const Engine::Vector3 velocity = own->rb->velocity();
    EXPECT_GT(Engine::Vector3::Dot(velocity.Normalized(), expected), 0.8f) << velocity.x << " " << velocity.y << " " << velocity.z;
    EXPECT_NEAR(velocity.Magnitude(), 20.0f, 4.0f);
    ASSERT_TRUE(Pump([&] { return HealthsOf(PlayerA) == std::vector<int>(3, HealthsOf(PlayerA)[1]); }, 2.0));

    // A hit only the host saw: its copy falls alone, the owner's next word brings it back in line.
    Pump([] { return false; }, 1.2);
    const int before = HealthsOf(PlayerA)[1];
    Hit(*host, PlayerA);
    EXPECT_EQ(HealthsOf(PlayerA), (std::vector<int>{before - 50, before, before}));
    Pump([] { return false; }, 1.2);
    // Only the clients see this contact. The owner drops to 50 below the earlier value, which the
    // host had already reached alone. All three must settle there, so the host's own hit is not
    // counted a second time.
    for (MatchPeer* peer : {a, b}) Hit(*peer, PlayerA);
    EXPECT_TRUE(Pump([&] { return HealthsOf(PlayerA) == std::vector<int>(3, before - 50); }, 2.0))
        << HealthsOf(PlayerA)[0] << " " << HealthsOf(PlayerA)[1] << " " << HealthsOf(PlayerA)[2];
}

// The host's own bot, whose body the host moves, without its match player.
TEST_F(TrainNetTest, AKartWithoutAPlayerIsKnockedBackAndNotDamaged) {
    StartMatch();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Unprotected());
    Use(*host);
    Kart* bot = nullptr;
    for (const auto& ref : host->karts.Karts())
        if (ref && ref->IsBot) bot = ref.Get();
    ASSERT_NE(bot, nullptr);
    const int health = bot->Health->CurrentValue();
    // The player is taken away only for the contact and restored straight after, so the frame that
    // follows and the end of the match find the bot complete.
    Marvane::MatchPlayerBehaviour* player = bot->Player;
    bot->Player = nullptr;
    // Starting from rest, a speed above 10 after the contact can only come from the knock-back.
    bot->rb->SetVelocity({});
    const int layer = bot->gameObject()->layer();
    Engine::Collision collision;
    collision.gameObject = bot->gameObject();
    collision.rigidbody = bot->rb.Get();
    collision.contacts.push_back({bot->rb->position() + Engine::Vector3(0, 0, 2), Engine::Vector3(0, 0, -1)});
    bot->gameObject()->SetLayer(Engine::LayerMask::Kart);
    TrainOn(*host)->OnCollisionEnter(collision);
    bot->gameObject()->SetLayer(layer);
    bot->Player = player;
    EXPECT_EQ(bot->Health->CurrentValue(), health);
    EXPECT_TRUE(bot->ignoreParking);
    Frame(kStep);
    EXPECT_GT(bot->rb->velocity().Magnitude(), 10.0f) << "knocked back";
}

TEST_F(TrainNetTest, TheObstacleUpdatesSwitchOnAtTheNextTestOnceAKartIsWithin200MAndOffBeyond) {
    StartMatch();
    if (HasFatalFailure()) return;
    Use(*host);
    TrainMovement* train = TrainOn(*host);
    ASSERT_NE(train->Obstacle(), nullptr);
    // The distance is tested once a second, so 1.1 s are sure to include one test. Without the
    // wait, an obstacle that had never been tested would pass as well.
    Pump([] { return false; }, 1.1);
    EXPECT_FALSE(train->Obstacle()->UpdatesEnabled()) << "every kart 250 m away or more";
    for (MatchPeer* peer : {a, b}) EXPECT_FALSE(TrainOn(*peer)->Obstacle()->UpdatesEnabled()) << peer->name;

    // A bot's kart held still 180 m from the track's start, off the map: the host's own kart, as
    // the host holds a client's kart to the map.
    Use(*host);
    Kart* own = nullptr;
    for (const auto& ref : host->karts.Karts())
        if (ref && ref->IsBot) {
            own = ref.Get();
            break;
        }
    ASSERT_NE(own, nullptr);
    // The spot is 180 m to the side of where the train is now, and the train may move on while the
    // test waits. In about 3 s it covers some 38 m, which makes the distance about 184 m and still
    // below 200 m.
    const Engine::Vector3 near = train->transform()->position() + Engine::Vector3(-180, 0, 0);
    own->rb->SetKinematic(true);
    own->rb->SetPosition(near);
    own->transform()->SetPosition(near);
    // Confirms that the kart stays where it was put. If it were drawn back to the map, the check
    // of the obstacle would fail for the wrong reason.
    ASSERT_TRUE(Pump([&] { return (own->transform()->position() - near).Magnitude() < 1.0f; }, 2.0));
    EXPECT_TRUE(Pump([&] { return train->Obstacle()->UpdatesEnabled(); }, 1.05)) << "at the next 1 s test";
    for (MatchPeer* peer : {a, b}) EXPECT_FALSE(TrainOn(*peer)->Obstacle()->UpdatesEnabled()) << peer->name << ": the host's work";

    Use(*host);
    // This is 330 m to the side of the position used before, so wherever the train is on its track
    // the kart is beyond 200 m.
    const Engine::Vector3 far = near + Engine::Vector3(-150, 0, 0);
    own->rb->SetPosition(far);
    own->transform()->SetPosition(far);
    EXPECT_TRUE(Pump([&] { return !train->Obstacle()->UpdatesEnabled(); }, 3.0));
}

}  // namespace
}  // namespace MarvaneTest
