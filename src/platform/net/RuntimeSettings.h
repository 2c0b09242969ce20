#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Endpoint.h"
#include "platform/net/ISessionDirectory.h"
#include "platform/net/ITransport.h"

namespace Net {

struct RuntimeSchema;

// How a runtime starts. Defaults here; each start takes a copy.
struct RuntimeSettings {
    static constexpr std::uint16_t DefaultPort = 54000;

    // Clients a hosted session takes at most (a full match: 20, numbered 2..21).
    int MaxConnections = 20;
    // A client's send rate: packets a second to the host, carrying its entities' state updates,
    // its commands, acknowledgements and round-trip stamps. Chosen by measurement (the entities
    // benchmark): 12 keeps a client under 2 KB/s up with its kart and a command every fixed step.
    int PacketsPerSecond = 12;
    // The host's send rate to each client. Above the clients' own, so that a client's update is
    // relayed at the first host tick after it arrives (at equal rates the two schedules beat, and
    // relayed karts drop to 8 updates a second now and then); 15 keeps a full match's client under
    // 10 KB/s down with every moving kart updated 12 times a second.
    int HostPacketsPerSecond = 15;
    // Bytes of state updates one connection carries in one send tick at most; what does not fit
    // waits, the entities waiting longest first.
    int StateBytesPerTick = 1000;
    // Commands a controller may hold that the owner does not have yet; a full queue refuses more.
    int InputQueueSize = 60;
    // A client that has no answer from the host this long after connecting gives up. Room for a
    // handshake through 30 % loss each way, whose every try gets through at odds of one in two;
    // still inside the client watch's first 30 s.
    double ConnectTimeoutSeconds = 20.0;
    // A connection with nothing heard for this long is lost (reason Timeout).
    double TimeoutSeconds = 10.0;
    // A dropped or leaving connection waits at most this long for its goodbye to be acknowledged.
    double GoodbyeGraceSeconds = 1.0;
    // A client refreshes the directory's session list this often while it is not connected.
    double SessionListRefreshSeconds = 2.0;
    // Region of the directory the host publishes in and the client lists.
    std::string Region = "eu";

    // Where the host listens (port 0: any free port; address 0: every interface).
    Endpoint HostBind{0, DefaultPort};
    // Where a client binds (0: any).
    Endpoint ClientBind{};
    // The endpoint clients are told to connect to, when the host sits behind an address of
    // another machine (the dedicated server's public address and port).
    std::optional<Endpoint> ForcedExternalEndpoint;

    // The directory sessions are published in and listed from; none: sessions are not listed
    // and clients join by address.
    std::shared_ptr<ISessionDirectory> Directory;
    // The game's schema: its wire types, spawnable templates, command and receive rules. None:
    // no entity and no event travels.
    const RuntimeSchema* Schema = nullptr;
    // Makes the transport at each network start; none: UDP.
    std::function<std::unique_ptr<ITransport>()> TransportFactory;
};

}  // namespace Net
