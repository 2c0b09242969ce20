#include <gtest/gtest.h>

#include "platform/net/support/RawEntityFixture.h"

using namespace MarvaneTest;
using Marvane::NetworkId;
using Net::EntityRejection;

namespace {

// A client that speaks the runtime's wire by hand, the way a modified client could; the host's
// first entity (handle 0 on its connection) is a pilot.
class EntityRulesTest : public RawEntityFixture {
protected:
    // An entity block with one update of a pod's Points.
    static void PointsBlock(Net::BitWriter& w, std::uint16_t handle, int points) {
        UpdateBlock(w, handle, [points](Net::BitWriter& out) {
            PodState state;
            state.SetPoints(points);
            state.WriteUpdate(out, 1u << PodState::PointsProperty);
        });
    }
    // An entity block with one command for the entity.
    static void CommandBlock(Net::BitWriter& w, std::uint16_t handle, std::uint32_t sequence, int deathCount) {
        CommandListBlock(w, handle, sequence, 1, [deathCount](Net::BitWriter& out, int) {
            StepCommand command;
            command.InputPart().SetDeaths(deathCount);
            Net::WriteStream stream(out);
            command.SerializeInput(stream);
        });
    }
};

TEST_F(EntityRulesTest, StateDestroyControlAndCommandsFromANonOwnerAreDroppedAndCounted) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& honest = JoinEntityClient("Honest");
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    auto* state = player->GetState<PodState>();
    state->SetPoints(10);
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    ASSERT_TRUE(RunUntil([&] { return honest.Find(player->NetworkId()) != nullptr; }, 2.0));
    RawFrames(raw, 10);

    raw.SetEntityBlock([](Net::BitWriter& w) { PointsBlock(w, 0, 999); });
    raw.QueueReliable(Destroy(0));
    raw.QueueReliable(Control(0));
    RawFrames(raw, 1);
    raw.SetEntityBlock([](Net::BitWriter& w) { CommandBlock(w, 0, 1, 7); });
    RawFrames(raw, 10);

    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::StateFromNonOwner), 1);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::DestroyFromNonOwner), 1);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::ControlFromClient), 1);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::CommandFromNonController), 1);
    EXPECT_EQ(state->Points(), 10);
    EXPECT_EQ(state->Deaths(), 0);
    ASSERT_NE(host.Find(player->NetworkId()), nullptr);
    EXPECT_NE(honest.Find(player->NetworkId()), nullptr);
    EXPECT_EQ(honest.Find(player->NetworkId())->GetState<PodState>()->Points(), 10);
    // Logged once per kind; the honest client broke nothing.
    EXPECT_EQ(logs->Count("StateFromNonOwner"), 1);
    EXPECT_EQ(host->Stats().EntityMessagesRejected, 4u);
    EXPECT_EQ(host->EntityRejections(honest->ServerConnection()->Id(), EntityRejection::StateFromNonOwner), 0);

    // Once it controls the entity, its commands count.
    player->AssignControl(*host->FindConnection(s.id));
    RawFrames(raw, 5);
    raw.SetEntityBlock([](Net::BitWriter& w) { CommandBlock(w, 0, 1, 7); });
    RawFrames(raw, 5);
    EXPECT_EQ(state->Deaths(), 7);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::CommandFromNonController), 1);
}

// Commands are read field by field from a fixed layout: every field of every command in a list
// arrives as sent, and one field out of its range drops the whole packet.
TEST_F(EntityRulesTest, CommandListsArriveFieldForFieldAndAnOutOfRangeFieldDropsThePacket) {
    EntityPeer& host = StartEntityHost();
    Net::NetworkEntity* player = host->Instantiate("Pilot");
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    player->AssignControl(*host->FindConnection(s.id));
    RawFrames(raw, 5);
    auto* probe = player->gameObject()->GetComponent<EntityProbe>();
    ASSERT_NE(probe, nullptr);

    struct Input {
        int points;
        bool died;
        int deaths, kills;
        bool bot;
    };
    const std::vector<Input> inputs = {{1000000, true, 9, 999, true}, {0, false, 0, 0, false}, {524287, true, 5, 512, true}};
    std::vector<std::string> sent;
    raw.SetEntityBlock([&](Net::BitWriter& w) {
        sent.clear();
        CommandListBlock(w, 0, 1, static_cast<int>(inputs.size()), [&](Net::BitWriter& out, int n) {
            const Input& in = inputs[static_cast<std::size_t>(n)];
            StepCommand command;
            StepPart& i = command.InputPart();
            i.SetPoints(in.points);
            i.SetDied(in.died);
            i.SetDeaths(in.deaths);
            i.SetKills(in.kills);
            i.SetBot(in.bot);
            Net::WriteStream stream(out);
            command.SerializeInput(stream);
            sent.push_back(command.InputPart().ToString());
        });
    });
    RawFrames(raw, 5);
    EXPECT_EQ(probe->ExecutedInputs, sent);

    // Command 4 with Deaths 15 (its range is 0..9): nothing of that packet is taken.
    std::uint64_t malformed = host->Stats().MalformedPackets;
    raw.SetEntityBlock([](Net::BitWriter& w) {
        CommandListBlock(w, 0, 4, 1, [](Net::BitWriter& out, int) {
            out.WriteBits(7, 20);  // Points
            out.WriteBits(0, 1);   // Died
            out.WriteBits(15, 4);  // Deaths out of range
            out.WriteBits(0, 10 + 1);
        });
    });
    RawFrames(raw, 3);
    EXPECT_GT(host->Stats().MalformedPackets, malformed);
    EXPECT_EQ(probe->ExecutedInputs.size(), inputs.size());
    EXPECT_EQ(player->GetState<PodState>()->Deaths(), 5);
}

TEST_F(EntityRulesTest, AClientCreatesOnlyTheTemplatesItMayUnderItsOwnNumber) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& other = JoinEntityClient("Other");
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    std::uint32_t own = s.id.Number;

    struct Case {
        NetworkId id;
        int spawnable;
        EntityRejection expected;
        bool accepted;
    };
    namespace Ids = TestTemplates;
    std::vector<Case> cases = {
        {NetworkId::Make(own, 1), Ids::Pilot, EntityRejection::TemplateNotAllowed, false},
        {NetworkId::Make(own, 2), Ids::Beacon, EntityRejection::TemplateNotAllowed, false},
        {NetworkId::Make(own, 3), Ids::Tram, EntityRejection::TemplateNotAllowed, false},
        {NetworkId::Make(1, 4), Ids::Car, EntityRejection::EntityIdNotSender, false},
        {NetworkId::Make(own, 5), Ids::Car, EntityRejection::TemplateNotAllowed, true},
        {NetworkId::Make(own, 6), Ids::Shot, EntityRejection::TemplateNotAllowed, true},
    };
    std::uint16_t handle = 2048;
    for (const Case& c : cases) raw.QueueReliable(Create(handle++, c.id, c.spawnable));
    RawFrames(raw, 10);
    Simulate(0.5);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::TemplateNotAllowed), 3);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::EntityIdNotSender), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(host.Find(c.id) != nullptr, c.accepted) << c.id.ToString();
        EXPECT_EQ(other.Find(c.id) != nullptr, c.accepted) << c.id.ToString();
    }
    // A refused entity's handle still parses: its updates are dropped, the packets are not.
    std::uint64_t malformed = host->Stats().MalformedPackets;
    raw.SetEntityBlock([](Net::BitWriter& w) { PointsBlock(w, 2048, 5); });
    RawFrames(raw, 3);
    EXPECT_EQ(host->Stats().MalformedPackets, malformed);

    // The runtime of a client refuses such a creation itself.
    EXPECT_EQ(other->Instantiate("Pilot"), nullptr);
    EXPECT_TRUE(logs->Contains("Only the host creates Pilot entities"));
}

TEST_F(EntityRulesTest, TheGamesCheckSeesAClientsEntityBeforeTheHostCreatesOrRelaysIt) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    std::vector<std::uint32_t> asked;
    host->SetClientEntityCheck([&](const Net::ClientEntityRequest& request) {
        asked.push_back(request.Sender.Id().Number);
        auto* token = dynamic_cast<TestToken*>(request.Token.get());
        // The car's token must name the sender's own player.
        return token != nullptr && static_cast<std::uint32_t>(token->Code) == request.Sender.Id().Number;
    });
    std::uint32_t aNumber = a->ServerConnection()->Id().Number;
    NetworkId good = a->Instantiate("Car", std::make_shared<TestToken>(static_cast<int>(aNumber), "own"))->NetworkId();
    NetworkId bad = a->Instantiate("Car", std::make_shared<TestToken>(99, "someone else's"))->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(good) != nullptr; }, 3.0));
    Simulate(0.5);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{aNumber, aNumber}));
    EXPECT_EQ(host.Find(bad), nullptr);
    EXPECT_EQ(b.Find(bad), nullptr);
    EXPECT_EQ(host->EntityRejections(a->ServerConnection()->Id(), EntityRejection::RefusedByGame), 1);
    // The refused kart's owner goes on sending its state: nothing breaks.
    a.Find(bad)->GetState<CarState>()->SetHealth(5);
    a.Find(good)->GetState<CarState>()->SetHealth(6);
    ASSERT_TRUE(RunUntil([&] { return b.Find(good)->GetState<CarState>()->Health() == 6; }, 2.0));
    EXPECT_EQ(host->Stats().MalformedPackets, 0u);
}

TEST_F(EntityRulesTest, EntityEventsReachTheirTargetsAndOnlyTheOwnersAreRelayed) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    NetworkId kart = a->Instantiate("Car")->NetworkId();
    NetworkId hostKart = host->Instantiate("Car")->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(kart) && host.Find(kart) && a.Find(hostKart) && b.Find(hostKart); }, 3.0));
    Simulate(0.3);

    // The owner's hit, for everyone but itself.
    a->MakeCurrent();
    HitEvent::PostOn(kart, EntityEventTargets::EveryoneExceptOwner, kart);
    ASSERT_TRUE(RunUntil([&] { return b.Probe(kart)->HitTargets.size() == 1; }, 2.0));
    Frame();
    EXPECT_EQ(host.Probe(kart)->HitTargets, (std::vector<NetworkId>{kart}));
    EXPECT_TRUE(a.Probe(kart)->HitTargets.empty());

    // Only the owner.
    host->MakeCurrent();
    HitEvent::PostOn(hostKart, EntityEventTargets::OnlyOwner, hostKart);
    Simulate(0.3);
    EXPECT_EQ(host.Probe(hostKart)->HitTargets.size(), 1u);
    EXPECT_TRUE(a.Probe(hostKart)->HitTargets.empty());
    EXPECT_TRUE(b.Probe(hostKart)->HitTargets.empty());

    // A client's event on a kart it does not own, sent past the create forms as a modified client
    // would: dropped by the host, so it goes no further.
    auto* forged = static_cast<HitEvent*>(HitEvent::StaticDescriptor().Take());
    forged->SetRouting(static_cast<int>(EntityEventTargets::EveryoneExceptOwner), {}, EventReliability::Unreliable,
                       kart);
    forged->SetTarget(kart);
    b->Send(forged);
    Simulate(0.5);
    EXPECT_EQ(b.Probe(kart)->HitTargets.size(), 2u);  // its own copy heard it, nobody else
    EXPECT_EQ(host.Probe(kart)->HitTargets.size(), 1u);
    EXPECT_TRUE(a.Probe(kart)->HitTargets.empty());
    EXPECT_GE(host->Policy().RejectionCount(b->ServerConnection()->Id()) +
                  host->EntityRejections(b->ServerConnection()->Id(), EntityRejection::EntityEventFromNonOwner),
              1);
}

}  // namespace
