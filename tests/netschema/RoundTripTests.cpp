/*
 * Checks that network events survive being written to bits and read back, and that broken input
 * yields no event. The round trips take an event from its type descriptor, fill it, route it,
 * encode and decode it, and compare the two sides field by field through the property descriptors,
 * so new event types are covered without code of their own. The malformed cases bypass the event
 * writer and put the bits together by hand, as they need envelopes that valid events don't
 * produce. In both directions a null result from Decode() stands for a dropped event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/EventCodec.h"
#include "platform/net/NetworkEvent.h"
#include "netschema/PlayerStaticValuesInitialized.h"
#include "netschema/SchemaTypes.h"
#include "netschema/WeaponUsedEvent.h"

using namespace Marvane;

namespace {

// Also holds the result of a failed decode: the deleter isn't called for null.
struct Released {
    void operator()(NetObject* object) const { object->Release(); }
};
using EventHolder = std::unique_ptr<NetworkEvent, Released>;

// Copies the bytes out, because the writers in this file are locals and the result has to outlive
// them.
std::vector<std::uint8_t> Finish(Net::BitWriter& writer) {
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

// Every field at the top (or the bottom) of what it can carry.
void FillAtLimits(NetObject& object, bool top) {
    // Works from the descriptor alone, so it fits any event type. The limits matter because a
    // field encoded in too few bits would fail at its largest value first.
    for (const PropertyDescriptor& p : object.Descriptor().Properties()) {
        switch (p.Kind) {
        case PropertyKind::Integer: object.SetIntValue(p.Index, top ? p.Max : p.Min); break;
        case PropertyKind::Float:
            // Quantized floats have a declared range and go to its ends. The others have none, so
            // they get values close to the largest a float can hold, about 3.4e38.
            object.SetFloatValue(p.Index, p.Quantized ? (top ? p.FloatMax : p.FloatMin) : (top ? 3.0e38f : -3.0e38f));
            break;
        case PropertyKind::Flag: object.SetBoolValue(p.Index, top); break;
        case PropertyKind::Text: {
            std::string text;
            // At the bottom the text stays empty. At the top it grows by two bytes a step while it
            // still fits: a cap of 64 is filled exactly, a cap of 63 would end at 62.
            if (top) {
                // UTF-8 fields at their cap in two-byte letters, ASCII ones in plain letters.
                while (text.size() + 2 <= p.MaxBytes) text += p.Encoding == Net::TextEncoding::Utf8 ? "\xC3\xA9" : "zz";
            }
            object.SetTextValue(p.Index, text);
            break;
        }
        case PropertyKind::EntityReference:
        case PropertyKind::EntityNetworkId: object.SetIdValue(p.Index, top ? NetworkId{~0ull} : NetworkId{}); break;
        case PropertyKind::Vector3:
            // Mixes both signs with 1.0e-38, which is below the smallest normal float, so a codec
            // that rounds tiny values to zero would be noticed.
            object.SetVectorValue(p.Index, top ? Engine::Vector3{3.0e38f, -3.0e38f, 1.0e-38f} : Engine::Vector3{});
            break;
        // These two kinds are passed over here and in ExpectSameFields() alike, so a passing round
        // trip says nothing about them.
        case PropertyKind::Rotation:
        case PropertyKind::Transform: break;
        }
    }
}

void ExpectSameFields(const NetObject& a, const NetObject& b) {
    // Compares addresses: both objects must share one descriptor, because the loop uses the
    // property list of a to index the cells of b.
    ASSERT_EQ(&a.Descriptor(), &b.Descriptor());
    for (const PropertyDescriptor& p : a.Descriptor().Properties()) {
        const ValueCell& x = a.Cells()[p.FirstCell];
        const ValueCell& y = b.Cells()[p.FirstCell];
        std::string where = a.Descriptor().Name() + "." + p.Name;
        switch (p.Kind) {
        case PropertyKind::Integer: EXPECT_EQ(x.Int, y.Int) << where; break;
        case PropertyKind::Float:
            if (p.Quantized) {
                // A quantized value is rounded to the nearest step, so it may be off by half a
                // step. With a step of 0.5, 3.2 would arrive as 3.0, which is 0.2 off and within
                // 0.25.
                EXPECT_NEAR(x.Float, y.Float, p.Step / 2) << where;
            } else {
                EXPECT_EQ(x.Float, y.Float) << where;
            }
            break;
        case PropertyKind::Flag: EXPECT_EQ(x.Bool, y.Bool) << where; break;
        case PropertyKind::Text: EXPECT_EQ(a.TextValue(p.Index), b.TextValue(p.Index)) << where; break;
        case PropertyKind::EntityReference:
        case PropertyKind::EntityNetworkId: EXPECT_EQ(x.Id, y.Id) << where; break;
        case PropertyKind::Vector3:
            EXPECT_EQ(x.Vector.x, y.Vector.x) << where;
            EXPECT_EQ(x.Vector.y, y.Vector.y) << where;
            EXPECT_EQ(x.Vector.z, y.Vector.z) << where;
            break;
        case PropertyKind::Rotation:
        case PropertyKind::Transform: break;
        }
    }
}

std::vector<std::uint8_t> Encode(NetworkEvent& evnt) {
    Net::BitWriter writer(16384);
    // EXPECT and not ASSERT, as gtest's fatal assertions can't be used in a function that returns
    // a value.
    EXPECT_TRUE(EventCodec::Write(writer, evnt));
    return Finish(writer);
}

EventHolder Decode(const std::vector<std::uint8_t>& bytes) {
    Net::BitReader reader(bytes);
    // The reliability is passed in and not read from the bytes, so a decoded event reports
    // ReliableOrdered however it was sent.
    return EventHolder(EventCodec::Read(reader, EventReliability::ReliableOrdered, SchemaTypes::Table()));
}

}  // namespace

TEST(SchemaRoundTrip, EveryEventRoundTripsAtItsLimitsInEachOfItsForms) {
    int events = 0;
    for (const TypeDescriptor* type : SchemaTypes::All()) {
        if (type->Kind() != TypeKind::Event) continue;
        ++events;
        for (bool top : {true, false}) {
            // A type may have a global form, an entity form or both. The entity form needs a real
            // id, since an entity event with id 0 is dropped on reading.
            std::vector<std::pair<int, NetworkId>> forms;
            if (type->HasGlobalForm()) forms.emplace_back(static_cast<int>(EventTargets::Others), NetworkId{});
            if (type->HasEntityForm())
                forms.emplace_back(static_cast<int>(EntityEventTargets::EveryoneExceptOwner), NetworkId::Make(2, 9));
            for (auto [targets, entity] : forms) {
                EventHolder sent(static_cast<NetworkEvent*>(type->Take()));
                FillAtLimits(*sent, top);
                sent->SetRouting(targets, ConnectionId{}, EventReliability::ReliableOrdered, entity);
                auto bytes = Encode(*sent);
                EventHolder received = Decode(bytes);
                ASSERT_NE(received, nullptr) << type->Name() << " targets " << targets;
                EXPECT_EQ(received->Targets(), targets);
                EXPECT_EQ(received->TargetEntity(), entity);
                EXPECT_EQ(received->Reliability(), EventReliability::ReliableOrdered);
                ExpectSameFields(*sent, *received);
            }
        }
    }
    // Pins the number of event types, so the test can't pass by looping over too few, and a new
    // event has to be counted here on purpose.
    EXPECT_EQ(events, 25);
}

// The name holds a two-byte and a four-byte sequence, 8 characters in 12 bytes, so it would break
// if lengths were counted in characters or bytes were cut to 7 bits.
TEST(SchemaRoundTrip, PlayerNamesTravelAsUtf8) {
    EventHolder sent(static_cast<NetworkEvent*>(PlayerStaticValuesInitialized::StaticDescriptor().Take()));
    auto& e = static_cast<PlayerStaticValuesInitialized&>(*sent);
    e.SetFields(7, "J\xC3\xBCrgen \xF0\x9F\x8F\x81", "BACKEND7", 0, 2, 0, 3);
    e.SetRouting(static_cast<int>(EventTargets::Others), {}, EventReliability::ReliableOrdered, {});
    EventHolder received = Decode(Encode(*sent));
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(static_cast<PlayerStaticValuesInitialized&>(*received).Name(), "J\xC3\xBCrgen \xF0\x9F\x8F\x81");
}

TEST(SchemaRoundTrip, MalformedEnvelopesAreDropped) {
    // Writes the envelope by hand: type id, targets, then an entity id only when the target number
    // is odd, which marks the entity form. The fields follow directly, with no length in front.
    auto header = [](std::uint32_t typeId, std::uint32_t targets, std::uint64_t entity,
                     std::function<void(Net::BitWriter&)> fields) {
        Net::BitWriter writer(8192);
        writer.WriteBits(typeId, EventCodec::TypeIdBits);
        writer.WriteBits(targets, EventCodec::TargetsBits);
        if (targets % 2 == 1) writer.WriteUInt64(entity);
        if (fields) fields(writer);
        return Finish(writer);
    };
    // Gives the bad envelopes plenty of field bits, so that they are dropped for the fault in
    // question and not for running out of data. The inner lambda copies the bit count because it
    // outlives this call.
    auto zeros = [](int bits) {
        return [bits](Net::BitWriter& w) {
            for (int i = 0; i < bits; ++i) w.WriteBool(false);
        };
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"type id of no type", header(1, 2, 0, zeros(64))},
        {"type id of a state", header(45, 2, 0, zeros(400))},
        {"type id of the command", header(7, 2, 0, zeros(100))},
        {"entity-only event in a global form", header(19, 2, 0, zeros(64))},
        {"global-only event in an entity form", header(18, 1, 5, zeros(200))},
        {"entity event without an entity", header(24, 1, 0, zeros(64))},
        {"target number of no set", header(18, 0, 0, zeros(200))},
        {"even target number past the sets", header(18, 14, 0, zeros(200))},
        {"ASCII scene name with a byte above 0x7F", header(13, 2, 0,
                                                           [](Net::BitWriter& w) {
                                                               w.WriteBits(1, 7);
                                                               w.WriteBits(0xE9, 8);
                                                               w.WriteBool(true);
                                                           })},
        {"buff id longer than 64 bytes", header(25, 4, 0,
                                                [](Net::BitWriter& w) {
                                                    w.WriteUInt64(1);
                                                    w.WriteUInt64(1);
                                                    w.WriteBits(0, 9);
                                                    // The 7-bit length can express up to 127, more than
                                                    // the 64 bytes allowed. All 100 bytes are really
                                                    // there, so only the reader's own check of the cap
                                                    // can refuse them.
                                                    w.WriteBits(100, 7);
                                                    for (int i = 0; i < 100; ++i) w.WriteBits('b', 8);
                                                    w.WriteBool(true);
                                                    w.WriteBits(0, 15);
                                                })},
        {"player name that is not UTF-8", header(36, 4, 0,
                                                 [](Net::BitWriter& w) {
                                                     w.WriteBits(1, 5);
                                                     w.WriteBits(2, 7);
                                                     // 0xC3 opens a two-byte sequence, but 0x41 is not a
                                                     // continuation byte (0x80 to 0xBF), so the text is
                                                     // invalid although its length is right.
                                                     w.WriteBits(0xC3, 8);
                                                     w.WriteBits(0x41, 8);
                                                     w.WriteBits(0, 7);
                                                     w.WriteBits(0, 32);
                                                 })},
        {"objective duration past its range", header(17, 2, 0,
                                                     [](Net::BitWriter& w) {
                                                         w.WriteBits(0, 9);
                                                         // 14 bits reach up to 16383, so a value past the
                                                         // allowed range fits on the wire and has to be
                                                         // caught after reading.
                                                         w.WriteBits(10001, 14);
                                                         w.WriteBool(false);
                                                     })},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), nullptr) << c.what;
}

// Cuts a valid event after each byte count from 0 to one short of the full length. The loss of
// even the last byte must be noticed.
TEST(SchemaRoundTrip, EveryCutOfAValidEventIsDropped) {
    EventHolder sent(static_cast<NetworkEvent*>(WeaponUsedEvent::StaticDescriptor().Take()));
    FillAtLimits(*sent, true);
    sent->SetRouting(1, {}, EventReliability::Unreliable, NetworkId::Make(3, 3));
    auto bytes = Encode(*sent);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Decode(cut), nullptr) << length;
    }
    // The uncut bytes must decode; otherwise the refusals above could have some other cause than
    // the missing end.
    EXPECT_NE(Decode(bytes), nullptr);
}
