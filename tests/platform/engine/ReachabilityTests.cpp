/*
 * Checks how a backend address and the machine's network interfaces become a reachability verdict,
 * and how ICMP pings behave where such sockets are allowed and where they are refused. The tables
 * need no network, since Judge receives the interfaces as plain data; Check, Watch and the pings
 * use the real machine and so aim at loopback or at text that is no IPv4 address. Watch writes
 * into static application state, so the fixture stops it before the engine goes.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Ping.h"
#include "platform/engine/Reachability.h"
#include "support/EngineFixture.h"

namespace {

using Engine::NetworkInterfaceInfo;
using Engine::NetworkReachability;
using Engine::SystemReachability;

TEST(SystemReachability, HostAndLoopbackOfConfiguredAddresses) {
    struct Case {
        const char* address;
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8470/", "127.0.0.1", true},
        {"http://127.12.0.9/api/", "127.12.0.9", true},
        {"https://localhost/", "localhost", true},
        {"http://LOCALHOST:80", "LOCALHOST", true},
        {"http://[::1]:8470/api/?code=x", "::1", true},
        {"::1", "::1", true},
        {"http://128.0.0.1/", "128.0.0.1", false},
        {"https://backend.example.net:443/x", "backend.example.net", false},
        {"http://user@10.0.0.2:80/", "10.0.0.2", false},
        {"http://[2001:db8::1]/", "2001:db8::1", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(SystemReachability::HostOf(c.address), c.host);
        EXPECT_EQ(SystemReachability::IsLoopbackHost(SystemReachability::HostOf(c.address)), c.loopback);
    }
}

TEST(SystemReachability, ReachableWhenTheBackendIsLocalOrAnOutsideInterfaceIsUp) {
    // The flags after the name stand for up, running and loopback, and the last one marks a
    // link-local address. A pulled cable leaves an interface up but not running, as in ethDown.
    NetworkInterfaceInfo lo{"lo", true, true, true, AF_INET, false};
    NetworkInterfaceInfo ethUp{"eth0", true, true, false, AF_INET, false};
    NetworkInterfaceInfo ethDown{"eth0", true, false, false, AF_INET, false};
    NetworkInterfaceInfo wlanOff{"wlan0", false, false, false, AF_INET, false};
    NetworkInterfaceInfo v6Global{"eth1", true, true, false, AF_INET6, false};
    NetworkInterfaceInfo v6LinkLocal{"eth1", true, true, false, AF_INET6, true};
    NetworkInterfaceInfo packet{"eth2", true, true, false, AF_PACKET, false};

    struct Case {
        const char* name;
        const char* backend;
        std::vector<NetworkInterfaceInfo> interfaces;
        NetworkReachability expected;
    };
    // A loopback backend is reachable even with an empty list. A remote one needs an interface
    // that is up, running, not loopback, and has an IPv4 or a non-link-local IPv6 address.
    const Case cases[] = {
        {"local backend, no interface at all", "http://127.0.0.1:8470/", {}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"remote backend, only loopback", "https://backend.example.net/", {lo}, NetworkReachability::NotReachable},
        {"remote backend, cable in", "https://backend.example.net/", {lo, ethUp}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"remote backend, cable out", "https://backend.example.net/", {lo, ethDown, wlanOff}, NetworkReachability::NotReachable},
        {"remote backend, global IPv6", "https://backend.example.net/", {lo, v6Global}, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"remote backend, link-local IPv6 only", "https://backend.example.net/", {lo, v6LinkLocal}, NetworkReachability::NotReachable},
        {"remote backend, no address family", "https://backend.example.net/", {packet}, NetworkReachability::NotReachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SystemReachability::Judge(c.backend, c.interfaces), c.expected);
    }
    // Check takes no interface list, so a loopback address is used to get the same verdict on a
    // machine without a network.
    EXPECT_EQ(SystemReachability::Check("http://127.0.0.1:8470/"), NetworkReachability::ReachableViaLocalAreaNetwork);
}

class ReachabilityWatch : public MarvaneTest::EngineFixture {
protected:
    void TearDown() override {
        // Runs even after a failed assertion has ended the test early, so a watch cannot carry
        // over into the next one.
        SystemReachability::StopWatching();
        EngineFixture::TearDown();
    }
};

TEST_F(ReachabilityWatch, KeepsTheApplicationsReachabilityCurrentAndStops) {
    // Starting from the opposite value proves that the watch wrote the new one.
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    SystemReachability::Watch("http://127.0.0.1:8470/");
    Frame();
    EXPECT_EQ(Engine::Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

    SystemReachability::StopWatching();
    // A watch still running would overwrite this value during the next frame.
    Engine::Application::SetInternetReachability(NetworkReachability::NotReachable);
    Frame();
    EXPECT_EQ(Engine::Application::InternetReachability(), NetworkReachability::NotReachable);
}

// Whether this machine lets an unprivileged process open an ICMP datagram socket.
bool SystemAllowsPingSockets() {
    // A negative descriptor means the system refused; an opened socket is closed at once because
    // just the permission matters.
    int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

TEST_F(ReachabilityWatch, IcmpPingIsAnsweredByLoopbackOrRefusedOnceAndNeverAnswered) {
    Engine::IcmpPinger pinger;
    if (SystemAllowsPingSockets()) {
        auto ping = pinger.Start("127.0.0.1");
        bool done = false;
        // 200 polls 5 ms apart give the reply about one second, and the loop ends at the first
        // poll that finds it.
        for (int i = 0; i < 200 && !done; ++i) {
            done = ping->IsDone();
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(done);
        EXPECT_GE(ping->Time(), 0);
        EXPECT_TRUE(pinger.HadSocket());
    } else {
        auto first = pinger.Start("127.0.0.1");
        auto second = pinger.Start("127.0.0.1");
        EXPECT_FALSE(first->IsDone());
        EXPECT_FALSE(second->IsDone());
        EXPECT_EQ(second->Time(), -1);
        // Two refused pings leave one log line, so repeated pinging does not flood the log.
        EXPECT_EQ(logs->Count("refuses ICMP echo sockets"), 1);
    }
}

TEST_F(ReachabilityWatch, PingToSomethingThatIsNoAddressStaysUnanswered) {
    Engine::IcmpPinger pinger;
    // Host names are not resolved here. The ping stays undone, so a caller needs a time limit of
    // its own, and two bad targets on one pinger are logged once.
    auto ping = pinger.Start("backend.example.net");
    pinger.Start("not an address");
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(logs->Count("is not an IPv4 address"), 1);
}

}  // namespace
