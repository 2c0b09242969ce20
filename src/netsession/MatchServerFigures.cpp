/*
 * Measures traffic, connection time and process cost for a host session and writes them to the
 * log. A process-wide map keyed by the session's address holds one object per session. Connected
 * stamps a start time, Left freezes a departing entry's numbers into a list, and Connections joins
 * that list with fresh readings of the session's live entries for Log to print. Left has to run
 * while the entry still holds its connection, and Forget before the session's address can be
 * reused, or a new session would inherit the old figures.
 */
#include "netsession/MatchServerFigures.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "netsession/ServerNetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/net/Connection.h"

namespace Marvane {

namespace {

// Never destroyed: a session may go during the process's own teardown.
std::map<const ServerNetworkManager*, MatchServerFigures>& AllFigures() {
    static auto* figures = new std::map<const ServerNetworkManager*, MatchServerFigures>();
    return *figures;
}

std::string Fixed(double value, int decimals) {
    // snprintf cuts a text that does not fit rather than overrunning the buffer. Fixed(12.345, 1)
    // gives "12.3".
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

MatchServerFigures& MatchServerFigures::Of(const ServerNetworkManager& session) { return AllFigures()[&session]; }

void MatchServerFigures::Forget(const ServerNetworkManager& session) { AllFigures().erase(&session); }

void MatchServerFigures::Connected(const Net::Connection& connection) {
    _connectedAt[&connection] = Engine::Time::RealtimeSinceStartup();
}

void MatchServerFigures::Left(const ClientConnection& entry) {
    // The figures are taken before the erase, since FiguresOf looks the start time up in
    // _connectedAt; the other order would record 0 seconds.
    _left.push_back(FiguresOf(entry));
    if (entry.connection) _connectedAt.erase(entry.connection.get());
}

MatchServerFigures::ConnectionFigures MatchServerFigures::FiguresOf(const ClientConnection& entry) const {
    ConnectionFigures figures;
    if (entry.verification == ClientConnection::Verification::Verified) figures.backendId = entry.verifiedId;
    // An entry without a connection still reports its verified id, with zero bytes and seconds.
    if (!entry.connection) return figures;
    figures.connectionId = entry.connection->Id().Number;
    figures.bytesSent = entry.connection->Packets().BytesSent;
    figures.bytesReceived = entry.connection->Packets().BytesReceived;
    auto since = _connectedAt.find(entry.connection.get());
    if (since != _connectedAt.end())
        figures.secondsConnected = std::max(0.0, Engine::Time::RealtimeSinceStartup() - since->second);
    return figures;
}

std::vector<MatchServerFigures::ConnectionFigures> MatchServerFigures::Connections(
    const ServerNetworkManager& session) const {
    std::vector<ConnectionFigures> figures = _left;
    // The two groups are not matched against each other, so an entry passed to Left has to be gone
    // from session.Connections by now, or it is reported twice.
    for (const ClientConnection& entry : session.Connections) figures.push_back(FiguresOf(entry));
    return figures;
}

double MatchServerFigures::ProcessCpuSeconds() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    // User and system time are summed: 1 s + 250000 us and 0 s + 500000 us make 1.75.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long MatchServerFigures::PeakResidentKb() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // kilobytes on Linux
}

void MatchServerFigures::Log(const ServerNetworkManager& session, bool roundStart) const {
    const std::string mark = std::string("MATCH-FIGURES ") + (roundStart ? "round start" : "round end");
    for (const ConnectionFigures& figures : Connections(session)) {
        Engine::Debug::Log(mark + " connection " + std::to_string(figures.connectionId) + " player " +
                           (figures.backendId.empty() ? std::string("unverified") : figures.backendId) + ": sent " +
                           std::to_string(figures.bytesSent) + " bytes, received " +
                           std::to_string(figures.bytesReceived) + " bytes, connected " +
                           Fixed(figures.secondsConnected, 1) + " s");
    }
    Engine::Debug::Log(mark + " server: cpu " + Fixed(ProcessCpuSeconds(), 3) + " s, peak resident " +
                       std::to_string(PeakResidentKb()) + " kB, up " +
                       Fixed(Engine::Time::RealtimeSinceStartup(), 1) + " s");
}

}  // namespace Marvane
