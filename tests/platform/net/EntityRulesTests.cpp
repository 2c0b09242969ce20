#include <gtest/gtest.h>

#include "netschema/KartState.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/WeaponUsedEvent.h"
#include "platform/net/support/EntityTestKit.h"
#include "platform/net/support/RawPeer.h"

using namespace MarvaneTest;
using Marvane::IKartState;
using Marvane::IMatchPlayerState;
using Marvane::NetworkId;
using Net::EntityRejection;

namespace {

// A client that speaks the runtime's wire by hand, the way a modified client could.
class EntityRulesTest : public EntityFixture {
protected:
    void RawFrames(RawPeer& raw, int count) {
        for (int i = 0; i < count; ++i) {
            raw.Pump(Engine::Time::RealtimeSinceStartup());
            Frame();
            raw.SendPacket(Engine::Time::RealtimeSinceStartup());
        }
    }

    template <typename Fn>
    static std::vector<std::uint8_t> Build(Fn&& body) {
        Net::BitWriter w(512);
        body(w);
        w.Flush();
        return {w.Data().begin(), w.Data().end()};
    }
    static std::vector<std::uint8_t> SceneReport(std::string scene) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(7, 8);
            Net::WriteStream stream(w);
            stream.SerializeText(scene, 256, Net::TextEncoding::Utf8);
        });
    }
    static std::vector<std::uint8_t> Create(std::uint16_t handle, NetworkId id, int spawnable) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(8, 8);
            w.WriteBits(handle, 12);
            w.WriteUInt64(id.Value);
            w.WriteBits(static_cast<std::uint32_t>(spawnable), 5);
            w.WriteBool(false);
            for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) w.WriteFloat(f);
            w.WriteBool(false);  // no token
            w.WriteBits(0, 5);   // no properties
        });
    }
    static std::vector<std::uint8_t> Destroy(std::uint16_t handle) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(9, 8);
            w.WriteBits(handle, 12);
        });
    }
    static std::vector<std::uint8_t> Control(std::uint16_t handle) {
        return Build([&](Net::BitWriter& w) {
            w.WriteBits(10, 8);
            w.WriteBits(handle, 12);
            w.WriteBool(true);
        });
    }
    // An entity block with one update of a match player's VictoryPoints.
    static void UpdateBlock(Net::BitWriter& w, std::uint16_t handle, int points) {
        w.WriteBool(true);
        w.WriteBits(1000, 32);
        w.WriteBool(false);  // no commands
        w.WriteBool(false);  // no results
        w.WriteBool(true);
        w.WriteBits(handle, 12);
        Marvane::MatchPlayerState state;
        state.SetVictoryPoints(points);
        state.WriteUpdate(w, 1u << Marvane::MatchPlayerState::VictoryPointsProperty);
        w.WriteBool(false);
    }
    // An entity block with one command for the entity.
    static void CommandBlock(Net::BitWriter& w, std::uint16_t handle, std::uint32_t sequence, int deathCount) {
        w.WriteBool(true);
        w.WriteBits(1000, 32);
        w.WriteBool(true);
        w.WriteBits(handle, 12);
        w.WriteBits(sequence, 32);
        w.WriteBits(0, 4);
        Marvane::MatchPlayerCommand command;
        command.Input().SetDeathCount(deathCount);
        Net::WriteStream stream(w);
        command.SerializeInput(stream);
        w.WriteBool(false);
        w.WriteBool(false);  // no results
        w.WriteBool(false);  // no updates
    }

    // A hostile client joined and in the host's scene, with the host's first entity (handle 0 on
    // its connection) a match player.
    struct Setup {
        RawPeer* raw;
        Marvane::ConnectionId id;
    };
    Setup JoinRaw(RawPeer& raw) {
        EXPECT_TRUE(raw.Connect(HostEndpoint()));
        RawFrames(raw, 3);
        raw.QueueReliable(RawPeer::HelloMessage());
        RawFrames(raw, 5);
        EXPECT_TRUE(raw.Number.has_value());
        raw.QueueReliable(SceneReport(Scene));
        RawFrames(raw, 5);
        return {&raw, Marvane::ConnectionId{raw.Number.value_or(0)}};
    }
};

TEST_F(EntityRulesTest, StateDestroyControlAndCommandsFromANonOwnerAreDroppedAndCounted) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& honest = JoinEntityClient("Honest");
    Net::NetworkEntity* player = host->Instantiate("MatchPlayerEntity");
    auto* state = player->GetState<IMatchPlayerState>();
    state->SetVictoryPoints(10);
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    ASSERT_TRUE(RunUntil([&] { return honest.Find(player->NetworkId()) != nullptr; }, 2.0));
    RawFrames(raw, 10);

    raw.SetEntityBlock([](Net::BitWriter& w) { UpdateBlock(w, 0, 999); });
    raw.QueueReliable(Destroy(0));
    raw.QueueReliable(Control(0));
    RawFrames(raw, 1);
    raw.SetEntityBlock([](Net::BitWriter& w) { CommandBlock(w, 0, 1, 7); });
    RawFrames(raw, 10);

    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::StateFromNonOwner), 1);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::DestroyFromNonOwner), 1);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::ControlFromClient), 1);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::CommandFromNonController), 1);
    EXPECT_EQ(state->VictoryPoints(), 10);
    EXPECT_EQ(state->DeathCount(), 0);
    ASSERT_NE(host.Find(player->NetworkId()), nullptr);
    EXPECT_NE(honest.Find(player->NetworkId()), nullptr);
    EXPECT_EQ(honest.Find(player->NetworkId())->GetState<IMatchPlayerState>()->VictoryPoints(), 10);
    // Logged once per kind; the honest client broke nothing.
    EXPECT_EQ(logs->Count("StateFromNonOwner"), 1);
    EXPECT_EQ(host->Stats().EntityMessagesRejected, 4u);
    EXPECT_EQ(host->EntityRejections(honest->ServerConnection()->Id(), EntityRejection::StateFromNonOwner), 0);

    // Once it controls the entity, its commands count.
    player->AssignControl(*host->FindConnection(s.id));
    RawFrames(raw, 5);
    raw.SetEntityBlock([](Net::BitWriter& w) { CommandBlock(w, 0, 1, 7); });
    RawFrames(raw, 5);
    EXPECT_EQ(state->DeathCount(), 7);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::CommandFromNonController), 1);
}

// Commands are read field by field from a fixed layout: every field of every command in a list
// arrives as sent, and one field out of its range drops the whole packet.
TEST_F(EntityRulesTest, CommandListsArriveFieldForFieldAndAnOutOfRangeFieldDropsThePacket) {
    EntityPeer& host = StartEntityHost();
    Net::NetworkEntity* player = host->Instantiate("MatchPlayerEntity");
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    player->AssignControl(*host->FindConnection(s.id));
    RawFrames(raw, 5);
    auto* probe = player->gameObject()->GetComponent<EntityProbe>();
    ASSERT_NE(probe, nullptr);

    struct Input {
        int victoryPoints;
        bool died, defeated;
        int deaths, maxDeaths, kills, inRow;
        bool spectator, bot;
    };
    const std::vector<Input> inputs = {{1000000, true, false, 9, 9, 999, 100, false, true},
                                       {0, false, true, 0, 3, 0, 0, true, false},
                                       {524287, true, true, 5, 1, 512, 64, true, true}};
    std::vector<std::string> sent;
    raw.SetEntityBlock([&](Net::BitWriter& w) {
        w.WriteBool(true);
        w.WriteBits(1000, 32);
        w.WriteBool(true);
        w.WriteBits(0, 12);
        w.WriteBits(1, 32);
        w.WriteBits(static_cast<std::uint32_t>(inputs.size() - 1), 4);
        sent.clear();
        for (const Input& in : inputs) {
            Marvane::MatchPlayerCommand command;
            Marvane::IMatchPlayerCommandInput& i = command.Input();
            i.SetVictoryPoints(in.victoryPoints);
            i.SetDiedDuringObjective(in.died);
            i.SetIsDefeated(in.defeated);
            i.SetDeathCount(in.deaths);
            i.SetMaxDeathCount(in.maxDeaths);
            i.SetTotalKills(in.kills);
            i.SetKillsInRow(in.inRow);
            i.SetIsSpectator(in.spectator);
            i.SetIsBot(in.bot);
            Net::WriteStream stream(w);
            command.SerializeInput(stream);
            sent.push_back(command.InputPart().ToString());
        }
        w.WriteBool(false);
        w.WriteBool(false);  // no results
        w.WriteBool(false);  // no updates
    });
    RawFrames(raw, 5);
    EXPECT_EQ(probe->ExecutedInputs, sent);

    // Command 4 with DeathCount 15 (its range is 0..9): nothing of that packet is taken.
    std::uint64_t malformed = host->Stats().MalformedPackets;
    raw.SetEntityBlock([](Net::BitWriter& w) {
        w.WriteBool(true);
        w.WriteBits(1000, 32);
        w.WriteBool(true);
        w.WriteBits(0, 12);
        w.WriteBits(4, 32);
        w.WriteBits(0, 4);
        w.WriteBits(7, 20);  // VictoryPoints
        w.WriteBits(0, 2);   // two flags
        w.WriteBits(15, 4);  // DeathCount out of range
        w.WriteBits(0, 4 + 10 + 7 + 2);
        w.WriteBool(false);
        w.WriteBool(false);
        w.WriteBool(false);
    });
    RawFrames(raw, 3);
    EXPECT_GT(host->Stats().MalformedPackets, malformed);
    EXPECT_EQ(probe->ExecutedInputs.size(), inputs.size());
    EXPECT_EQ(player->GetState<IMatchPlayerState>()->DeathCount(), 5);
}

TEST_F(EntityRulesTest, AClientCreatesOnlyKartsAndProjectilesUnderItsOwnNumber) {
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
    namespace Ids = Marvane::SpawnableEntityIds;
    std::vector<Case> cases = {
        {NetworkId::Make(own, 1), Ids::MatchPlayerEntity, EntityRejection::TemplateNotAllowed, false},
        {NetworkId::Make(own, 2), Ids::NitroGiver, EntityRejection::TemplateNotAllowed, false},
        {NetworkId::Make(own, 3), Ids::Train, EntityRejection::TemplateNotAllowed, false},
        {NetworkId::Make(1, 4), Ids::Kart_Container, EntityRejection::EntityIdNotSender, false},
        {NetworkId::Make(own, 5), Ids::Kart_Container, EntityRejection::TemplateNotAllowed, true},
        {NetworkId::Make(own, 6), Ids::SodaLauncherProjectile, EntityRejection::TemplateNotAllowed, true},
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
    raw.SetEntityBlock([](Net::BitWriter& w) { UpdateBlock(w, 2048, 5); });
    RawFrames(raw, 3);
    EXPECT_EQ(host->Stats().MalformedPackets, malformed);

    // The runtime of a client refuses such a creation itself.
    EXPECT_EQ(other->Instantiate("MatchPlayerEntity"), nullptr);
    EXPECT_TRUE(logs->Contains("Only the host creates MatchPlayerEntity entities"));
}

TEST_F(EntityRulesTest, TheGamesCheckSeesAClientsEntityBeforeTheHostCreatesOrRelaysIt) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    std::vector<std::uint32_t> asked;
    host->SetClientEntityCheck([&](const Net::ClientEntityRequest& request) {
        asked.push_back(request.Sender.Id().Number);
        auto* token = dynamic_cast<TestToken*>(request.Token.get());
        // The kart's token must name the sender's own player.
        return token != nullptr && static_cast<std::uint32_t>(token->Code) == request.Sender.Id().Number;
    });
    std::uint32_t aNumber = a->ServerConnection()->Id().Number;
    NetworkId good = a->Instantiate("Kart_Container", std::make_shared<TestToken>(static_cast<int>(aNumber), "own"))->NetworkId();
    NetworkId bad = a->Instantiate("Kart_Container", std::make_shared<TestToken>(99, "someone else's"))->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(good) != nullptr; }, 3.0));
    Simulate(0.5);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{aNumber, aNumber}));
    EXPECT_EQ(host.Find(bad), nullptr);
    EXPECT_EQ(b.Find(bad), nullptr);
    EXPECT_EQ(host->EntityRejections(a->ServerConnection()->Id(), EntityRejection::RefusedByGame), 1);
    // The refused kart's owner goes on sending its state: nothing breaks.
    a.Find(bad)->GetState<IKartState>()->SetHealth(5);
    a.Find(good)->GetState<IKartState>()->SetHealth(6);
    ASSERT_TRUE(RunUntil([&] { return b.Find(good)->GetState<IKartState>()->Health() == 6; }, 2.0));
    EXPECT_EQ(host->Stats().MalformedPackets, 0u);
}

TEST_F(EntityRulesTest, EntityEventsReachTheirTargetsAndOnlyTheOwnersAreRelayed) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& a = JoinEntityClient("A");
    EntityPeer& b = JoinEntityClient("B");
    NetworkId kart = a->Instantiate("Kart_Container")->NetworkId();
    NetworkId hostKart = host->Instantiate("Kart_Container")->NetworkId();
    ASSERT_TRUE(RunUntil([&] { return b.Find(kart) && host.Find(kart) && a.Find(hostKart) && b.Find(hostKart); }, 3.0));
    Simulate(0.3);

    // The owner's weapon use, for everyone but itself.
    a->MakeCurrent();
    Marvane::WeaponUsedEvent::Post(kart, Marvane::EntityEventTargets::EveryoneExceptOwner, kart);
    ASSERT_TRUE(RunUntil([&] { return b.Probe(kart)->WeaponUsers.size() == 1; }, 2.0));
    Frame();
    EXPECT_EQ(host.Probe(kart)->WeaponUsers, (std::vector<NetworkId>{kart}));
    EXPECT_TRUE(a.Probe(kart)->WeaponUsers.empty());

    // Only the owner.
    host->MakeCurrent();
    Marvane::WeaponUsedEvent::Post(hostKart, Marvane::EntityEventTargets::OnlyOwner, hostKart);
    Simulate(0.3);
    EXPECT_EQ(host.Probe(hostKart)->WeaponUsers.size(), 1u);
    EXPECT_TRUE(a.Probe(hostKart)->WeaponUsers.empty());
    EXPECT_TRUE(b.Probe(hostKart)->WeaponUsers.empty());

    // A client's event on a kart it does not own, sent past the create forms as a modified client
    // would: dropped by the host, so it goes no further.
    auto* forged = static_cast<Marvane::WeaponUsedEvent*>(Marvane::WeaponUsedEvent::StaticDescriptor().Take());
    forged->SetRouting(static_cast<int>(Marvane::EntityEventTargets::EveryoneExceptOwner), {},
                       Marvane::EventReliability::Unreliable, kart);
    forged->SetWeaponUser(kart);
    b->Send(forged);
    Simulate(0.5);
    EXPECT_EQ(b.Probe(kart)->WeaponUsers.size(), 2u);  // its own copy heard it, nobody else
    EXPECT_EQ(host.Probe(kart)->WeaponUsers.size(), 1u);
    EXPECT_TRUE(a.Probe(kart)->WeaponUsers.empty());
    EXPECT_GE(host->Policy().RejectionCount(b->ServerConnection()->Id()) +
                  host->EntityRejections(b->ServerConnection()->Id(), EntityRejection::EntityEventFromNonOwner),
              1);
}

}  // namespace
