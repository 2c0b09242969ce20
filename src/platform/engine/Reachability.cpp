/*
 * Decides whether the backend can be reached from its address text and the interface flags alone.
 * HostOf cuts out the host and IsLoopbackHost tests it; for other hosts Check lists the interfaces
 * and lets Judge look for a usable one. Watch repeats Check from a before-frame subscription and
 * passes each result to Application. The watch lives in one process-wide state, so a new one
 * replaces the old.
 */
#include "platform/engine/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "platform/engine/Engine.h"

namespace Engine {

namespace {

struct WatchState {
    std::string address;
    double interval = 1.0;
    EventToken token = 0;
    // Empty until the current watch has made its first check, which lets that check run without
    // waiting for the interval.
    std::optional<std::chrono::steady_clock::time_point> lastCheck;
};

WatchState& Watching() {
    static WatchState state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string SystemReachability::HostOf(std::string_view address) {
    std::string_view rest = address;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
    // The path is cut off before the search for '@', so an '@' inside a path or query is not taken
    // for the end of the user part.
    if (auto end = rest.find_first_of("/?#"); end != std::string_view::npos) rest = rest.substr(0, end);
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find(']');
        // For "[::1]:80" the closing bracket is at index 4, so 3 characters from index 1 give
        // "::1". Without a closing bracket the rest is taken.
        return std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    // A single colon separates the port; several mean a bare IPv6 address.
    if (std::count(rest.begin(), rest.end(), ':') == 1) rest = rest.substr(0, rest.find(':'));
    return std::string(rest);
}

bool SystemReachability::IsLoopbackHost(std::string_view host) {
    std::string name = Lower(host);
    if (!name.empty() && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (name == "localhost" || name == "localhost.") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

NetworkReachability SystemReachability::Judge(std::string_view backendAddress,
                                              const std::vector<NetworkInterfaceInfo>& interfaces) {
    // Repeated from Check because Judge can also be called directly with a given interface list.
    if (IsLoopbackHost(HostOf(backendAddress))) return NetworkReachability::ReachableViaLocalAreaNetwork;
    for (const NetworkInterfaceInfo& i : interfaces) {
        if (!i.up || !i.running || i.loopback) continue;
        // Each entry carries one address, so an interface with a link-local IPv6 entry still
        // counts through another entry that holds an IPv4 or wider IPv6 address.
        if (i.family != AF_INET && !(i.family == AF_INET6 && !i.linkLocal)) continue;
        return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> SystemReachability::Interfaces() {
    std::vector<NetworkInterfaceInfo> list;
    ifaddrs* all = nullptr;
    // On failure the empty list makes Judge report a non-loopback backend as not reachable.
    if (::getifaddrs(&all) != 0) return list;
    for (ifaddrs* a = all; a != nullptr; a = a->ifa_next) {
        // getifaddrs may return entries without an address, and the family is read through this
        // pointer below.
        if (a->ifa_addr == nullptr) continue;
        NetworkInterfaceInfo info;
        info.name = a->ifa_name ? a->ifa_name : "";
        info.up = (a->ifa_flags & IFF_UP) != 0;
        info.running = (a->ifa_flags & IFF_RUNNING) != 0;
        info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        info.family = a->ifa_addr->sa_family;
        if (info.family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            info.linkLocal = IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr);
        }
        list.push_back(std::move(info));
    }
    ::freeifaddrs(all);
    return list;
}

NetworkReachability SystemReachability::Check(std::string_view backendAddress) {
    // The loopback case needs no look at the interfaces.
    if (IsLoopbackHost(HostOf(backendAddress))) return NetworkReachability::ReachableViaLocalAreaNetwork;
    return Judge(backendAddress, Interfaces());
}

void SystemReachability::Watch(std::string backendAddress, double intervalSeconds) {
    // Without this the earlier subscription would keep running beside the new one, with its token
    // lost.
    StopWatching();
    WatchState& state = Watching();
    state.address = std::move(backendAddress);
    state.interval = intervalSeconds;
    state.lastCheck.reset();
    state.token = Engine::BeforeFrame().Subscribe([] {
        WatchState& s = Watching();
        auto now = std::chrono::steady_clock::now();
        // The steady clock keeps the interval right when the wall clock is changed.
        if (s.lastCheck && std::chrono::duration<double>(now - *s.lastCheck).count() < s.interval) return;
        s.lastCheck = now;
        Application::SetInternetReachability(Check(s.address));
    });
}

void SystemReachability::StopWatching() {
    WatchState& state = Watching();
    // Also runs when nothing is watched, as on the first Watch, and then passes token 0.
    Engine::BeforeFrame().Unsubscribe(state.token);
    state.token = 0;
}

}  // namespace Engine
