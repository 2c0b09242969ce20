/*
 * Serialises the match's protocol tokens and session properties to bytes and reads them back,
 * checking widths, limits, damaged input and kept values. One Serialize method serves both
 * directions, depending on whether its stream wraps a writer or a reader. A round trip alone would
 * miss a layout change made on both sides, so two tests also read the raw bits. The last tests
 * cover the token registry and the random seed that a session carries.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/PowerupProtocolToken.h"
#include "netsession/ProjectileProtocolToken.h"
#include "support/RandomSourceFailure.h"

using namespace Marvane;

namespace {

// Success needs both the token's own result and a writer that did not run out of room. Bytes are
// returned even after a failure, so look at ok before using them.
std::vector<std::uint8_t> Write(Net::IProtocolToken& token, bool& ok, std::size_t capacity = 300000) {
    Net::BitWriter writer(capacity);
    Net::TokenStream stream(writer);
    ok = token.Serialize(stream) && !writer.Failed();
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

template <typename T>
bool Read(const std::vector<std::uint8_t>& bytes, T& out) {
    Net::BitReader reader(bytes);
    Net::TokenStream stream(reader);
    return out.Serialize(stream) && !stream.Failed();
}

// Takes a copy because Serialize works on a non-const token even when writing. The checks are
// EXPECT and not ASSERT, since gtest's ASSERT macros only work in functions returning void.
template <typename T>
T RoundTrip(T in) {
    bool ok = false;
    auto bytes = Write(in, ok);
    EXPECT_TRUE(ok);
    T out;
    EXPECT_TRUE(Read(bytes, out));
    return out;
}

// The integer extremes, the negative skin, the non-ASCII name and the perk above 255 are values
// that a field sent too narrow or with a wrong sign would not bring back.
ClientProtocolToken FullToken() {
    ClientProtocolToken token;
    token.continentCode = 6;
    token.playerId = std::numeric_limits<std::int32_t>::max();
    token.kartId = std::numeric_limits<std::int32_t>::min();
    token.skinId = -1;
    token.buildNumber = 1234;
    token.name = "Zo\xC3\xAB";
    token.backendClientSessionTicket = "ABCDEF-0123456789";
    token.backendId = "7F3A9C21";
    token.environment = "PROD1";
    token.suit = 3;
    token.expectedBots = "b1_1_2_3:b2_4_5_6";
    token.perks = {1, 2, 300};
    return token;
}

}  // namespace

TEST(ClientProtocolToken, FieldsTravelInOrderWithTheirWidths) {
    ClientProtocolToken token;
    token.continentCode = 3;
    token.playerId = 0;
    token.kartId = 12;
    token.skinId = 5;
    token.buildNumber = 77;
    token.name = "ab";
    token.backendId = "id";
    token.environment = "PROD1";
    token.suit = 4;
    token.perks = {9};
    bool ok = false;
    auto bytes = Write(token, ok);
    ASSERT_TRUE(ok);
    Net::BitReader r(bytes);
    std::uint32_t v = 0;
    // The five integers come first, each a full 32 bits wide, in the order continent, player,
    // kart, skin, build.
    for (std::uint32_t expected : {3u, 0u, 12u, 5u, 77u}) {
        ASSERT_TRUE(r.ReadBits(32, v));
        EXPECT_EQ(v, expected);
    }
    ASSERT_TRUE(r.ReadBits(16, v));
    EXPECT_EQ(v, 2u) << "name count";
    ASSERT_TRUE(r.ReadBits(16, v));  // "ab"
    ASSERT_TRUE(r.ReadBits(16, v));
    EXPECT_EQ(v, 0u) << "an empty ticket is count 0";
    ASSERT_TRUE(r.ReadBits(16, v));
    EXPECT_EQ(v, 2u) << "backend id count";
    // 5 ints, name 2 bytes, empty ticket, id 2 bytes, "PROD1", suit, empty roster, 1 perk.
    std::size_t bits = 5 * 32 + (16 + 16) + 16 + (16 + 16) + (16 + 40) + 32 + 16 + (32 + 32);
    // The sum is 160 + 32 + 16 + 32 + 56 + 32 + 16 + 64 = 408 bits, so 51 bytes. Each part fills
    // whole bytes, so rounding up adds nothing here.
    EXPECT_EQ(bytes.size(), (bits + 7) / 8);
}

TEST(ClientProtocolToken, RoundTripKeepsEveryField) {
    ClientProtocolToken in = FullToken();
    EXPECT_EQ(RoundTrip(in), in);
}

TEST(ClientProtocolToken, EmptyTextsAndPerksReadBackEmpty) {
    ClientProtocolToken in;
    in.kartId = 2;
    ClientProtocolToken out = RoundTrip(in);
    EXPECT_TRUE(out.name.empty());
    EXPECT_TRUE(out.expectedBots.empty());
    EXPECT_TRUE(out.perks.empty());
    EXPECT_EQ(out, in);
}

TEST(ClientProtocolToken, TextsAreCountedInBytes) {
    ClientProtocolToken in;
    for (int i = 0; i < 10; ++i) in.name += "\xC3\xA9";  // ten 2-byte characters
    bool ok = false;
    auto bytes = Write(in, ok);
    ASSERT_TRUE(ok);
    Net::BitReader r(bytes);
    std::uint32_t v = 0;
    // Steps over the five integers to reach the count of the name: ten characters of two bytes
    // give 20, not 10.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(r.ReadBits(32, v));
    ASSERT_TRUE(r.ReadBits(16, v));
    EXPECT_EQ(v, 20u);
    EXPECT_EQ(RoundTrip(in).name, in.name);
}

TEST(ClientProtocolToken, TextAtTheSixteenBitLimitTravelsAndOnePastFails) {
    ClientProtocolToken in;
    in.expectedBots.assign(Net::TokenStream::MaxTextBytes, 'x');
    EXPECT_EQ(RoundTrip(in).expectedBots.size(), Net::TokenStream::MaxTextBytes);

    in.expectedBots.push_back('x');
    // Starts as true, so only Write can turn it false.
    bool ok = true;
    Write(in, ok);
    EXPECT_FALSE(ok);
}

TEST(ClientProtocolToken, TruncatedOrForgedInputFailsTheRead) {
    ClientProtocolToken in = FullToken();
    bool ok = false;
    auto bytes = Write(in, ok);
    ASSERT_TRUE(ok);
    // Cuts to nothing, inside the first integer, at the middle and one byte short of the end; even
    // the nearly whole token has to be refused.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        ClientProtocolToken out;
        EXPECT_FALSE(Read(part, out)) << "cut at " << cut;
    }
    // A perk count far beyond what the packet holds is refused before anything is allocated.
    ClientProtocolToken huge;
    bytes = Write(huge, ok);
    ASSERT_TRUE(ok);
    // Without perks the token ends in its 32-bit perk count, so the last four bytes are that
    // count. Changing one announces perks that never follow.
    std::size_t countByte = bytes.size() - 4;
    bytes[countByte + 3] = 0x7F;
    ClientProtocolToken out;
    EXPECT_FALSE(Read(bytes, out));
}

TEST(ClientProtocolToken, LogLineMasksTheTicket) {
    ClientProtocolToken token = FullToken();
    std::string line = token.ToLogString();
    EXPECT_EQ(line.find(token.backendClientSessionTicket), std::string::npos);
    // ABCDEF-0123456789 has 6 letters, a dash and 10 digits, which makes the 17 bytes shown.
    EXPECT_NE(line.find("<ticket: 17 bytes>"), std::string::npos) << line;
    EXPECT_NE(line.find("backendId=7F3A9C21"), std::string::npos) << line;
    EXPECT_NE(line.find("perks=[1,2,300]"), std::string::npos) << line;
}

TEST(DisconnectProtocolToken, CarriesEveryReasonAndKeepsAnUnknownNumber) {
    for (auto reason : {DisconnectReason::Unknown, DisconnectReason::VersionMismatch, DisconnectReason::HighPing,
                        DisconnectReason::MatchStarted, DisconnectReason::NotLoaded, DisconnectReason::NotReady}) {
        auto token = DisconnectProtocolToken::Init(reason);
        EXPECT_EQ(RoundTrip(*token).GetDisconnectReason(), reason) << DisconnectReasonName(reason);
    }
    DisconnectProtocolToken odd;
    // The code travels as a plain number, so one that no enum value has survives the trip; only
    // the name lookup falls back to Unknown.
    odd.disconnectCode = -7;
    EXPECT_EQ(RoundTrip(odd).disconnectCode, -7);
    EXPECT_STREQ(DisconnectReasonName(static_cast<DisconnectReason>(42)), "Unknown");
    EXPECT_STREQ(DisconnectReasonName(DisconnectReason::NotReady), "NotReady");
}

TEST(PowerupProtocolToken, DefaultsMeanNoExpiryAndRoundTrip) {
    PowerupProtocolToken fresh;
    EXPECT_FALSE(fresh.droppedOnDeath);
    EXPECT_EQ(fresh.lifetime, -1.0f);
    EXPECT_FALSE(fresh.HasLifetime());
    PowerupProtocolToken out = RoundTrip(fresh);
    EXPECT_FALSE(out.droppedOnDeath);
    EXPECT_EQ(out.lifetime, -1.0f);

    PowerupProtocolToken dropped;
    dropped.droppedOnDeath = true;
    dropped.lifetime = 12.5f;
    out = RoundTrip(dropped);
    EXPECT_TRUE(out.droppedOnDeath);
    EXPECT_EQ(out.lifetime, 12.5f);
    EXPECT_TRUE(out.HasLifetime());
    // Zero counts as no lifetime, just like the default of -1; 12.5 above is a real one.
    dropped.lifetime = 0.0f;
    EXPECT_FALSE(dropped.HasLifetime());
}

TEST(ProjectileProtocolToken, CasterIdKeepsAllSixtyFourBits) {
    // The set top bit and the values in both halves catch a signed or 32-bit step on the way:
    // 0x0000000700000015 cut to its low half would read back as 21.
    for (std::uint64_t id : {0ull, 0x8000000000000002ull, 0xFFFFFFFFFFFFFFFFull, 0x0000000700000015ull}) {
        ProjectileProtocolToken in;
        in.casterNetworkId = id;
        EXPECT_EQ(RoundTrip(in).casterNetworkId, id);
    }
}

TEST(MatchTokens, RegisteredClassesTravelThroughTheRegistry) {
    // Two registries filled by the same call, as on two peers, so reading cannot lean on the state
    // of the sender's.
    Net::TokenRegistry sender, receiver;
    ASSERT_TRUE(MatchSessionProperties::RegisterTokens(sender));
    ASSERT_TRUE(MatchSessionProperties::RegisterTokens(receiver));
    EXPECT_TRUE(MatchSessionProperties::RegisterTokens(receiver)) << "registering again is harmless";

    ProjectileProtocolToken projectile;
    projectile.casterNetworkId = 0x8000000100000002ull;
    std::vector<std::shared_ptr<Net::IProtocolToken>> sent = {
        std::make_shared<ClientProtocolToken>(FullToken()), DisconnectProtocolToken::Init(DisconnectReason::NotLoaded),
        std::make_shared<PowerupProtocolToken>(), std::make_shared<ProjectileProtocolToken>(projectile)};
    for (const auto& token : sent) {
        Net::BitWriter writer(4096);
        ASSERT_TRUE(sender.Write(writer, token.get()));
        writer.Flush();
        Net::BitReader reader(writer.Data());
        std::shared_ptr<Net::IProtocolToken> got;
        ASSERT_TRUE(receiver.Read(reader, got));
        ASSERT_NE(got, nullptr);
        // Compares the dynamic types behind the base pointers: the registry has to rebuild the
        // same class, not just some token.
        EXPECT_EQ(typeid(*got), typeid(*token));
    }
}

TEST(MatchSessionProperties, BuildsTheThreePropertiesAndTheSeedReadsBack) {
    auto properties = MatchSessionProperties::Build(SceneName::BiomeCity, -123456789);
    EXPECT_TRUE(properties.IsOpen);
    EXPECT_TRUE(properties.IsVisible);
    EXPECT_EQ(properties.GetText("type"), "game01");
    EXPECT_EQ(properties.GetInt("map"), 4);
    EXPECT_EQ(properties.GetText("map"), "BiomeCity");
    for (const auto& property : properties.Properties()) EXPECT_TRUE(property.ShowInListing) << property.Key;

    bool ok = false;
    auto bytes = Write(properties, ok);
    ASSERT_TRUE(ok);
    Net::SessionProperties out;
    ASSERT_TRUE(Read(bytes, out));
    EXPECT_EQ(MatchSessionProperties::ReadRandomSeed(out), -123456789);

    Net::SessionProperties none;
    EXPECT_EQ(MatchSessionProperties::ReadRandomSeed(none), std::nullopt);
    // The key is right but the kind is wrong: a seed is accepted only as a number.
    none.AddText("randomSeed", "12");
    EXPECT_EQ(MatchSessionProperties::ReadRandomSeed(none), std::nullopt) << "a text seed is not a seed";
}

TEST(MatchSessionProperties, FreshSeedsDifferAndNeedTheSecureSource) {
    std::optional<std::int32_t> first = MatchSessionProperties::NewRandomSeed();
    ASSERT_TRUE(first.has_value());
    bool differs = false;
    // A single repeat could be chance, so up to eight more draws may differ, and the loop stops at
    // the first that does.
    for (int i = 0; i < 8 && !differs; ++i) differs = MatchSessionProperties::NewRandomSeed() != first;
    EXPECT_TRUE(differs);

    // Makes the random source fail while it is in scope, so it comes after the draws that need the
    // source working.
    MarvaneTest::RandomSourceFailure failing;
    EXPECT_EQ(MatchSessionProperties::NewRandomSeed(), std::nullopt) << "no clock-seeded stand-in";
}
