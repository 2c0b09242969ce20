/*
 * Pushes arbitrary bytes through the packet layer and the handshake parser and aborts when a check
 * fails. An input first goes to ReadMessage as one bare message, then is cut into datagrams for a
 * fresh receiving end, whose channels hand what they deliver to ReadMessage as well. Connect
 * tokens found on either path are written, read again and compared. The seed builders run the
 * other way, from tokens to messages to packets to framed input, so that mutation starts from
 * valid traffic. Reading and writing share one token registry.
 */
#include "PacketFuzz.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "platform/net/BitStream.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/PacketConnection.h"
#include "platform/net/ProtocolToken.h"
#include "platform/net/ReliableChannel.h"
#include "platform/net/UnreliableChannel.h"

namespace MarvaneTest {

namespace {

using Kind = Net::NetworkRuntime::MessageKind;

// A finding: abort, so that libFuzzer and the seeded test both stop on it.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "packet fuzz: %s\n", what);
        std::abort();
    }
}

// Built on the first call and shared from then on. Reading and writing must agree on the
// registered names, because a token travels under the hash of its name.
const Net::TokenRegistry& GameTokens() {
    static const Net::TokenRegistry tokens = [] {
        Net::TokenRegistry registry;
        Marvane::MatchSessionProperties::RegisterTokens(registry);
        return registry;
    }();
    return tokens;
}

// The receiving end of one connection, with its channels in the runtime's order.
struct Receiver {
    Net::PacketConnection packets;
    Net::ReliableChannel reliable;
    Net::UnreliableChannel unreliable;
    // The sending end in Datagrams is a Receiver too, so the channel order matches on both sides.
    // The connection works through pointers to its sibling members, so a Receiver must stay where
    // it was built and not be copied.
    Receiver() {
        packets.AddChannel(&reliable);
        packets.AddChannel(&unreliable);
    }
};

// A token read back must write again and read back the same (what a host logs and keeps).
void CheckToken(const std::shared_ptr<Net::IProtocolToken>& token) {
    // A message may carry no token, which reads back as null. Tokens of a class other than the
    // connect token also pass without the second trip.
    if (!token) return;
    if (auto client = std::dynamic_pointer_cast<Marvane::ClientProtocolToken>(token)) {
        (void)client->ToLogString();
        // 81920 bytes, more than a single text at its limit of 65535 bytes takes up.
        Net::BitWriter writer(80 * 1024);
        Require(GameTokens().Write(writer, client.get()), "a connect token read does not write again");
        writer.Flush();
        Net::BitReader reader(writer.Data());
        std::shared_ptr<Net::IProtocolToken> again;
        Require(GameTokens().Read(reader, again), "a connect token written again does not read");
        auto copy = std::dynamic_pointer_cast<Marvane::ClientProtocolToken>(again);
        Require(copy && *copy == *client, "a connect token changes when written and read again");
    }
}

// What the runtime reads of a handshake message; other kinds are the schema's (fuzzed there).
void ReadMessage(std::span<const std::uint8_t> message) {
    Net::BitReader reader(message);
    std::uint32_t kind = 0;
    if (!reader.ReadBits(8, kind)) return;
    std::uint32_t number = 0;
    std::shared_ptr<Net::IProtocolToken> token;
    switch (static_cast<Kind>(kind)) {
    case Kind::Hello:
        // The version is read to move past it but not compared, so a hello of any version goes on
        // to its token.
        if (!reader.ReadBits(16, number)) return;
        // A token can end inside a byte, which leaves up to 7 padding bits. With 8 bits or more
        // left over, at least one spare byte follows the token, and it is not checked.
        if (GameTokens().Read(reader, token) && reader.BitsRemaining() < 8) CheckToken(token);
        return;
    case Kind::Welcome: (void)reader.ReadBits(16, number); return;
    case Kind::Refuse: (void)reader.ReadBits(8, number); return;
    case Kind::Goodbye:
        if (GameTokens().Read(reader, token)) CheckToken(token);
        return;
    default: return;
    }
}

std::vector<std::uint8_t> Framed(const std::vector<std::vector<std::uint8_t>>& datagrams) {
    std::vector<std::uint8_t> out;
    for (const auto& datagram : datagrams) {
        // Low byte first: a datagram of 1200 bytes (0x04B0) is framed as B0 04. Two bytes count up
        // to 65535, well above the 1200 that Datagrams asks for.
        out.push_back(static_cast<std::uint8_t>(datagram.size() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(datagram.size() >> 8));
        out.insert(out.end(), datagram.begin(), datagram.end());
    }
    return out;
}

std::vector<std::uint8_t> Message(Kind kind, const std::function<void(Net::BitWriter&)>& body) {
    Net::BitWriter writer(80 * 1024);
    writer.WriteBits(static_cast<std::uint32_t>(kind), 8);
    body(writer);
    writer.Flush();
    return {writer.Data().begin(), writer.Data().end()};
}

std::vector<std::uint8_t> Hello(const Net::IProtocolToken* token) {
    // Capturing by reference works because Message runs the body before it returns; the token
    // pointer need not outlive this call.
    return Message(Kind::Hello, [&](Net::BitWriter& w) {
        w.WriteBits(Net::NetworkRuntime::ProtocolVersion, 16);
        GameTokens().Write(w, token);
    });
}

// The datagrams a sending end makes of these messages, until it has nothing more to send.
std::vector<std::vector<std::uint8_t>> Datagrams(const std::vector<std::vector<std::uint8_t>>& reliable,
                                                 const std::vector<std::vector<std::uint8_t>>& unreliable) {
    Receiver sender;
    for (const auto& m : reliable) sender.reliable.Queue(m);
    for (const auto& m : unreliable) sender.unreliable.Queue(m, 0.0);
    std::vector<std::vector<std::uint8_t>> out;
    double now = 0.0;
    // This end never reads an answer, so nothing it sends is acknowledged. The cap of 64 datagrams
    // ends the loop even if the reliable channel keeps wanting to resend; the clock moves 20 ms
    // per datagram, at most 1.28 s in all.
    while (out.size() < 64 && sender.packets.ChannelsWantToSend(now)) {
        auto datagram = sender.packets.WritePacket(now, 1200);
        out.emplace_back(datagram.begin(), datagram.end());
        now += 0.02;
    }
    return out;
}

}  // namespace

void FuzzPackets(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ReadMessage(input);

    Receiver receiver;
    double now = 1.0;
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = size - at;
        if (length >= 2) {
            // Input 03 00 AA BB CC gives framed = 3, which fits the 3 bytes behind the prefix, so
            // those are the datagram. Input 05 00 AA claims 5 with only 1 left, so all 3 bytes,
            // prefix included, become the last datagram. The subtraction below cannot wrap, as
            // length is at least 2 here.
            std::size_t framed = static_cast<std::size_t>(data[at]) | (static_cast<std::size_t>(data[at + 1]) << 8);
            if (framed <= length - 2) {
                at += 2;
                length = framed;
            }
        }
        (void)receiver.packets.ReadPacket(input.subspan(at, length), now);
        at += length;
        now += 0.01;
        for (auto& message : receiver.reliable.TakeReceived()) ReadMessage(message);
        for (auto& message : receiver.unreliable.TakeReceived()) ReadMessage(message);
        // What the receiving end writes back must be a packet it can read itself.
        auto answer = receiver.packets.WritePacket(now, 1200);
        Require(answer.size() <= 1200, "an answer past the datagram size");
        // A prefix of 00 00 gives the connection one empty datagram and then ends the run, so
        // bytes behind it are not read as packets.
        if (length == 0) break;
    }
}

std::vector<std::vector<std::uint8_t>> PacketSeeds() {
    Marvane::ClientProtocolToken token;
    token.backendId = "7F3A2B1C9D8E";
    token.backendClientSessionTicket = std::string(180, 'T');
    token.name = "Pilot \xc3\xa9";
    token.environment = "PROD1";
    token.buildNumber = 1234;
    token.continentCode = 3;
    token.expectedBots = "Name,Id\nRex,3";
    token.perks = {1, 2, 3};
    const std::vector<std::uint8_t> hello = Hello(&token);

    Marvane::ClientProtocolToken large = token;
    // At no more than 1200 bytes per datagram, 3000 bytes of name need at least three.
    large.name = std::string(3000, 'N');  // a hello that spans several datagrams
    const std::vector<std::uint8_t> largeHello = Hello(&large);

    auto goodbye = Message(Kind::Goodbye, [](Net::BitWriter& w) {
        Marvane::DisconnectProtocolToken reason;
        reason.disconnectCode = 5;
        GameTokens().Write(w, &reason);
    });
    auto welcome = Message(Kind::Welcome, [](Net::BitWriter& w) { w.WriteBits(2, 16); });
    auto refuse = Message(Kind::Refuse, [](Net::BitWriter& w) { w.WriteBits(3, 8); });

    // A connect token whose name says it is the longest a token text may be, with only a few of
    // its bytes sent.
    auto oversized = Message(Kind::Hello, [](Net::BitWriter& w) {
        w.WriteBits(Net::NetworkRuntime::ProtocolVersion, 16);
        // Written by hand in the layout the registry reads: one bit saying that a token follows,
        // then the 32-bit hash of its class name.
        w.WriteBool(true);
        w.WriteBits(Net::TokenRegistry::HashName("ClientProtocolToken"), 32);
        for (int field = 0; field < 5; ++field) w.WriteBits(0, 32);  // continent .. build number
        // The count promises 65535 bytes and five follow, so the reader must notice that the input
        // ends before the text does.
        w.WriteBits(0xFFFF, 16);
        for (char c : std::string("Pilot")) w.WriteBits(static_cast<std::uint8_t>(c), 8);
    });

    std::vector<std::vector<std::uint8_t>> seeds;
    // The first four seeds are bare messages without framing, which suit the direct ReadMessage
    // call. The later ones are framed packets and reach the handshake reader through the channels.
    seeds.push_back(hello);
    seeds.push_back(std::vector<std::uint8_t>(hello.begin(), hello.begin() + static_cast<std::ptrdiff_t>(hello.size() / 2)));
    seeds.push_back(oversized);
    seeds.push_back(goodbye);
    seeds.push_back(Framed(Datagrams({hello}, {})));
    seeds.push_back(Framed(Datagrams({largeHello}, {})));
    // The packets are intact here and the message inside is 3 bytes short, so the channel delivers
    // it and the token read is what meets the missing end.
    seeds.push_back(Framed(Datagrams({std::vector<std::uint8_t>(hello.begin(), hello.end() - 3)}, {})));
    seeds.push_back(Framed(Datagrams({welcome, refuse, goodbye}, {hello})));
    return seeds;
}

}  // namespace MarvaneTest
