#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinDatabase.h"
#include "standin/StandinServer.h"
#include "ProjectPaths.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A stand-in in this process on a free loopback port, with the given HTTP limits, and raw
// connections to it from any loopback address.
class StandinServing : public ::testing::Test {
protected:
    void StartStandin(const Standin::HttpServingLimits& limits,
                      const std::function<void(Standin::StandinOptions&)>& adjust = {}) {
        folder = fs::temp_directory_path() /
                 ("marvane-serving-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
        Standin::StandinOptions options;
        options.port = 0;
        options.qosPort = 0;
        options.databasePath = folder / "standin.sqlite";
        options.contentDir = MARVANE_CONTENT_DIR;
        options.agent.root = folder / "agent-servers";
        options.http = limits;
        if (adjust) adjust(options);
        std::string error;
        ASSERT_TRUE(server.Start(options, error)) << error;
        serving = std::thread([this] { server.Run(); });
    }
    void TearDown() override {
        for (int fd : sockets) ::close(fd);
        server.Stop();
        if (serving.joinable()) serving.join();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // A connection from `from` (any 127.x.y.z address); -1 when it could not be made.
    int Connect(const char* from = "127.0.0.1") {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<std::uint16_t>(server.Port()));
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            ::close(fd);
            return -1;
        }
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockets.push_back(fd);
        return fd;
    }
    static void Send(int fd, const std::string& text) { (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // What the stand-in wrote until it closed the connection or `limit` passed; `closed` says which.
    static std::string ReadUntilClosed(int fd, std::chrono::milliseconds limit, bool& closed) {
        std::string text;
        closed = false;
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd readable{fd, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) continue;
            char chunk[4096];
            ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            text.append(chunk, static_cast<std::size_t>(n));
        }
        return text;
    }
    // Whether the stand-in has closed the connection by now (nothing is waited for).
    static bool ClosedNow(int fd) {
        char byte;
        ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    // One GET /health on a fresh connection from 127.0.0.1; the status line, empty when no answer
    // came within the generous `limit`.
    std::string Health(std::chrono::milliseconds limit = 5000ms) {
        int fd = Connect();
        if (fd < 0) return "";
        Send(fd, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        bool closed = false;
        std::string reply = ReadUntilClosed(fd, limit, closed);
        return reply.substr(0, reply.find("\r\n"));
    }
    // The same request's whole answer: its status line and its body as JSON.
    std::pair<std::string, nlohmann::json> HealthAnswer() {
        int fd = Connect();
        if (fd < 0) return {};
        Send(fd, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        bool closed = false;
        std::string reply = ReadUntilClosed(fd, 10000ms, closed);
        const std::size_t body = reply.find("\r\n\r\n");
        return {reply.substr(0, reply.find("\r\n")),
                nlohmann::json::parse(body == std::string::npos ? std::string() : reply.substr(body + 4), nullptr, false)};
    }

    Standin::StandinServer server;
    std::thread serving;
    fs::path folder;
    std::vector<int> sockets;
};

// 60 clients each sending a header line a second and 48 idle half-open ones used to hold every
// worker, and /health went unanswered for half a minute. They now hold none.
TEST_F(StandinServing, SlowAndIdleClientsLeaveTheOthersServed) {
    ASSERT_NO_FATAL_FAILURE(StartStandin({}));
    std::vector<int> slow, idle;
    for (int i = 0; i < 60; ++i) slow.push_back(Connect());
    for (int i = 0; i < 48; ++i) idle.push_back(Connect());
    for (int fd : slow) ASSERT_GE(fd, 0);
    for (int fd : idle) ASSERT_GE(fd, 0);
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        for (int fd : slow) Send(fd, "POST /api/GetTitleData HTTP/1.1\r\n");
        for (int line = 0; !stop; ++line) {
            for (int fd : slow) Send(fd, "X-Slow-" + std::to_string(line) + ": 1\r\n");
            for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(100ms);
        }
    });
    std::this_thread::sleep_for(1500ms);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Health(), "HTTP/1.1 200 OK") << "call " << i;
    // All the while every slow and idle connection was still open.
    int stillOpen = 0;
    for (int fd : slow) stillOpen += ClosedNow(fd) ? 0 : 1;
    for (int fd : idle) stillOpen += ClosedNow(fd) ? 0 : 1;
    stop = true;
    trickle.join();
    EXPECT_EQ(stillOpen, 108);
}

// A head or body that comes too slowly, and a kept-alive connection left idle, are closed at
// their time-outs; a whole request on the same connection is answered, pipelined ones in order.
TEST_F(StandinServing, SlowHeadsBodiesAndIdleConnectionsAreClosedAtTheirTimeOuts) {
    Standin::HttpServingLimits limits;
    limits.headerSeconds = 0.5;
    limits.bodySeconds = 0.5;
    limits.idleSeconds = 0.5;
    ASSERT_NO_FATAL_FAILURE(StartStandin(limits));

    int slowHead = Connect();
    int slowBody = Connect();
    int idle = Connect();
    int keptAlive = Connect();
    ASSERT_TRUE(slowHead >= 0 && slowBody >= 0 && idle >= 0 && keptAlive >= 0);
    Send(slowBody, "POST /api/GetTitleData HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"Ke");
    Send(keptAlive, "GET /health HTTP/1.1\r\nHost: x\r\n\r\nGET /health HTTP/1.1\r\nHost: x\r\n\r\n");
    std::thread trickle([&] {
        Send(slowHead, "GET /health HTTP/1.1\r\n");
        for (int i = 0; i < 30 && !ClosedNow(slowHead); ++i) {
            Send(slowHead, "X-Slow: 1\r\n");
            std::this_thread::sleep_for(100ms);
        }
    });
    bool closed = false;
    EXPECT_EQ(ReadUntilClosed(slowHead, 5000ms, closed), "");
    EXPECT_TRUE(closed) << "a head still coming after its time-out";
    trickle.join();
    EXPECT_EQ(ReadUntilClosed(slowBody, 5000ms, closed), "");
    EXPECT_TRUE(closed) << "a body short of its length";
    EXPECT_EQ(ReadUntilClosed(idle, 5000ms, closed), "");
    EXPECT_TRUE(closed) << "a connection that never sent anything";
    std::string answers = ReadUntilClosed(keptAlive, 5000ms, closed);
    EXPECT_TRUE(closed) << "idle after its two answers";
    std::size_t first = answers.find("HTTP/1.1 200 OK");
    ASSERT_NE(first, std::string::npos) << answers;
    EXPECT_NE(answers.find("HTTP/1.1 200 OK", first + 1), std::string::npos) << answers;

    // A body of no stated length could come as slowly as it likes: it is refused.
    int chunked = Connect();
    Send(chunked, "POST /api/GetTitleData HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    std::string refusal = ReadUntilClosed(chunked, 5000ms, closed);
    EXPECT_EQ(refusal.substr(0, refusal.find("\r\n")), "HTTP/1.1 411 Length Required");
    EXPECT_EQ(Health(), "HTTP/1.1 200 OK");
}

// One peer address holds a bounded number of connections: more are closed as they come, while
// another address is served.
TEST_F(StandinServing, APeerAddressHoldsABoundedNumberOfConnections) {
    Standin::HttpServingLimits limits;
    limits.connectionsPerPeer = 4;
    ASSERT_NO_FATAL_FAILURE(StartStandin(limits));
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) held.push_back(Connect("127.0.0.2"));
    int refused = Connect("127.0.0.2");
    ASSERT_GE(refused, 0);
    bool closed = false;
    ReadUntilClosed(refused, 5000ms, closed);
    EXPECT_TRUE(closed) << "the fifth connection of one address";
    for (int fd : held) EXPECT_FALSE(ClosedNow(fd));
    EXPECT_EQ(Health(), "HTTP/1.1 200 OK") << "from another address";

    // One held connection closed makes room for the next.
    ::shutdown(held[0], SHUT_RDWR);
    std::string reply;
    for (int attempt = 0; attempt < 50 && reply.empty(); ++attempt) {
        std::this_thread::sleep_for(20ms);
        int again = Connect("127.0.0.2");
        Send(again, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        reply = ReadUntilClosed(again, 2000ms, closed);
    }
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 200 OK");
}

// /health once answered "ok" whatever the database and the pool did. It now answers 503 while a
// write cannot be stored or a region's pool has no server ready, and says which.
TEST_F(StandinServing, HealthAnswersUnavailableWhileTheDatabaseTakesNoWriteOrAPoolHasNoServerReady) {
    ASSERT_NO_FATAL_FAILURE(StartStandin({}));
    auto [status, body] = HealthAnswer();
    EXPECT_EQ(status, "HTTP/1.1 200 OK") << body.dump();
    EXPECT_EQ(body.value("status", ""), "ok");
    EXPECT_EQ(body["database"].value("writable", false), true);
    EXPECT_EQ(body["pool"]["NorthEurope"].value("kept", -1), 0) << "no standby kept: nothing to be ready";
    EXPECT_EQ(body["pool"]["NorthEurope"].value("serving", false), true);

    // Another process holding the file's write lock (past the busy wait) leaves nothing storable.
    Standin::StandinDatabase other;
    std::string error;
    ASSERT_TRUE(other.Open(folder / "standin.sqlite", error)) << error;
    ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE", {}, error)) << error;
    std::tie(status, body) = HealthAnswer();
    EXPECT_EQ(status, "HTTP/1.1 503 Service Unavailable") << body.dump();
    EXPECT_EQ(body.value("status", ""), "unavailable");
    EXPECT_EQ(body["database"].value("writable", true), false);
    EXPECT_FALSE(body["database"].value("error", "").empty());
    ASSERT_TRUE(other.Execute("ROLLBACK", {}, error)) << error;
    EXPECT_EQ(HealthAnswer().first, "HTTP/1.1 200 OK");
}

TEST_F(StandinServing, HealthAnswersUnavailableWhileAPoolThatKeepsServersHasNoneStandingBy) {
    // A game program that exits at once: the pool never has a server ready.
    ASSERT_NO_FATAL_FAILURE(StartStandin({}, [](Standin::StandinOptions& options) {
        options.agent.serversPerRegion = 1;
        options.agent.regions = {"NorthEurope", "EastUs"};
        options.agent.gameBinary = "/bin/false";
    }));
    auto [status, body] = HealthAnswer();
    EXPECT_EQ(status, "HTTP/1.1 503 Service Unavailable") << body.dump();
    EXPECT_EQ(body["database"].value("writable", false), true);
    for (const char* region : {"NorthEurope", "EastUs"}) {
        SCOPED_TRACE(region);
        EXPECT_EQ(body["pool"][region].value("kept", 0), 1);
        EXPECT_EQ(body["pool"][region].value("standingBy", -1), 0);
        EXPECT_EQ(body["pool"][region].value("serving", true), false);
    }
}

}  // namespace
