#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Application.h"

namespace Engine {

// One network interface as the reachability check sees it.
struct NetworkInterfaceInfo {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    // AF_INET or AF_INET6 (other families do not count).
    int family = 0;
    // An IPv6 link-local address: it reaches no further than the cable.
    bool linkLocal = false;
};

// Judges internet reachability the way the game needs it: the backend it talks to can be reached
// when that backend is on this machine's loopback, or when some non-loopback interface is up and
// running with an address. No name lookups and no traffic, so it is cheap enough to run often.
class SystemReachability {
public:
    // The judgement for the configured backend address (an http(s) address or a bare host).
    static NetworkReachability Judge(std::string_view backendAddress, const std::vector<NetworkInterfaceInfo>& interfaces);
    // The judgement with this machine's interfaces.
    static NetworkReachability Check(std::string_view backendAddress);
    static std::vector<NetworkInterfaceInfo> Interfaces();

    // The host part of an address ("http://[::1]:80/x" gives "::1"); the text itself when it has no scheme.
    static std::string HostOf(std::string_view address);
    // "localhost", 127.0.0.0/8 and ::1 (with or without brackets).
    static bool IsLoopbackHost(std::string_view host);

    // Keeps Application::InternetReachability current for the running program: re-checked before
    // a frame once `intervalSeconds` of real time have passed since the last check. Replaces an
    // earlier watch.
    static void Watch(std::string backendAddress, double intervalSeconds = 1.0);
    static void StopWatching();
};

}  // namespace Engine
