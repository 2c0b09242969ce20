/*
 * Tests how tokens are laid out in bits, how damaged ones are refused, and how the registry and
 * the session properties carry them. Most tests write a token into a byte vector and read it into
 * a second object, through the same Serialize method in both directions. The layout test reads the
 * raw bits instead, so an error made alike in writing and reading would still show. The registry
 * tests add the class name that travels ahead of the fields.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "platform/net/ProtocolToken.h"
#include "platform/net/SessionProperties.h"
#include "platform/net/support/NetTestPeer.h"

using namespace Net;

namespace {

// Every field kind a token has, in one record.
class AllKindsToken final : public IProtocolToken {
public:
    bool Flag = false;
    std::int32_t Number = 0;
    float Fraction = 0.0f;
    std::uint64_t Id = 0;
    std::string Text;
    std::vector<std::int32_t> List;
    // One method serves both directions: a stream over a BitWriter writes the fields, one over a
    // BitReader fills them. The order here is the order on the wire, and the && chain stops at the
    // first field that fails.
    bool Serialize(TokenStream& s) override {
        return s.SerializeBool(Flag) && s.SerializeInt32(Number) && s.SerializeFloat(Fraction) &&
               s.SerializeUInt64(Id) && s.SerializeText(Text) && s.SerializeInt32Array(List);
    }
};

// Sets ok only if the token agreed and the writer had room. The bytes come back in either case, so
// callers must look at ok first. The default capacity leaves room for a text at its 65535-byte
// limit.
std::vector<std::uint8_t> Write(IProtocolToken& token, bool& ok, std::size_t capacity = 200000) {
    BitWriter writer(capacity);
    TokenStream stream(writer);
    ok = token.Serialize(stream) && !writer.Failed();
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

TEST(ProtocolToken, FieldsTravelInTheirDeclaredWidths) {
    AllKindsToken token;
    token.Flag = true;
    token.Number = -2;
    token.Fraction = -1.0f;
    token.Id = 0x8000000100000002ull;
    token.Text = "\xC3\xA9t\xC3\xA9";  // "été": 5 bytes
    token.List = {7};
    bool ok = false;
    auto bytes = Write(token, ok);
    ASSERT_TRUE(ok);
    BitReader r(bytes);
    std::uint32_t v = 0;
    ASSERT_TRUE(r.ReadBits(1, v));
    EXPECT_EQ(v, 1u);
    ASSERT_TRUE(r.ReadBits(32, v));
    // -2 travels as its 32-bit two's complement pattern.
    EXPECT_EQ(v, 0xFFFFFFFEu);
    ASSERT_TRUE(r.ReadBits(32, v));
    EXPECT_EQ(v, std::bit_cast<std::uint32_t>(-1.0f));
    ASSERT_TRUE(r.ReadBits(32, v));
    EXPECT_EQ(v, 2u) << "the low half of a uint64 comes first";
    ASSERT_TRUE(r.ReadBits(32, v));
    EXPECT_EQ(v, 0x80000001u);
    ASSERT_TRUE(r.ReadBits(16, v));
    EXPECT_EQ(v, 5u) << "texts are counted in bytes";
    // 249 bits of fields, ending with the list's 32-bit count and its one 32-bit element. Adding 7
    // before dividing rounds up to whole bytes: 256 / 8 = 32.
    EXPECT_EQ(bytes.size(), (1 + 32 + 32 + 64 + 16 + 40 + 32 + 32 + 7) / 8);
}

TEST(ProtocolToken, RoundTripKeepsEveryValue) {
    AllKindsToken in;
    in.Flag = true;
    // The lowest int32, and an id with all bits set, would show a lost sign or a dropped half.
    in.Number = std::numeric_limits<std::int32_t>::min();
    in.Fraction = 1.25e-3f;
    in.Id = 0xFFFFFFFFFFFFFFFFull;
    in.Text = "Zo\xC3\xAB";
    in.List = {1, -1, 300};
    bool ok = false;
    auto bytes = Write(in, ok);
    ASSERT_TRUE(ok);
    AllKindsToken out;
    BitReader r(bytes);
    TokenStream s(r);
    ASSERT_TRUE(out.Serialize(s));
    EXPECT_EQ(out.Flag, in.Flag);
    EXPECT_EQ(out.Number, in.Number);
    EXPECT_EQ(out.Fraction, in.Fraction);
    EXPECT_EQ(out.Id, in.Id);
    EXPECT_EQ(out.Text, in.Text);
    EXPECT_EQ(out.List, in.List);
}

TEST(ProtocolToken, EmptyTextAndEmptyListReadBackEmpty) {
    AllKindsToken in;
    bool ok = false;
    auto bytes = Write(in, ok);
    AllKindsToken out;
    // Filled beforehand, so the test fails if reading a count of 0 leaves the old contents in
    // place.
    out.Text = "stale";
    out.List = {9};
    BitReader r(bytes);
    TokenStream s(r);
    ASSERT_TRUE(out.Serialize(s));
    EXPECT_EQ(out.Text, "");
    EXPECT_TRUE(out.List.empty());
}

TEST(ProtocolToken, TextPastSixtyFiveThousandBytesIsRefusedOnWrite) {
    AllKindsToken at;
    // 65535 is the most a 16-bit count can say. A text of 65536 would wrap to a count of 0, so the
    // write has to fail instead.
    at.Text.assign(65535, 'a');
    bool ok = false;
    Write(at, ok);
    EXPECT_TRUE(ok);
    AllKindsToken over;
    over.Text.assign(65536, 'a');
    Write(over, ok);
    EXPECT_FALSE(ok);
}

TEST(ProtocolToken, CountsThatRunPastTheInputFailTheRead) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Bool, int, float, uint64: 129 bits; then the text count and, for the list, its count.
    auto prefix = [](std::uint32_t textCount, std::uint32_t listCount, std::size_t extraBytes) {
        BitWriter w(1024);
        w.WriteBool(false);
        w.WriteBits(0, 32);
        w.WriteBits(0, 32);
        w.WriteUInt64(0);
        w.WriteBits(textCount, 16);
        for (std::size_t i = 0; i < extraBytes; ++i) w.WriteBits('a', 8);
        if (listCount != 0xFFFFFFFFu) w.WriteBits(listCount, 32);
        w.Flush();
        return std::vector<std::uint8_t>(w.Data().begin(), w.Data().end());
    };
    // The first case asks for 40 text bytes with 3 present. The second claims a million elements
    // with none behind the count, and the third is the lowest int32, a negative count. In the
    // last, 10 bytes are 80 bits; the bool, int and float take 65, leaving 15 of the 64 that the
    // uint64 needs.
    std::vector<Case> cases = {
        {"text count past the end", prefix(40, 0xFFFFFFFFu, 3)},
        {"list count past the end", prefix(0, 1000000, 0)},
        {"negative list count", prefix(0, 0x80000000u, 0)},
        {"cut inside the uint64", std::vector<std::uint8_t>(10, 0)},
    };
    for (const Case& c : cases) {
        AllKindsToken out;
        BitReader r(c.bytes);
        TokenStream s(r);
        // A read counts as refused when either Serialize returns false or the stream has failed.
        EXPECT_FALSE(out.Serialize(s) && !s.Failed()) << c.name;
    }
}

TEST(TokenRegistry, TokensTravelByRegisteredNameWhateverTheRegistrationOrder) {
    // The two register the same names in opposite order. If tokens travelled by their registration
    // index, the receiver would build the wrong class.
    TokenRegistry sender, receiver;
    sender.Register<MarvaneTest::TestToken>("TestToken");
    sender.Register<AllKindsToken>("AllKinds");
    receiver.Register<AllKindsToken>("AllKinds");
    receiver.Register<MarvaneTest::TestToken>("TestToken");
    MarvaneTest::TestToken token(4, "NotLoaded");
    BitWriter w(256);
    ASSERT_TRUE(sender.Write(w, &token));
    w.Flush();
    BitReader r(w.Data());
    std::shared_ptr<IProtocolToken> read;
    ASSERT_TRUE(receiver.Read(r, read));
    auto* typed = dynamic_cast<MarvaneTest::TestToken*>(read.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Code, 4);
    EXPECT_EQ(typed->Text, "NotLoaded");
}

TEST(TokenRegistry, NoTokenUnknownClassAndUnregisteredSender) {
    TokenRegistry registry;
    registry.Register<MarvaneTest::TestToken>("TestToken");
    BitWriter none(16);
    ASSERT_TRUE(registry.Write(none, nullptr));
    none.Flush();
    BitReader rn(none.Data());
    // Starts out non-null, so the check below proves that Read clears the pointer when no token
    // was sent.
    std::shared_ptr<IProtocolToken> read = std::make_shared<MarvaneTest::TestToken>();
    ASSERT_TRUE(registry.Read(rn, read));
    EXPECT_EQ(read, nullptr);

    AllKindsToken unregistered;
    BitWriter w(256);
    // A class without a registered name has nothing to travel under, so the write is refused at
    // the sender.
    EXPECT_FALSE(registry.Write(w, &unregistered));

    TokenRegistry other;
    other.Register<AllKindsToken>("AllKinds");
    BitWriter w2(256);
    // The same object goes out through a registry that knows its class, so the failure below comes
    // from the receiver alone.
    ASSERT_TRUE(other.Write(w2, &unregistered));
    w2.Flush();
    BitReader r2(w2.Data());
    EXPECT_FALSE(registry.Read(r2, read)) << "a class the receiver does not know";
}

TEST(SessionProperties, IntTextAndEnumPropertiesRoundTrip) {
    SessionProperties in;
    in.AddText("type", "game01");
    in.AddEnum("map", 4, "BiomeCity");
    in.AddInt("randomSeed", -42, false);
    // A second add under the same key overwrites the first, hence three properties after four
    // adds.
    in.AddInt("randomSeed", 42);  // replaces
    in.IsVisible = false;
    bool ok = false;
    auto bytes = Write(in, ok);
    ASSERT_TRUE(ok);
    SessionProperties out;
    BitReader r(bytes);
    TokenStream s(r);
    ASSERT_TRUE(out.Serialize(s));
    EXPECT_EQ(out, in);
    EXPECT_EQ(out.Properties().size(), 3u);
    EXPECT_EQ(out.GetInt("randomSeed"), 42);
    // An enum property answers both ways, with its number as an int and its name as a text.
    EXPECT_EQ(out.GetInt("map"), 4);
    EXPECT_EQ(out.GetText("map"), "BiomeCity");
    EXPECT_EQ(out.GetText("type"), "game01");
    // A text property asked for as an int gives no value, just like a key that does not exist.
    EXPECT_FALSE(out.GetInt("type").has_value());
    EXPECT_FALSE(out.GetInt("missing").has_value());
}

}  // namespace
