/*
 * Checks region pinging from the bytes of one probe up to the latency list handed to a callback.
 * The buffer tests call the pinger's static functions with hand-made replies. The run tests share
 * a fixture that owns the engine and records deliveries: a test starts PingServers, sets or
 * withholds answers, then runs frames until the run should end. Scripted probes take their results
 * from the test, while the last two tests use real datagrams over loopback.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/gamebackend/GameBackendMultiplayerRecords.h"
#include "platform/net/RegionPinger.h"

namespace {

using Net::RegionLatency;
using Net::RegionPinger;

// Eight different bytes, so a swapped, doubled or missing one shows up in the comparison.
constexpr std::int64_t kTicks = 0x0123456789ABCDEFLL;

// Builds on RequestBuffer, so the ticks are laid out as sent and just the prefix is replaced. The
// size is applied last: 9 cuts off the highest tick byte, 16 appends six filler bytes.
std::vector<std::uint8_t> Reply(std::int64_t ticks, std::size_t size = 10, std::uint8_t first = 0x00) {
    std::vector<std::uint8_t> buffer = RegionPinger::RequestBuffer(ticks);
    buffer[0] = first;
    buffer[1] = 0x00;
    buffer.resize(size, 0x77);
    return buffer;
}

TEST(RegionPingerBuffers, RequestIsFfFfAndTheTicksLittleEndian) {
    std::vector<std::uint8_t> request = RegionPinger::RequestBuffer(kTicks);
    const std::vector<std::uint8_t> expected = {0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01};
    EXPECT_EQ(request, expected);
}

TEST(RegionPingerBuffers, OnlyAReplyOfZeroZeroAndTheSameTicksIsValid) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
        bool valid;
    };
    std::vector<std::uint8_t> badSecond = Reply(kTicks);
    badSecond[1] = 0x01;
    const Case cases[] = {
        {"echo", Reply(kTicks), true},
        {"bytes after the ticks are ignored", Reply(kTicks, 16), true},
        {"other ticks", Reply(kTicks + 1), false},
        {"request prefix sent back", Reply(kTicks, 10, 0xFF), false},
        {"second prefix byte", badSecond, false},
        {"too short to hold the ticks", Reply(kTicks, 9), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionPinger::VerifyResponseBuffer(c.reply, kTicks), c.valid) << c.what;
    }
}

TEST(RegionPingerBuffers, LatencyIsTruncatedMillisecondsWithinRange) {
    struct Case {
        std::int64_t elapsedTicks;
        int latency;
    };
    // Ten thousand ticks make a millisecond and the remainder is dropped. The last two rows sit on
    // the upper edge: 21474836470000 ticks are 2147483647 ms, the largest 32-bit int, which
    // already counts as an error, while one tick less truncates to 2147483646.
    const Case cases[] = {
        {129000, 12},                        // 12.9 ms
        {0, 0},
        {9999, 0},
        {400 * 10000 + 5, 400},
        {-1, RegionPinger::ERROR_LATENCY},  // the clock went back
        {21474836470000LL - 1, 2147483646},
        {21474836470000LL, RegionPinger::ERROR_LATENCY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegionPinger::LatencyFromTicks(kTicks, kTicks + c.elapsedTicks), c.latency) << c.elapsedTicks;
    }
}

// A probe whose result the test hands in at a chosen moment.
struct ScriptedProbe : Net::IRegionProbe {
    // Shared between probe and test: the pinger owns the probe, so the test writes through its own
    // handle, which stays valid even after the probe is gone.
    std::shared_ptr<std::optional<int>> result = std::make_shared<std::optional<int>>();
    bool Poll() override { return result->has_value(); }
    int Result() const override { return result->value_or(RegionPinger::ERROR_LATENCY); }
};

// The two vectors stand before the pinger because its factory writes into them: they are built
// first and destroyed last. The factory captures this, so the object has to stay where it was
// built.
struct ScriptedPinger {
    std::vector<std::shared_ptr<std::optional<int>>> results;
    std::vector<std::string> urls;
    RegionPinger pinger{[this](const std::string& url) {
        auto probe = std::make_unique<ScriptedProbe>();
        results.push_back(probe->result);
        urls.push_back(url);
        return probe;
    }};
};

class RegionPingerRunTest : public ::testing::Test {
protected:
    RegionPingerRunTest() : engine(ManualOptions()) {}
    static Engine::EngineOptions ManualOptions() {
        Engine::EngineOptions options;
        options.manualClock = true;
        return options;
    }
    // Runs whole steps without sleeping. The tolerance keeps rounding in the summed steps from
    // adding a frame: 0.1 s at 0.05 gives two frames.
    void Frames(double seconds, double step = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += step) engine.RunFrame(static_cast<float>(step));
    }

    std::vector<GameBackend::QosServer> ThreeServers() const {
        return {{"NorthEurope", "a.example:3075"}, {"EastUs", "b.example"}, {"JapanEast", "c.example"}};
    }

    Engine::Engine engine;
    int calls = 0;
    std::vector<RegionLatency> delivered;
    // The callback writes into the fixture, which outlives a pinger local to a test. A second
    // delivery would replace the list, so calls is what reveals it.
    RegionPinger::Callback Record() {
        return [this](const std::vector<RegionLatency>& list) {
            ++calls;
            delivered = list;
        };
    }
};

TEST_F(RegionPingerRunTest, AllAnswersDeliverOnceWhenTheLastArrives) {
    ScriptedPinger scripted;
    scripted.pinger.PingServers(ThreeServers(), Record());
    ASSERT_EQ(scripted.results.size(), 3u);  // every probe starts at once
    EXPECT_EQ(scripted.urls[1], "b.example");
    *scripted.results[2] = 180;
    *scripted.results[0] = 40;
    Frames(0.1);
    EXPECT_EQ(calls, 0);
    *scripted.results[1] = 90;
    Frames(0.1);
    ASSERT_EQ(calls, 1);
    // Server order, not the order in which the answers came.
    const std::vector<RegionLatency> expected = {{"NorthEurope", 40}, {"EastUs", 90}, {"JapanEast", 180}};
    EXPECT_EQ(delivered, expected);
    // Runs past the overall limit, which the next test finds near three seconds, to show it does
    // not deliver again.
    Frames(4);
    EXPECT_EQ(calls, 1);
}

TEST_F(RegionPingerRunTest, SilentServerKeepsTheFailureLatencyAndTheLimitDelivers) {
    ScriptedPinger scripted;
    scripted.pinger.PingServers(ThreeServers(), Record());
    *scripted.results[0] = 40;
    *scripted.results[2] = 60;
    // The limit is bracketed: nothing after 2.9 s, delivery by 3.2 s.
    Frames(2.9);
    EXPECT_EQ(calls, 0);
    Frames(0.3);
    ASSERT_EQ(calls, 1);
    const std::vector<RegionLatency> expected = {{"NorthEurope", 40}, {"EastUs", 400}, {"JapanEast", 60}};
    EXPECT_EQ(delivered, expected);
    // The late answer changes nothing and calls nobody.
    *scripted.results[1] = 20;
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered[1].latency, 400);
}

TEST_F(RegionPingerRunTest, NoServersGiveTheSingleFallbackEntry) {
    ScriptedPinger scripted;
    scripted.pinger.PingServers({}, Record());
    // No frame has run, so the callback came from inside PingServers.
    ASSERT_EQ(calls, 1);
    const std::vector<RegionLatency> expected = {{"NorthEurope", 150}};
    EXPECT_EQ(delivered, expected);
    EXPECT_TRUE(scripted.results.empty());
}

TEST_F(RegionPingerRunTest, PingerDestroyedMidRunCallsNobody) {
    {
        ScriptedPinger scripted;
        scripted.pinger.PingServers(ThreeServers(), Record());
    }
    // Long enough for the limit to have expired. The fixture is still alive, so a stray callback
    // would be counted here.
    Frames(4);
    EXPECT_EQ(calls, 0);
}

// A UDP socket on loopback that plays the quality-of-service server by hand.
class HandEcho {
public:
    HandEcho() {
        _socket = socket(AF_INET, SOCK_DGRAM, 0);
        // The port is left at zero, so the system picks a free one; getsockname reads it back for
        // Url.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~HandEcho() { close(_socket); }
    std::string Url() const { return "127.0.0.1:" + std::to_string(_port); }
    // Takes one request and answers it with what `answer` makes of it.
    std::vector<std::uint8_t> AnswerOne(const std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)>& answer) {
        std::vector<std::uint8_t> request(64);
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        // Blocks until a datagram comes, so a probe has to be started before AnswerOne is called.
        // The sender's address is kept for the reply.
        ssize_t got = recvfrom(_socket, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        request.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        std::vector<std::uint8_t> reply = answer(request);
        sendto(_socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        return request;
    }

private:
    int _socket = -1;
    int _port = 0;
};

TEST_F(RegionPingerRunTest, UdpProbeChecksWhatTheServerSendsBack) {
    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> answer;
        bool measured;
    };
    const Case cases[] = {
        {"echo", [](std::vector<std::uint8_t> r) { r[0] = r[1] = 0; return r; }, true},
        {"other ticks", [](std::vector<std::uint8_t> r) { r[0] = r[1] = 0; r[2] ^= 1; return r; }, false},
        {"request sent back as it came", [](std::vector<std::uint8_t> r) { return r; }, false},
        {"five bytes", [](std::vector<std::uint8_t> r) { r.resize(5); r[0] = r[1] = 0; return r; }, false},
    };
    for (const Case& c : cases) {
        HandEcho echo;
        calls = 0;
        RegionPinger pinger;
        pinger.PingServers({{"NorthEurope", echo.Url()}}, Record());
        std::vector<std::uint8_t> request = echo.AnswerOne(c.answer);
        ASSERT_EQ(request.size(), 10u) << c.what;
        EXPECT_EQ(request[0], 0xFF);
        EXPECT_EQ(request[1], 0xFF);
        // Sleeps in real time for the datagram but advances the engine by at most 2000 x 0.0001 =
        // 0.2 s. The next test still sees no time-out at 0.4 s, so a failed case ends here because
        // its reply was rejected.
        for (int i = 0; i < 2000 && calls == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.RunFrame(0.0001f);
        }
        ASSERT_EQ(calls, 1) << c.what;
        ASSERT_EQ(delivered.size(), 1u);
        if (c.measured) {
            EXPECT_LT(delivered[0].latency, RegionPinger::ERROR_LATENCY) << c.what;
            EXPECT_GE(delivered[0].latency, 0);
        } else {
            EXPECT_EQ(delivered[0].latency, RegionPinger::ERROR_LATENCY) << c.what;
        }
    }
}

TEST_F(RegionPingerRunTest, UnansweredUdpProbeGivesUpAtItsTimeOut) {
    HandEcho first, second;  // bound, so nothing refuses the datagrams, but they never answer
    RegionPinger pinger;
    pinger.PingServers({{"NorthEurope", first.Url()}, {"EastUs", second.Url()}}, Record());
    Frames(0.4);
    EXPECT_EQ(calls, 0);
    // At 0.7 s in all, both have given up, well before the three-second limit. Two time-outs run
    // one after the other would need over 0.8 s, so the probes wait side by side.
    Frames(0.3);
    ASSERT_EQ(calls, 1);
    const std::vector<RegionLatency> expected = {{"NorthEurope", 400}, {"EastUs", 400}};
    EXPECT_EQ(delivered, expected);
}

}  // namespace
