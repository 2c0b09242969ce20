#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Client;
}  // namespace httplib

namespace Standin {
class StandinServer;
}  // namespace Standin

namespace MarvaneTest {

// A stand-in served in this process on a free loopback port (its database in a fresh temporary
// folder, no standby servers), with one signed-in player and one registered match server, whose
// request readers are fed one input at a time. An input is a route (its first byte, among every
// route the stand-in serves), the credentials sent with it (its second byte: the player's entity
// token, the match-server credential, a match session id, the registered server's agent token)
// and the body (the rest). Every request must be answered, and never by the stand-in's catch-all
// for an exception (HTTP 500); a crash, a sanitizer report or a failed expectation is the finding.
class StandinRequestFuzz {
public:
    StandinRequestFuzz();
    ~StandinRequestFuzz();
    StandinRequestFuzz(const StandinRequestFuzz&) = delete;
    StandinRequestFuzz& operator=(const StandinRequestFuzz&) = delete;

    // Why the stand-in did not start or its player did not sign in; empty when ready.
    const std::string& Error() const { return _error; }
    void Fuzz(const std::uint8_t* data, std::size_t size);

    // For every route, an empty object and a body of the shape the game sends there, each with
    // every credential: seeds to mutate.
    static std::vector<std::vector<std::uint8_t>> Seeds();
    // The number of routes an input's first byte picks from.
    static std::size_t RouteCount();

private:
    std::filesystem::path _folder;
    std::unique_ptr<Standin::StandinServer> _server;
    std::thread _serving;
    std::unique_ptr<httplib::Client> _client;
    std::string _entityToken;
    std::string _agentToken;
    std::string _error;
};

}  // namespace MarvaneTest
