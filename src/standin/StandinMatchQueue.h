#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Standin {

// The matchmaking queues. A ticket belongs to the player the call's entity token names, never to
// one a body names: a player reads, polls and cancels only its own tickets, holds at most one live
// ticket per queue, and reads a match only as one of its members. A match is made when
// `matchSize` tickets wait in a queue, or when the oldest has waited `matchWaitSeconds` and at
// least one waits; it is placed on a server through the allocator, and while no server can be had
// its tickets keep waiting. Safe to use from several threads.
class StandinMatchQueue {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::size_t matchSize = 2;
        double matchWaitSeconds = 10;
        // The queues served; a ticket in any other is refused.
        std::vector<std::string> queueNames = {"PROD1_default"};
        // Live (waiting) tickets one player may hold at once, over every queue.
        std::size_t liveTicketsPerPlayer = 2;
    };

    // Bounds of a ticket's attributes: their JSON text in bytes, their members, the entries of
    // their "latencies" list and the milliseconds a latency may be.
    static constexpr std::size_t kMaxAttributeBytes = 8 * 1024;
    static constexpr std::size_t kMaxAttributeMembers = 32;
    static constexpr std::size_t kMaxLatencies = 32;
    static constexpr int kMaxLatencyMs = 10000;

    // The two ways in: the game's backend functions (the match's server session is a new id) and
    // the hosted multiplayer service (the server session is the match id).
    enum class Path { Functions, MultiplayerService };

    enum class Refusal {
        None,
        // No such ticket or match for this caller (another player's reads the same).
        NotFound,
        // The player already has a live ticket in the queue.
        AlreadyQueued,
        // A body of the wrong shape.
        InvalidRequest,
        // A queue this stand-in does not serve.
        UnknownQueue,
        // Attributes past their bounds (see kMaxAttributeBytes).
        InvalidAttributes,
        // The player holds liveTicketsPerPlayer live tickets already.
        TooManyTickets,
    };

    struct Member {
        std::string playerId;
        nlohmann::json attributes;
    };

    struct Match {
        std::string matchId;
        std::string queueName;
        // The session id of the server that hosts the match.
        std::string sessionId;
        std::string region;
        std::vector<Member> members;
    };

    struct Ticket {
        std::string ticketId;
        std::string queueName;
        // "WaitingForMatch", "Matched" or "Canceled".
        std::string status;
        std::optional<std::string> matchId;
        // "Timeout" or "Requested" once cancelled.
        std::optional<std::string> cancellationReason;
    };

    // Places a match: the region chosen for it, the members' backend ids and the session id the
    // server is to take; true when a server took it.
    struct Placement {
        std::string region;
        std::vector<std::string> players;
        std::string sessionId;
    };
    using Allocator = std::function<bool(const Placement& placement, std::string& whyNot)>;
    using Logger = std::function<void(const std::string& line)>;

    StandinMatchQueue(Options options, std::vector<std::string> regions, Allocator allocator, Logger logger = {});

    // A new ticket of `playerId` in `queueName`; its id in `ticketId`.
    Refusal Create(const std::string& playerId, const std::string& queueName, nlohmann::json attributes,
                   int giveUpAfterSeconds, Path path, Clock::time_point now, std::string& ticketId);
    // The player's own ticket; NotFound for anyone else's.
    Refusal Get(const std::string& playerId, const std::string& queueName, const std::string& ticketId,
                Clock::time_point now, Ticket& ticket);
    // Cancels the player's own ticket; NotFound for anyone else's.
    Refusal Cancel(const std::string& playerId, const std::string& queueName, const std::string& ticketId);
    // Cancels every live ticket of the player in the queue.
    void CancelAll(const std::string& playerId, const std::string& queueName);
    // A match the player is a member of; NotFound otherwise.
    Refusal GetMatch(const std::string& playerId, const std::string& queueName, const std::string& matchId,
                     Match& match);
    // The match of the player's newest ticket in the queue, once it has one.
    std::optional<Match> MatchOfPlayer(const std::string& playerId, const std::string& queueName,
                                       Clock::time_point now);

    // Gives up tickets past their time and makes the matches that are due.
    void Tick(Clock::time_point now);

    // Why `attributes` are past the bounds; none when they are within them (absent ones are).
    static std::optional<std::string> AttributesPastBounds(const nlohmann::json& attributes);
    // The queues served, as the options list them.
    const std::vector<std::string>& QueueNames() const { return _options.queueNames; }

    // The region whose worst member latency is lowest, by the members' "latencies" attributes
    // ([{"region", "latency"}]); a region a member did not measure counts as the worst. Ties and no
    // measurements keep the first listed region.
    static std::string BestRegion(const std::vector<std::string>& regions, const std::vector<Member>& members);

private:
    struct StoredTicket {
        Ticket view;
        std::string playerId;
        nlohmann::json attributes;
        Path path = Path::Functions;
        Clock::time_point created;
        Clock::time_point giveUpAt;
    };

    void TickLocked(Clock::time_point now);
    StoredTicket* Owned(const std::string& playerId, const std::string& queueName, const std::string& ticketId);
    std::string NewId();

    Options _options;
    std::vector<std::string> _regions;
    Allocator _allocator;
    Logger _logger;
    std::mutex _mutex;
    std::vector<StoredTicket> _tickets;  // in creation order
    std::map<std::string, Match> _matches;
    std::string _lastWhyNot;
    std::size_t _counter = 0;
};

}  // namespace Standin
