#pragma once

#include <string>

namespace Engine {

// The device's own network address as analytics reports it.
class LocalAddress {
public:
    // The first IPv4 address of an interface that is up and not loopback ("192.168.1.20"); empty
    // when there is none. Reads the interface list only: no name look-up, nothing sent.
    static std::string FirstIPv4();
};

}  // namespace Engine
