#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Net {
class Connection;
}

namespace Marvane {

class ServerNetworkManager;
struct ClientConnection;

// The dedicated match server's figures of one match: per connection the bytes the runtime sent
// and received on it (its own bytes, the transport's headers not counted) and the seconds it was
// connected, and the process's CPU seconds and peak resident memory. The benchmark and
// scripts/play-local read its "MATCH-FIGURES" lines; they name players by backend id only.
class MatchServerFigures {
public:
    struct ConnectionFigures {
        int connectionId = 0;
        std::string backendId;  // empty while the ticket check has not vouched for the player
        std::uint64_t bytesSent = 0;
        std::uint64_t bytesReceived = 0;
        double secondsConnected = 0.0;
    };

    // The figures of that host session, made at first use; Forget drops them with the session.
    static MatchServerFigures& Of(const ServerNetworkManager& session);
    static void Forget(const ServerNetworkManager& session);

    // A connection came: its seconds count from now (real time).
    void Connected(const Net::Connection& connection);
    // A listed connection went: its figures are kept as they stand now, since the runtime forgets it.
    void Left(const ClientConnection& entry);

    // Every connection of the match: those that left, in the order they left, then the session's
    // live ones in its order.
    std::vector<ConnectionFigures> Connections(const ServerNetworkManager& session) const;

    // One "MATCH-FIGURES round start ..." (or "round end") line per connection, then one for the
    // process ("... server: cpu S s, peak resident K kB, up S s").
    void Log(const ServerNetworkManager& session, bool roundStart) const;

    // The process's CPU seconds (user and system) and peak resident kilobytes so far.
    static double ProcessCpuSeconds();
    static long PeakResidentKb();

private:
    ConnectionFigures FiguresOf(const ClientConnection& entry) const;

    std::map<const Net::Connection*, double> _connectedAt;
    std::vector<ConnectionFigures> _left;
};

}  // namespace Marvane
