/*
 * Checks the schema from MatchSchema first as plain data, then on a running host with clients. The
 * runtime tests register a probe component under each spawnable's name, let a raw peer write
 * blocks and creations by hand, and read the results from the probe, the packet counters and the
 * rejection counts. A raw peer has to join before it can be given control or create entities,
 * since the join yields its connection number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/MatchSchema.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SchemaTypes.h"
#include "netschema/SpawnableEntityIds.h"
#include "platform/net/EntityBehaviour.h"
#include "platform/net/support/RawEntityFixture.h"

using namespace MarvaneTest;
using namespace Marvane;
using Net::EntityRejection;

namespace {

// ---- What the match hands the runtime ---------------------------------------------------------

TEST(MatchSchema, HandsTheRuntimeEveryTypeTemplateTheCommandAndTheRules) {
    const Net::RuntimeSchema& schema = MatchSchema();
    auto types = SchemaTypes::All();
    // Compares descriptor pointers, so the schema must list the same descriptor objects in the
    // same order as SchemaTypes.
    EXPECT_EQ(schema.Types, std::vector<const TypeDescriptor*>(types.begin(), types.end()));
    auto rules = ReceiveRules::All();
    // Stops on a size mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(schema.ReceiveRules.size(), rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(schema.ReceiveRules[i].TypeId, rules[i].TypeId);

    // The match player's entity takes the commands; its command travels as an input and a result.
    EXPECT_EQ(schema.Commands.StateTypeId, MatchPlayerState::TypeIdValue);
    EXPECT_EQ(schema.Commands.Command, &MatchPlayerCommand::StaticDescriptor());
    EXPECT_EQ(schema.Commands.Input, &MatchPlayerCommandPart::InputDescriptor());
    EXPECT_EQ(schema.Commands.Result, &MatchPlayerCommandPart::ResultDescriptor());
}

TEST(MatchSchema, AClientCreatesOnlyItsKartAndItsProjectiles) {
    const Net::RuntimeSchema& schema = MatchSchema();
    // The number of templates must equal Last, so raising Last without adding a template stops the
    // test here.
    ASSERT_EQ(static_cast<int>(schema.Spawnables.size()), SpawnableEntityIds::Last);
    std::vector<std::string> clientMade;
    for (const Net::SpawnableTemplate& t : schema.Spawnables) {
        SCOPED_TRACE(std::string(t.Name));
        EXPECT_EQ(t.Name, SpawnableEntityIds::Names[static_cast<std::size_t>(t.Id)]);
        EXPECT_EQ(t.StateTypeId, SpawnableEntityIds::StateTypeIdOf(t.Id));
        EXPECT_NE(SchemaTypes::Find(t.StateTypeId), nullptr);
        if (t.ClientMayCreate) clientMade.emplace_back(t.Name);
    }
    // Sorting makes the check independent of template order; the expected names below therefore
    // have to stay in alphabetical order.
    std::sort(clientMade.begin(), clientMade.end());
    EXPECT_EQ(clientMade, (std::vector<std::string>{"DonutMinesDispenserProjectile", "GroundDonutMineProjectile",
                                                    "Kart_Container", "MachineGumItemProjectile",
                                                    "PizzaShieldProjectile", "RollerGrillArtilleryProjectile",
                                                    "SodaLauncherProjectile"}));
}

// ---- The runtime on the match's schema --------------------------------------------------------

// The one component of the match's templates here: it binds the state's transform, and plays the
// match player's command rule (the owner copies a command's DeathCount into the state).
class MatchProbe : public Net::EntityBehaviour<> {
public:
    std::vector<std::string> ExecutedInputs;

    void Attached() override {
        // Binding may return null, in which case there is no transform to connect.
        if (NetworkTransform* binding = networkState()->Binding()) binding->SetTransforms(transform());
    }
    void ExecuteCommand(NetObject* command, bool resetState) override {
        auto* c = static_cast<MatchPlayerCommand*>(command);
        // Resets and repeated executions return early, so ExecutedInputs gets one entry per
        // command however often the runtime runs it again.
        if (resetState || !c->IsFirstExecution()) return;
        ExecutedInputs.push_back(c->InputPart().ToString());
        if (entity()->IsOwner()) {
            // The probe sits on every template, and not every entity's state is a match player's,
            // hence the checked cast.
            if (auto* player = dynamic_cast<IMatchPlayerState*>(networkState())) {
                player->SetDeathCount(c->Input().DeathCount());
            }
        }
    }
};

// Runs the peers on the real match schema, with a probe in place of each template's usual content.
// The templates are registered in SetUp, before a test body starts a host, so creation by name can
// find them.
class MatchRuntimeRulesTest : public RawEntityFixture {
protected:
    const Net::RuntimeSchema* PeerSchema() const override { return &MatchSchema(); }
    void SetUp() override {
        RawEntityFixture::SetUp();
        for (const Net::SpawnableTemplate& t : MatchSchema().Spawnables) {
            engine->Scenes().RegisterTemplate(std::string(t.Name),
                                              [](Engine::GameObject& root) { root.AddComponent<MatchProbe>(); });
        }
    }
    // An entity block with one update of a match player's VictoryPoints.
    static void PointsBlock(Net::BitWriter& w, std::uint16_t handle, int points) {
        UpdateBlock(w, handle, [points](Net::BitWriter& out) {
            MatchPlayerState state;
            state.SetVictoryPoints(points);
            // The mask has just the VictoryPoints bit set, so this is the one property the update
            // carries.
            state.WriteUpdate(out, 1u << MatchPlayerState::VictoryPointsProperty);
        });
    }
};

// Commands are read field by field from the match player's layout: every field of every command
// in a list arrives as sent, and one field out of its range drops the whole packet.
TEST_F(MatchRuntimeRulesTest, CommandListsArriveFieldForFieldAndAnOutOfRangeFieldDropsThePacket) {
    EntityPeer& host = StartEntityHost();
    Net::NetworkEntity* player = host->Instantiate("MatchPlayerEntity");
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    // Dereferences the lookup result, so it must come after JoinRaw has produced a connection
    // known to the host.
    player->AssignControl(*host->FindConnection(s.id));
    RawFrames(raw, 5);
    auto* probe = player->gameObject()->GetComponent<MatchProbe>();
    ASSERT_NE(probe, nullptr);

    struct Input {
        int victoryPoints;
        bool died, defeated;
        int deaths, maxDeaths, kills, inRow;
        bool spectator, bot;
    };
    // The values are chosen to expose a field read at the wrong width or offset: 524287 sets the
    // low 19 of VictoryPoints' 20 bits, 512 is the top bit of the 10 for TotalKills, and 64 the
    // top bit of the 7 for KillsInRow. DeathCount takes both ends of its range, 9 and 0.
    const std::vector<Input> inputs = {{1000000, true, false, 9, 9, 999, 100, false, true},
                                       {0, false, true, 0, 3, 0, 0, true, false},
                                       {524287, true, true, 5, 1, 512, 64, true, true}};
    std::vector<std::string> sent;
    raw.SetEntityBlock([&](Net::BitWriter& w) {
        // The block writer may run for more than one packet; clearing keeps one round of texts in
        // the list instead of accumulating repeats.
        sent.clear();
        // The list starts at command 1 and holds three inputs, so the malformed block further down
        // continues with command 4.
        CommandListBlock(w, 0, 1, static_cast<int>(inputs.size()), [&](Net::BitWriter& out, int n) {
            const Input& in = inputs[static_cast<std::size_t>(n)];
            MatchPlayerCommand command;
            IMatchPlayerCommandInput& i = command.Input();
            i.SetVictoryPoints(in.victoryPoints);
            i.SetDiedDuringObjective(in.died);
            i.SetIsDefeated(in.defeated);
            i.SetDeathCount(in.deaths);
            i.SetMaxDeathCount(in.maxDeaths);
            i.SetTotalKills(in.kills);
            i.SetKillsInRow(in.inRow);
            i.SetIsSpectator(in.spectator);
            i.SetIsBot(in.bot);
            Net::WriteStream stream(out);
            command.SerializeInput(stream);
            sent.push_back(command.InputPart().ToString());
        });
    });
    RawFrames(raw, 5);
    // Comparing whole lists covers order and count as well as fields, so a command executed twice
    // would fail here too.
    EXPECT_EQ(probe->ExecutedInputs, sent);

    // Command 4 with DeathCount 15 (its range is 0..9): nothing of that packet is taken.
    std::uint64_t malformed = host->Stats().MalformedPackets;
    raw.SetEntityBlock([](Net::BitWriter& w) {
        CommandListBlock(w, 0, 4, 1, [](Net::BitWriter& out, int) {
            out.WriteBits(7, 20);  // VictoryPoints
            out.WriteBits(0, 2);   // two flags
            out.WriteBits(15, 4);  // DeathCount out of range
            // Fills the remaining fields with zeros: 4 bits for MaxDeathCount, 10 for TotalKills,
            // 7 for KillsInRow and 2 flags. The input is then 20 + 2 + 4 + 23 = 49 bits, its full
            // length, so the rejection comes from the range of DeathCount and not from a short
            // read.
            out.WriteBits(0, 4 + 10 + 7 + 2);
        });
    });
    RawFrames(raw, 3);
    // Checks for growth rather than an exact number, as the block can go out in several packets.
    EXPECT_GT(host->Stats().MalformedPackets, malformed);
    EXPECT_EQ(probe->ExecutedInputs.size(), inputs.size());
    // 5 is the DeathCount of the last accepted input, so the 15 was neither stored nor clamped to
    // 9.
    EXPECT_EQ(player->GetState<IMatchPlayerState>()->DeathCount(), 5);
}

TEST_F(MatchRuntimeRulesTest, AClientCreatesOnlyKartsAndProjectilesUnderItsOwnNumber) {
    EntityPeer& host = StartEntityHost();
    EntityPeer& other = JoinEntityClient("Other");
    RawPeer raw(network.CreateTransport());
    Setup s = JoinRaw(raw);
    std::uint32_t own = s.id.Number;

    struct Case {
        NetworkId id;
        int spawnable;
        bool accepted;
    };
    namespace Ids = SpawnableEntityIds;
    // The first three use the sender's own number with templates a client may not create, giving
    // three TemplateNotAllowed. The fourth is an allowed kart under connection 1, giving one
    // EntityIdNotSender. Counters differ throughout, so no two ids collide.
    std::vector<Case> cases = {
        {NetworkId::Make(own, 1), Ids::MatchPlayerEntity, false},
        {NetworkId::Make(own, 2), Ids::NitroGiver, false},
        {NetworkId::Make(own, 3), Ids::Train, false},
        {NetworkId::Make(1, 4), Ids::Kart_Container, false},
        {NetworkId::Make(own, 5), Ids::Kart_Container, true},
        {NetworkId::Make(own, 6), Ids::SodaLauncherProjectile, true},
    };
    // Handles follow the order of the cases, so 2048 belongs to the refused MatchPlayerEntity; the
    // update sent later relies on that.
    std::uint16_t handle = 2048;
    for (const Case& c : cases) raw.QueueReliable(Create(handle++, c.id, c.spawnable));
    RawFrames(raw, 10);
    // Leaves time for accepted entities to reach the other client, which is checked next to the
    // host.
    Simulate(0.5);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::TemplateNotAllowed), 3);
    EXPECT_EQ(host->EntityRejections(s.id, EntityRejection::EntityIdNotSender), 1);
    for (const Case& c : cases) {
        // Compares presence with the expectation, so a refused entity that exists fails just as an
        // accepted one that is absent.
        EXPECT_EQ(host.Find(c.id) != nullptr, c.accepted) << c.id.ToString();
        EXPECT_EQ(other.Find(c.id) != nullptr, c.accepted) << c.id.ToString();
    }
    // A refused entity's handle still parses: its updates are dropped, the packets are not.
    std::uint64_t malformed = host->Stats().MalformedPackets;
    raw.SetEntityBlock([](Net::BitWriter& w) { PointsBlock(w, 2048, 5); });
    RawFrames(raw, 3);
    EXPECT_EQ(host->Stats().MalformedPackets, malformed);

    // The runtime of a client refuses such a creation itself.
    EXPECT_EQ(other->Instantiate("MatchPlayerEntity"), nullptr);
    EXPECT_TRUE(logs->Contains("Only the host creates MatchPlayerEntity entities"));
}

}  // namespace
