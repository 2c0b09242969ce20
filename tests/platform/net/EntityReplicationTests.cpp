/*
 * Checks that entities and their state come out the same on every peer that should have them:
 * creation, property changes, late joiners, filters and removal. The owner's writes are the source
 * of truth; a client's go to the host, which applies them and relays them to the other clients.
 * The tests write on the owner, step frames with RunUntil until the copies catch up, and then
 * compare. Where something must not arrive, they let time pass first, so that a wrong message
 * would have had the chance to show.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/net/support/EntityTestKit.h"

using namespace MarvaneTest;
using Marvane::NetworkId;

namespace {

class EntityReplicationTest : public EntityFixture {};

// Reads the seat from the cells the probe saved while attaching, so a value that arrived later
// cannot hide a late state. The index comes from PodState's descriptor, so the probe has to belong
// to an entity with that state.
int SeatAtAttach(const EntityProbe& probe) {
    const auto& p = PodState::StaticDescriptor().Property(PodState::SeatProperty);
    return probe.CellsAtAttach[static_cast<std::size_t>(p.FirstCell)].Int;
}

TEST_F(EntityReplicationTest, TwentyHostEntitiesReachAClientInCreationOrderWithTheirStateAtAttach) {
    EntityPeer& host = StartEntityHost();
    // The owner gives each its seat before anyone else sees it.
    int next = 0;
    // The hook is shared by the probes of all peers, so the owner test keeps the client's copies
    // from writing. Seats run from 0 to 19 in creation order.
    EntityProbe::AttachedHook = [&](EntityProbe& probe) {
        if (probe.entity()->IsOwner()) probe.entity()->GetState<PodState>()->SetSeat(next++);
    };
    EntityPeer& client = JoinEntityClient("A");
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("SceneLoadRemoteDone") == 1; }, 2.0));

    std::vector<NetworkId> created;
    for (int i = 0; i < 20; ++i) {
        Net::NetworkEntity* e = host->Instantiate("Pilot");
        ASSERT_NE(e, nullptr);
        created.push_back(e->NetworkId());
    }
    ASSERT_TRUE(RunUntil([&] { return client.Listener->Attached.size() == 20; }, 5.0));
    // Equal lists show that no entity is missing, none came twice, and the creation order was
    // kept.
    EXPECT_EQ(client.Listener->Attached, created);
    EXPECT_EQ(client.Listener->Received, created);
    for (int i = 0; i < 20; ++i) {
        EntityProbe* probe = client.Probe(created[static_cast<std::size_t>(i)]);
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(SeatAtAttach(*probe), i) << "entity " << i << " attached without its state";
        Net::NetworkEntity* e = client.Find(created[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(e->IsOwner());
        EXPECT_TRUE(e->IsRemote());
        EXPECT_EQ(e->Source(), client->ServerConnection());
    }
    // Ids: the host's number below 2 in the low half, its own counter in the high half.
    EXPECT_EQ(created[0], NetworkId::Make(1, 1));
    // The counter starts at 1 and rises by one with each creation, so the twentieth entity has 20.
    EXPECT_EQ(created[19], NetworkId::Make(1, 20));
    // The creator is not told it received its own.
    EXPECT_TRUE(host.Listener->Received.empty());
    EXPECT_EQ(host.Listener->Attached, created);
}

TEST_F(EntityReplicationTest, EntitiesWaitForTheClientToReportTheHostsScene) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A", false);
    client->SceneLoaded("Lobby");
    // The host must have heard "Lobby" before the entities are made; otherwise they could stay
    // away merely because no scene had been reported yet.
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("SceneLoadRemoteDone") == 1; }, 2.0));
    EXPECT_EQ(HostSideOf(host, client)->LoadedScene(), "Lobby");
    NetworkId first = host->Instantiate("Tram")->NetworkId();
    NetworkId second = host->Instantiate("Beacon")->NetworkId();
    Simulate(1.0);
    EXPECT_TRUE(client.Listener->Attached.empty()) << "entities reached a client in another scene";

    client->SceneLoaded(Scene);
    ASSERT_TRUE(RunUntil([&] { return client.Listener->Attached.size() == 2; }, 2.0));
    // Entities held back until the report still arrive in creation order.
    EXPECT_EQ(client.Listener->Attached, (std::vector<NetworkId>{first, second}));
    // Every report is reported on the host.
    EXPECT_EQ(host.Listener->CountCalls("SceneLoadRemoteDone"), 2);
    EXPECT_EQ(client.Listener->CountCalls("SceneLoadLocalDone"), 2);
}

// Each event is posted in the same frame as the creation of the kart it names. Under loss the
// creation may need sending again, and the event then has to wait for it.
TEST_F(EntityReplicationTest, AReliableEventSentAfterACreationArrivesAfterIt) {
    network.SetConditions(Net::LinkConditions{0.03, 0.05, 0.2, 0.05});
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("SceneLoadRemoteDone") == 1; }, 3.0));
    // Whether the kart was there when the event naming it arrived, per event.
    std::vector<bool> kartThere;
    struct HitWatcher : public TestEventListener {
        std::function<void(const HitEvent&)> seen;
        void OnEvent(const HitEvent& e) override { seen(e); }
    };
    auto* watcher = MakeObject("Watcher")->AddComponent<HitWatcher>();
    client->BindListener(*watcher);
    // Set before any frame runs: an event that arrived while seen was empty would throw
    // std::bad_function_call.
    watcher->seen = [&](const HitEvent& e) { kartThere.push_back(client.Find(e.Target()) != nullptr); };
    for (int i = 0; i < 10; ++i) {
        Net::NetworkEntity* kart = host->Instantiate("Car");
        // Post names no sender. Several peers share this process, so the host is made the current
        // one for the event to go out from it.
        host->MakeCurrent();
        HitEvent::Post(EventTargets::Others, kart->NetworkId(), 5);
        Frame();
    }
    ASSERT_TRUE(RunUntil([&] { return kartThere.size() == 10; }, 10.0));
    EXPECT_EQ(kartThere, std::vector<bool>(10, true));
}

TEST_F(EntityReplicationTest, ChangedPropertiesFollowWithTheirCallbacksOnEveryPeer) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* entity = host->Instantiate("Car");
    auto* kart = entity->GetState<CarState>();
    NetworkId id = entity->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 2.0));
    auto* remote = client.Find(id)->GetState<CarState>();

    std::vector<int> ownerSeen, clientSeen;
    // The callback reads the state when it runs, so the list holds the value at dispatch and not
    // at the write.
    kart->AddCallback("Health", [&] { ownerSeen.push_back(kart->Health()); });
    remote->AddCallback("Health", [&] { clientSeen.push_back(remote->Health()); });
    kart->SetHealth(900);
    // Not inside the setter: at the owner's next dispatch.
    EXPECT_TRUE(ownerSeen.empty());
    Frame();
    EXPECT_EQ(ownerSeen, (std::vector<int>{900}));
    ASSERT_TRUE(RunUntil([&] { return remote->Health() == 900; }, 2.0));
    // The value can be in place a frame before its callback is dispatched, so one more frame runs
    // before the list is checked.
    Frame();
    EXPECT_EQ(clientSeen, (std::vector<int>{900}));

    // The same value again marks nothing and calls nothing.
    kart->SetHealth(900);
    Simulate(0.5);
    EXPECT_EQ(ownerSeen.size(), 1u);
    EXPECT_EQ(clientSeen.size(), 1u);

    // Removed by name: the callback stays quiet; another property's still runs.
    int weaponCalls = 0;
    remote->AddCallback("Weapon", [&] { ++weaponCalls; }, this);
    remote->RemoveCallback("Health");
    kart->SetHealth(400);
    kart->SetWeapon(7);
    // Waits for both values, so the health change has surely arrived by the time its removed
    // callback is expected to have stayed quiet.
    ASSERT_TRUE(RunUntil([&] { return remote->Weapon() == 7 && remote->Health() == 400; }, 2.0));
    Frame();
    EXPECT_EQ(clientSeen.size(), 1u);
    EXPECT_EQ(weaponCalls, 1);
}

// Each write turns the kart by less than the rotation change test; together they turn it 10
// degrees, and the proxy turns with it.
TEST_F(EntityReplicationTest, ASlowTurnReachesTheProxy) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* entity = host->Instantiate("Car");
    auto* kart = entity->GetState<CarState>();
    kart->SetRotation(Engine::Quaternion::Identity());
    NetworkId id = entity->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 2.0));
    auto* remote = client.Find(id)->GetState<CarState>();
    // A w of exactly 1 is the identity rotation. The proxy starts unturned, so the turn measured
    // at the end comes from the loop alone.
    ASSERT_TRUE(RunUntil([&] { return remote->Rotation().w == 1.0f; }, 2.0));

    for (int step = 1; step <= 100; ++step) {
        // The angles are absolute: step 1 is 0.1 degrees and step 100 is 10. A change test against
        // the previous write would see 0.1 degrees each time and drop them all; the turn has to
        // build up against the last value that was accepted.
        kart->SetRotation(Engine::Quaternion::Euler(0.0f, 0.1f * static_cast<float>(step), 0.0f));
        Frame();
    }
    Simulate(1.0);
    const Engine::Quaternion turned = Engine::Quaternion::Euler(0.0f, 10.0f, 0.0f);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 0.999999 allows about 0.16 degrees.
    EXPECT_GT(Engine::Quaternion::Dot(remote->Rotation(), turned), 0.999999f)
        << "the proxy turned " << Engine::Quaternion::Angle(Engine::Quaternion::Identity(), remote->Rotation())
        << " degrees";
}

TEST_F(EntityReplicationTest, ANonOwnersOwnWriteCallsItsCallbacksIsNeverSentAndGivesWayToTheOwner) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    Net::NetworkEntity* own = a->Instantiate("Car");
    auto* kart = own->GetState<CarState>();
    kart->SetHealth(1000);
    NetworkId id = own->NetworkId();
    // The null test has to come first: the second half dereferences the result of Find.
    ASSERT_TRUE(RunUntil([&] { return b.Find(id) != nullptr && b.Find(id)->GetState<CarState>()->Health() == 1000; }, 3.0));

    // The host's health fix: it lowers its own copy.
    auto* hostCopy = host.Find(id)->GetState<CarState>();
    std::vector<int> hostSeen;
    hostCopy->AddCallback("Health", [&] { hostSeen.push_back(hostCopy->Health()); });
    // The host is the relay between A and B here, but it does not own the car, so this 600 must
    // stay on its own copy.
    hostCopy->SetHealth(600);
    Frame();
    EXPECT_EQ(hostSeen, (std::vector<int>{600}));
    Simulate(0.5);
    EXPECT_EQ(b.Find(id)->GetState<CarState>()->Health(), 1000) << "the host's own write was relayed";
    EXPECT_EQ(kart->Health(), 1000) << "the host's own write reached the owner";

    // The owner's next value of that property replaces it.
    kart->SetHealth(950);
    // The host's copy goes from its own 600 to the owner's 950, with nothing left of the local
    // write.
    ASSERT_TRUE(RunUntil([&] { return hostCopy->Health() == 950; }, 2.0));
    ASSERT_TRUE(RunUntil([&] { return b.Find(id)->GetState<CarState>()->Health() == 950; }, 2.0));
}

TEST_F(EntityReplicationTest, AClientsKartReachesTheHostAndASecondClientWithItsState) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    auto token = std::make_shared<TestToken>(42, "kart token");
    Net::NetworkEntity* kart = a->Instantiate("Car", token, {5.0f, 0.0f, 3.0f});
    ASSERT_NE(kart, nullptr);
    kart->GetState<CarState>()->SetWeapon(3);
    NetworkId id = kart->NetworkId();
    // The host's number is 1, so the first client to join gets 2; its own creation counter starts
    // at 1.
    EXPECT_EQ(id, NetworkId::Make(2, 1));
    ASSERT_TRUE(RunUntil([&] { return b.Find(id) != nullptr; }, 3.0));
    ASSERT_NE(host.Find(id), nullptr);

    Net::NetworkEntity* onHost = host.Find(id);
    Net::NetworkEntity* onB = b.Find(id);
    EXPECT_EQ(onHost->OwnerConnection(), a->ServerConnection()->Id());
    EXPECT_EQ(onHost->Source(), HostSideOf(host, a));
    // Source is the link an entity came in by, not its owner: A owns the car, but B has it from
    // the host.
    EXPECT_EQ(onB->Source(), b->ServerConnection());
    auto* received = dynamic_cast<TestToken*>(onB->AttachToken().get());
    // The cast gives null if the token did not come or came as another type, so this stands before
    // the read of Code.
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->Code, 42);
    EXPECT_EQ(onB->gameObject()->transform()->localPosition(), (Engine::Vector3{5.0f, 0.0f, 3.0f}));
    ASSERT_TRUE(RunUntil([&] { return onB->GetState<CarState>()->Weapon() == 3; }, 2.0));
    EXPECT_EQ(host.Listener->Received, (std::vector<NetworkId>{id}));
    EXPECT_EQ(b.Listener->Received, (std::vector<NetworkId>{id}));
    EXPECT_TRUE(a.Listener->Received.empty());

    // A client that reports the scene later gets it too.
    EntityPeer& c = JoinEntityClient("C");
    ASSERT_TRUE(RunUntil([&] { return c.Find(id) != nullptr; }, 3.0));
    // No second wait here: a late joiner has to find the weapon at 3 as soon as it has the entity,
    // because current state comes with the creation.
    EXPECT_EQ(c.Find(id)->GetState<CarState>()->Weapon(), 3);
}

TEST_F(EntityReplicationTest, ReplicationFiltersKeepProxyOnlyPropertiesFromTheController) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& controller = JoinEntityClient("Controller");
    EntityPeer& proxy = JoinEntityClient("Proxy");
    Net::NetworkEntity* giver = host->Instantiate("Beacon");
    // Control is assigned before Open is written and before any frame runs, so the flag is never
    // due to this client as a plain proxy.
    giver->AssignControl(*HostSideOf(host, controller));
    giver->GetState<PodState>()->SetOpen(true);
    NetworkId id = giver->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return proxy.Find(id) != nullptr && controller.Find(id) != nullptr; }, 3.0));
    ASSERT_TRUE(RunUntil([&] { return proxy.Find(id)->GetState<PodState>()->Open(); }, 2.0));
    // The proxy has the flag by now, so it was sent. This extra time would let it reach the
    // controller too, if the filter let it through.
    Simulate(0.5);
    EXPECT_TRUE(controller.Find(id)->HasControl());
    EXPECT_FALSE(controller.Find(id)->GetState<PodState>()->Open());
}

TEST_F(EntityReplicationTest, DestroyingAnEntityDetachesItOnEveryPeer) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    NetworkId train = host->Instantiate("Tram")->NetworkId();
    NetworkId kart = a->Instantiate("Car")->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(train) && b.Find(kart) && a.Find(train) && host.Find(kart); }, 3.0));
    // Taken while B still has its copy. Later only the address is compared, so the pointer is not
    // dereferenced once the probe may be gone.
    EntityProbe* probeOnB = b.Probe(kart);
    int detachesOnB = 0;
    // The hook fires for probes on all peers, so the comparison picks out the one on B's car.
    EntityProbe::DetachedHook = [&](EntityProbe& probe) { detachesOnB += &probe == probeOnB ? 1 : 0; };

    // Only the owner destroys.
    b.Find(kart)->Destroy();
    EXPECT_TRUE(logs->Contains("Only the owner of"));
    // The refusal leaves B's copy in place as well as logging a message.
    EXPECT_NE(b.Find(kart), nullptr);

    a.Find(kart)->Destroy();
    host.Find(train)->Destroy();
    ASSERT_TRUE(RunUntil([&] { return !b.Find(kart) && !host.Find(kart) && !a.Find(train) && !b.Find(train); }, 3.0));
    EXPECT_EQ(a.Find(kart), nullptr);
    EXPECT_EQ(host.Find(train), nullptr);
    for (EntityPeer* peer : {&host, &a, &b}) {
        // Each peer held the tram and the car, whichever side owned them, so each reports two.
        EXPECT_EQ(peer->Listener->Detached.size(), 2u);
    }
    // Its behaviours heard it before its object went.
    EXPECT_EQ(detachesOnB, 1);
    Frame();
    EXPECT_TRUE(host->Entities().empty());
}

TEST_F(EntityReplicationTest, TheGameDestroyingAnOwnersObjectRemovesTheEntityEverywhere) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    Net::NetworkEntity* giver = host->Instantiate("Beacon");
    NetworkId id = giver->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return a.Find(id) != nullptr; }, 2.0));
    // This goes round the entity's own Destroy: the runtime has to notice that the owner's object
    // is gone and tell the other peers.
    Engine::Object::Destroy(giver->gameObject());
    ASSERT_TRUE(RunUntil([&] { return a.Find(id) == nullptr; }, 2.0));
    EXPECT_EQ(host.Find(id), nullptr);
}

}  // namespace

namespace {

// Every property of a client's car and of a host's pilot, written at random under loss,
// jitter and duplicates: once the writes stop, every peer holds the owner's values (exactly, but
// for the rotation's last bits).
TEST_F(EntityReplicationTest, RandomWritesUnderImpairmentEndAsWrittenOnEveryPeer) {
    network.SetConditions(Net::LinkConditions{0.04, 0.1, 0.2, 0.05});
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    Net::NetworkEntity* kart = a->Instantiate("Car");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    auto* k = kart->GetState<CarState>();
    auto* p = player->GetState<PodState>();
    // The fixed seed repeats the same picks on each run with a given standard library; the
    // standard leaves the algorithm of uniform_int_distribution open, so another library may pick
    // differently.
    std::mt19937 random(11);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int frame = 0; frame < 240; ++frame) {
        // A few properties a frame, sometimes none.
        for (int n = pick(0, 3); n > 0; --n) {
            // Cases 0 to 6 write the client's car and the rest the host's pilot, so both
            // directions are busy at once. The default takes 9; a new case also needs a wider
            // range in pick, or it will not be chosen.
            switch (pick(0, 9)) {
            // The position is written through the object's transform and not through a state
            // setter, and is compared through the state's Transform() below.
            case 0: kart->gameObject()->transform()->SetLocalPosition({float(pick(-50, 50)), 0.0f, float(pick(-50, 50))}); break;
            case 1: k->SetRotation(Engine::Quaternion::Euler(0.0f, float(pick(0, 359)), 0.0f)); break;
            case 2: k->SetHealth(pick(0, 2047)); break;
            // The range takes in -1, so a negative value has to survive the trip as well.
            case 3: k->SetWeapon(pick(-1, 255)); break;
            case 4: k->SetInvincible(pick(0, 1) == 1); break;
            case 5: k->SetPitch(pick(-300, 300) / 100.0f); break;
            case 6: k->SetSpeed(float(pick(0, 4000)) / 100.0f); break;
            case 7: p->SetPoints(pick(0, 1000000)); break;
            case 8: p->SetDeaths(pick(0, 9)); break;
            default: p->SetBot(pick(0, 1) == 1); break;
            }
        }
        Frame();
    }
    // No later write will replace a value lost in the last frames, so it has to be sent again
    // within these three seconds.
    Simulate(3.0);
    // A is left out because it owns the car and its values are the reference; the pilot's loop
    // below leaves out the host for the same reason.
    for (EntityPeer* peer : {&host, &b}) {
        SCOPED_TRACE(peer == &host ? "host" : "B");
        auto* rk = peer->Find(kart->NetworkId())->GetState<CarState>();
        EXPECT_EQ(rk->Transform().Position(), k->Transform().Position());
        // Rotations travel as their smallest three: within an eighth of a degree.
        EXPECT_GT(Engine::Quaternion::Dot(rk->Rotation(), k->Rotation()), 0.999999f);
        EXPECT_EQ(rk->Health(), k->Health());
        EXPECT_EQ(rk->Weapon(), k->Weapon());
        EXPECT_EQ(rk->Invincible(), k->Invincible());
        // Quantised to steps of 0.01 on the wire.
        EXPECT_NEAR(rk->Pitch(), k->Pitch(), 0.01f);
        // Compared exactly, unlike the pitch: rounding that changed the float on the way would
        // fail here, even for a value such as 0.07.
        EXPECT_EQ(rk->Speed(), k->Speed());
    }
    for (EntityPeer* peer : {&a, &b}) {
        auto* rp = peer->Find(player->NetworkId())->GetState<PodState>();
        EXPECT_EQ(rp->Points(), p->Points());
        EXPECT_EQ(rp->Deaths(), p->Deaths());
        EXPECT_EQ(rp->Bot(), p->Bot());
    }
    // Shows that the link really did lose packets; without losses the test could pass with no
    // resend ever needed.
    EXPECT_GT(a->ServerConnection()->Packets().PacketsLost, 10u);
}

}  // namespace
