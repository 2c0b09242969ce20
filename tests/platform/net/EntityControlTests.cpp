/*
 * Follows control of an entity as the host gives it to a client, takes it back, or loses the
 * connection. Commands queued on the controller travel to the owner, which runs them and sends
 * state back; probes on both copies record steps, callbacks and executed commands, so comparing
 * the two lists reveals a loss, a repeat or a change of order. Control takes time to arrive, so
 * the tests wait for HasControl on the client before they send commands. The later tests end the
 * connection from either side and check what is revoked or detached, and in which order.
 */
#include <gtest/gtest.h>

#include "platform/net/support/EntityTestKit.h"

using namespace MarvaneTest;
using Marvane::NetworkId;

namespace {

class EntityControlTest : public EntityFixture {};

TEST_F(EntityControlTest, AssignedControlReachesTheClientAndItsCommandsChangeTheHostsState) {
    network.SetConditions(Net::LinkConditions{0.03, 0.03, 0.2, 0.05});
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    NetworkId id = player->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 3.0));
    EXPECT_FALSE(client.Find(id)->HasControl());

    player->AssignControl(*HostSideOf(host, client));
    EXPECT_EQ(player->Controller(), HostSideOf(host, client));
    // Both ends of a connection share one id, so the host's record can be compared with the id
    // read on the client's side.
    EXPECT_EQ(host->ControllerConnection(id), client->ServerConnection()->Id());
    // Looked up by connection and state type. The pointers are compared, so it has to be the
    // entity's own state object and not an equal copy.
    EXPECT_EQ(host->ControlledState(client->ServerConnection()->Id(), PodState::TypeIdValue), player->GetState<PodState>());
    ASSERT_TRUE(RunUntil([&] { return client.Find(id)->HasControl(); }, 3.0));
    EntityProbe* remote = client.Probe(id);
    EntityProbe* owner = host.Probe(id);
    EXPECT_EQ(remote->Count("ControlGained"), 1);
    EXPECT_EQ(client.Listener->CountCalls("ControlGained " + id.ToString()), 1);

    remote->SendCommands = true;
    // Controller steps may have run since control arrived, before commands were switched on, so
    // only the difference from here is compared.
    int before = remote->ControllerSteps;
    Simulate(3.0);
    remote->SendCommands = false;
    int steps = remote->ControllerSteps - before;
    // A second without new commands lets resends and results finish; without it the owner's list
    // could still be the shorter one.
    Simulate(1.0);
    // One command a fixed step, executed at once on the controller...
    EXPECT_EQ(static_cast<int>(remote->Executed.size()), steps);
    // A floor on the count, so the comparison with the owner cannot pass on two empty lists.
    EXPECT_GT(remote->Executed.size(), 140u);
    // ... and once each, in order, on the owner, whatever the loss.
    EXPECT_EQ(owner->Executed, remote->Executed);
    EXPECT_EQ(remote->QueueRefusals, 0);
    // The owner wrote the commands into its state, and the state came back.
    int last = remote->Executed.back();
    EXPECT_EQ(player->GetState<PodState>()->Deaths(), last);
    EXPECT_EQ(client.Find(id)->GetState<PodState>()->Deaths(), last);
    // The owner's results came back for the commands.
    EXPECT_GT(remote->Corrections, 0);
    // The controller step runs on the controller only; the owner step on the owner only.
    EXPECT_EQ(owner->ControllerSteps, 0);
    EXPECT_EQ(remote->OwnerSteps, 0);
    EXPECT_GT(owner->OwnerSteps, 100);

    // The host takes control back.
    player->TakeControl();
    EXPECT_TRUE(player->HasControl());
    EXPECT_EQ(owner->Count("ControlGained"), 1);
    ASSERT_TRUE(RunUntil([&] { return !client.Find(id)->HasControl(); }, 3.0));
    EXPECT_EQ(remote->Count("ControlLost"), 1);
    // Taken once control is gone: three more frames must not move the counter.
    int controllerSteps = remote->ControllerSteps;
    Frames(3);
    EXPECT_EQ(remote->ControllerSteps, controllerSteps);
    // Without control a command is refused through the return value.
    EXPECT_FALSE(client.Find(id)->QueueCommand(StepCommand::Create()));
}

// A command the same as the one before it travels as one bit; runs of equal commands, lost,
// late and doubled, are each executed on the owner once, in order, with their values.
TEST_F(EntityControlTest, RunsOfEqualCommandsReachTheOwnerWholeWhateverTheLoss) {
    network.SetConditions(Net::LinkConditions{0.03, 0.03, 0.2, 0.05});
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    NetworkId id = player->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 3.0));
    player->AssignControl(*HostSideOf(host, client));
    ASSERT_TRUE(RunUntil([&] { return client.Find(id)->HasControl(); }, 3.0));
    EntityProbe* remote = client.Probe(id);
    for (int run : {3, 1, 7}) {
        remote->DeathRun = run;
        // Sending stays on from one pass to the next, so the changes from 3 to 1 to 7 fall inside
        // one unbroken stream of commands.
        remote->SendCommands = true;
        Simulate(1.5);
    }
    remote->SendCommands = false;
    Simulate(1.5);
    ASSERT_GT(remote->Executed.size(), 200u);
    EXPECT_EQ(host.Probe(id)->Executed, remote->Executed);
    // The inputs are compared as well: a repeat rebuilt from the wrong earlier command could keep
    // the order right and still carry wrong values.
    EXPECT_EQ(host.Probe(id)->ExecutedInputs, remote->ExecutedInputs);
    EXPECT_EQ(logs->Count("error"), 0);
}

TEST_F(EntityControlTest, ControlAssignedBeforeTheEntityReachesTheClientComesWithIt) {
    EntityPeer& host = StartEntityHost();
    // The false keeps the client from reporting its scene on joining. The host holds its entities
    // back until the report, which leaves time to assign control first.
    EntityPeer& client = JoinEntityClient("A", false);
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    // The connection exists on the host only after some frames, and AssignControl below
    // dereferences the pointer.
    ASSERT_TRUE(RunUntil([&] { return HostSideOf(host, client) != nullptr; }, 1.0));
    player->AssignControl(*HostSideOf(host, client));
    client->SceneLoaded(Scene);
    NetworkId id = player->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 3.0));
    // There is no separate wait for control: it has to be present as soon as the entity is found.
    EXPECT_TRUE(client.Find(id)->HasControl());
    // Attached first, then the control.
    EXPECT_EQ(client.Probe(id)->Calls, (std::vector<std::string>{"Attached", "ControlGained"}));
}

TEST_F(EntityControlTest, AFullInputQueueRefusesCommandsUntilTheOwnerHasThem) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    NetworkId id = player->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(id) != nullptr; }, 3.0));
    player->AssignControl(*HostSideOf(host, client));
    ASSERT_TRUE(RunUntil([&] { return client.Find(id)->HasControl(); }, 3.0));
    EntityProbe* remote = client.Probe(id);
    remote->SendCommands = true;
    Simulate(0.3);
    // The host hears nothing for two seconds: nothing the client sends is acknowledged.
    network.SetBlocked(client->Transport()->LocalEndpoint(), true);
    // Commands leave the queue once they are acknowledged, so with that stopped each new one adds
    // to it until it is full.
    Simulate(2.0);
    EXPECT_TRUE(client.Find(id)->InputQueueFull());
    EXPECT_GT(remote->QueueRefusals, 0);
    // A full queue is an ordinary state: commands are turned away and no error is logged.
    EXPECT_EQ(logs->Count("error"), 0);
    network.SetBlocked(client->Transport()->LocalEndpoint(), false);
    remote->SendCommands = false;
    // With nothing new queued, this time serves only to deliver and acknowledge what is waiting.
    Simulate(1.5);
    EXPECT_FALSE(client.Find(id)->InputQueueFull());
    // Every command the queue took was executed on the owner, once, in order.
    EXPECT_EQ(host.Probe(id)->Executed, remote->Executed);
}

TEST_F(EntityControlTest, ALostClientsEntitiesOutliveTheDisconnectedCallbackThenGo) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& leaver = JoinEntityClient("Leaver");
    EntityPeer& stayer = JoinEntityClient("Stayer");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    NetworkId playerId = player->NetworkId();
    // The leaver owns this car but will only control the host's Pilot. The loss treats the two
    // differently: the owned entity goes, the controlled one stays.
    NetworkId kart = leaver->Instantiate("Car")->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return host.Find(kart) && stayer.Find(kart) && leaver.Find(playerId); }, 3.0));
    Net::Connection* lost = HostSideOf(host, leaver);
    // The id is copied out, so the checks after the disconnect need not touch the connection
    // object.
    Marvane::ConnectionId lostId = lost->Id();
    player->AssignControl(*lost);
    ASSERT_TRUE(RunUntil([&] { return leaver.Find(playerId)->HasControl(); }, 3.0));

    // Shows that the hook ran; its expectations would otherwise be skipped without a failure.
    bool checked = false;
    host.Listener->OnDisconnectedHook = [&](Net::Connection& c) {
        checked = true;
        EXPECT_EQ(c.Id(), lostId);
        EXPECT_NE(host.Find(kart), nullptr) << "the lost client's kart is gone before the callback";
        EXPECT_EQ(player->Controller(), &c);
        // Lookups by the lost connection's id still have to answer here, so a game can find out
        // what the client had before the clean-up removes it.
        EXPECT_EQ(host->ControllerConnection(playerId), lostId);
        EXPECT_NE(host->ControlledState(lostId, PodState::TypeIdValue), nullptr);
        EXPECT_TRUE(host->OwnsAttachedEntityOf(lostId, TestTemplates::Car));
        EXPECT_TRUE(host.Listener->Detached.empty());
    };
    leaver->ServerConnection()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return checked; }, 3.0));
    // Afterwards: control revoked, its entities detached here and on the other clients.
    EXPECT_EQ(player->Controller(), nullptr);
    EXPECT_TRUE(player->ControllerId().IsNone());
    EXPECT_EQ(host.Find(kart), nullptr);
    EXPECT_EQ(host.Listener->Detached, (std::vector<NetworkId>{kart}));
    // Both searches use this one copy, since iterators can be compared only within the same
    // container.
    auto calls = host.Listener->Calls;
    auto lostAt = std::find(calls.begin(), calls.end(), "Disconnected " + std::to_string(lostId.Number) + " Disconnected");
    auto detachedAt = std::find(calls.begin(), calls.end(), "EntityDetached " + kart.ToString());
    // A missing Disconnected entry fails here too, because its search would give end(), which is
    // not before anything.
    EXPECT_LT(lostAt, detachedAt);
    ASSERT_TRUE(RunUntil([&] { return stayer.Find(kart) == nullptr; }, 2.0));
    EXPECT_NE(stayer.Find(playerId), nullptr);
    // The player entity stays, ready for the host to take over.
    player->TakeControl();
    EXPECT_TRUE(player->HasControl());
}

TEST_F(EntityControlTest, TheHostTakingControlDuringTheLossIsNotUndone) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& leaver = JoinEntityClient("Leaver");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    ASSERT_TRUE(RunUntil([&] { return leaver.Find(player->NetworkId()) != nullptr; }, 3.0));
    player->AssignControl(*HostSideOf(host, leaver));
    Frames(5);
    // The bot takeover: the host takes the player's entity while it hears of the loss.
    host.Listener->OnDisconnectedHook = [&](Net::Connection&) { player->TakeControl(); };
    leaver->ServerConnection()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return host.Listener->CountCalls("Disconnected") == 1; }, 3.0));
    // One more frame gives the clean-up that follows the callback its chance to run. It must not
    // revoke control of an entity that the lost connection no longer controls.
    Frame();
    EXPECT_TRUE(player->HasControl());
}

TEST_F(EntityControlTest, AClientThatLosesTheHostLosesEveryEntity) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& client = JoinEntityClient("A");
    NetworkId train = host->Instantiate("Tram")->NetworkId();
    // One entity is owned by each side, so the client has to drop even the car it created itself.
    NetworkId kart = client->Instantiate("Car")->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return client.Find(train) && host.Find(kart); }, 3.0));
    host->Shutdown();
    // No frame runs between Shutdown and this line, so the host has to detach both entities inside
    // the call.
    EXPECT_EQ(host.Listener->Detached.size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return client.Listener->CountCalls("Disconnected") == 1; }, 3.0));
    EXPECT_EQ(client.Find(train), nullptr);
    EXPECT_EQ(client.Find(kart), nullptr);
    EXPECT_EQ(client.Listener->Detached.size(), 2u);
}

}  // namespace
