/*
 * Creates a UDP transport by kind and maps kinds to names and back.
 */
#include "platform/net/Transports.h"

#include "platform/net/EnetTransport.h"
#include "platform/net/UdpTransport.h"

namespace Net {

std::unique_ptr<ITransport> MakeUdpTransport(UdpTransportKind kind) {
    switch (kind) {
    case UdpTransportKind::Udp: return std::make_unique<UdpTransport>();
    case UdpTransportKind::Enet: break;
    }
    // Kinds other than Udp end here, matching UdpTransportKindName, which calls them "enet".
    return std::make_unique<EnetTransport>();
}

const char* UdpTransportKindName(UdpTransportKind kind) { return kind == UdpTransportKind::Udp ? "udp" : "enet"; }

// Compares with the names UdpTransportKindName gives, so the match is exact: "UDP" yields none.
std::optional<UdpTransportKind> ParseUdpTransportKind(std::string_view name) {
    for (UdpTransportKind kind : {UdpTransportKind::Enet, UdpTransportKind::Udp}) {
        if (name == UdpTransportKindName(kind)) return kind;
    }
    return std::nullopt;
}

}  // namespace Net
