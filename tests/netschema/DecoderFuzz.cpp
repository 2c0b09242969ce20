/*
 * Feeds arbitrary bytes to the match schema's decoders and builds valid encodings to mutate.
 * FuzzDecoders passes the same input to the event, state, command and text paths in turn, and each
 * path starts reading at the first byte. Where a decode succeeds, the event and state paths also
 * encode the result again and abort through Require if something was lost. The receive policy and
 * its fake runtime are built once and shared by all inputs.
 */
#include "DecoderFuzz.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FakeNetworkRuntime.h"
#include "platform/net/EventCodec.h"
#include "netschema/ItemGiverState.h"
#include "netschema/KartState.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/PayloadTexts.h"
#include "netschema/ReceiveRules.h"
#include "netschema/SchemaTypes.h"
#include "netschema/SpawnedProjectileState.h"
#include "netschema/TextLimits.h"
#include "netschema/TransformState.h"

namespace MarvaneTest {

namespace {

using namespace Marvane;

// Events are reference counted and pooled, so the holder releases its reference instead of
// deleting the object.
struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<NetworkEvent, Released>;

// A finding: abort, so that libFuzzer and the seeded test both stop on it.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "decoder fuzz: %s\n", what);
        std::abort();
    }
}

std::vector<std::uint8_t> EncodeEvent(NetworkEvent& evnt) {
    Net::BitWriter writer(16384);
    Require(EventCodec::Write(writer, evnt), "a decoded event does not encode");
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

// A host whose clients 2 and 3 own a kart each, with a projectile of 2's, for the policy.
FakeNetworkRuntime& PolicyRuntime() {
    // The lambda runs once, on first use, and the runtime is never deleted, so the policy that
    // refers to it stays valid until the process ends.
    static FakeNetworkRuntime* runtime = [] {
        auto* r = new FakeNetworkRuntime(PeerRole::Host);
        // Clears the current runtime, so this long-lived one does not stay behind as the runtime
        // that other tests' Create and Send calls would find.
        SetCurrentNetworkRuntime(nullptr);
        r->AddEntity(2, 1);
        r->AddEntity(3, 1);
        r->AddEntity(2, 2, SpawnableEntityIds::SodaLauncherProjectile);
        static MatchPlayerState player;
        r->ControlledPlayers[2] = &player;
        return r;
    }();
    return *runtime;
}

void FuzzEvent(const std::uint8_t* data, std::size_t size) {
    Net::BitReader reader({data, size});
    EventHolder evnt(EventCodec::Read(reader, EventReliability::ReliableOrdered, SchemaTypes::Table()));
    if (!evnt) return;

    static ReceivePolicy policy(PolicyRuntime(), ReceiveRules::All());
    // The verdict is ignored: accepted or refused, the event goes on to the round trip. The sender
    // is client 2, one of the kart owners set up above.
    policy.Check(*evnt, EventOrigin::FromClient(ConnectionId{2}), 0.0);
    (void)evnt->ToString();

    // What decoded encodes again, and decodes to the same thing.
    auto bytes = EncodeEvent(*evnt);
    Net::BitReader again(bytes);
    EventHolder second(EventCodec::Read(again, EventReliability::ReliableOrdered, SchemaTypes::Table()));
    Require(second != nullptr, "a re-encoded event does not decode");
    // Compares the decoded values as text and not the bytes, because the input may carry trailing
    // bits that the new encoding does not repeat.
    Require(second->ToString() == evnt->ToString(), "a re-encoded event decodes differently");
    // The text form shows only the type name and the fields, so targets and target entity need
    // their own comparison.
    Require(second->Targets() == evnt->Targets() && second->TargetEntity() == evnt->TargetEntity(),
            "a re-encoded event lost its routing");
}

template <typename State>
void FuzzState(const std::uint8_t* data, std::size_t size) {
    State state;
    std::string before = state.ToString();
    Net::BitReader reader({data, size});
    auto received = state.ReadUpdate(reader);
    if (!received) {
        // An update is applied whole or not at all: even when the failure comes after some
        // properties were read, the state must print as it did before.
        Require(state.ToString() == before, "a rejected update changed the state");
        return;
    }
    Net::BitWriter writer(1200);
    // ReadUpdate gives the mask of received properties and WriteUpdate the mask of those written.
    // The two are equal only if everything received fits into the 1200-byte writer again.
    Require(state.WriteUpdate(writer, *received) == *received, "a received update does not fit again");
}

void FuzzCommand(const std::uint8_t* data, std::size_t size) {
    MatchPlayerCommand command;
    Net::BitReader reader({data, size});
    Net::ReadStream in(reader);
    // The result is read from where the input ended, so it is tried only after the input decoded.
    if (command.SerializeInput(in)) command.SerializeResult(in);
}

void FuzzTexts(const std::uint8_t* data, std::size_t size) {
    // The texts arrive capped at 4096 bytes.
    std::string_view text(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, PayloadTextMaxBytes));
    (void)PayloadTexts::ParseActiveEvents(text);
    (void)PayloadTexts::ParseLeaderboard(text);
    (void)PayloadTexts::ParseKillEvents(text);
    (void)PayloadTexts::ParseSlotItemIDs(text);
    (void)PayloadTexts::ParseLeaveTime(text);
}

}  // namespace

void FuzzDecoders(const std::uint8_t* data, std::size_t size) {
    FuzzEvent(data, size);
    FuzzState<KartState>(data, size);
    FuzzState<MatchPlayerState>(data, size);
    FuzzState<ItemGiverState>(data, size);
    FuzzState<SpawnedProjectileState>(data, size);
    FuzzState<TransformState>(data, size);
    FuzzCommand(data, size);
    FuzzTexts(data, size);
}

std::vector<std::vector<std::uint8_t>> DecoderSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const TypeDescriptor* type : SchemaTypes::All()) {
        if (type->Kind() != TypeKind::Event) continue;
        EventHolder evnt(static_cast<NetworkEvent*>(type->Take()));
        for (const PropertyDescriptor& p : type->Properties()) {
            // Integers take their upper limit from the descriptor, which keeps the seeds valid
            // when a range changes. Kinds not handled here keep the zero value of a fresh event.
            if (p.Kind == PropertyKind::Integer) evnt->SetIntValue(p.Index, p.Max);
            if (p.Kind == PropertyKind::Text) evnt->SetTextValue(p.Index, "[1,3]");
            if (p.Kind == PropertyKind::EntityReference || p.Kind == PropertyKind::EntityNetworkId) {
                evnt->SetIdValue(p.Index, NetworkId::Make(2, 1));
            }
        }
        if (type->HasGlobalForm()) {
            evnt->SetRouting(static_cast<int>(EventTargets::Others), {}, EventReliability::ReliableOrdered, {});
            seeds.push_back(EncodeEvent(*evnt));
        }
        // A type with both forms adds two seeds: the same event is routed anew, this time to
        // entity 2:1, and its field values stay.
        if (type->HasEntityForm()) {
            evnt->SetRouting(static_cast<int>(EntityEventTargets::Everyone), {}, EventReliability::Unreliable,
                             NetworkId::Make(2, 1));
            seeds.push_back(EncodeEvent(*evnt));
        }
    }
    KartState kart;
    kart.SetHealth(1500);
    kart.SetWeapon(-1);
    kart.Transform().SetPosition({1, 2, 3});
    Net::BitWriter writer;
    // 0x3FF has ten bits set, one for each KartState property from 0 to 9, so the seed holds a
    // full update.
    kart.WriteUpdate(writer, 0x3FF);
    writer.Flush();
    seeds.emplace_back(writer.Data().begin(), writer.Data().end());
    return seeds;
}

}  // namespace MarvaneTest
