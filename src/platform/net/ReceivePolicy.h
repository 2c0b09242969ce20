#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkEvent.h"

namespace Marvane {

// Why a received event was dropped.
enum class RejectionKind : std::uint8_t {
    HostOnlyEvent,      // an event only the host raises came from a client
    ClientOnlyEvent,    // an event that only travels from a client to the host reached a client
    UnusedEntityForm,   // an entity form the game never raises
    TargetsNotAllowed,  // a target set (or an entity target) the client's events never use
    ActorNotSender,     // the kart, player or entity the event acts for is not the sender's
    CauseMismatch,      // a damage reason or collision type the sender never sends, or one that breaks its rules
    OverLimit,          // an amount or a duration past its limit
    RateLimited,        // the connection sent this event faster than it may
};
inline constexpr int RejectionKindCount = 8;
const char* RejectionKindName(RejectionKind kind);

// Where a received event came from.
struct EventOrigin {
    // The connection it arrived on; none when it was raised on this peer (never checked).
    ConnectionId Connection;
    // On a client: the host raised it (false: the host relayed it from another client).
    bool FromHost = false;

    static EventOrigin Local() { return {}; }
    static EventOrigin FromClient(ConnectionId connection) { return {connection, false}; }
    static EventOrigin FromHostPeer(ConnectionId connection) { return {connection, true}; }
    static EventOrigin RelayedByHost(ConnectionId connection) { return {connection, false}; }
};

// The checks every peer applies to a received event before any game handler sees it and before
// the host relays it. The create forms check sender rules only where an event is raised; a
// modified or hostile peer skips those, so the receiving side checks again here, by the rules
// the game's schema registers, one per event type:
//   - who may send each type (host only, client to host only, any peer) and the target sets a
//     client's events use;
//   - on the host, the rule's actor check (the entity an event acts for belongs to the sending
//     connection, its causes match its fields) and its range check of amounts and durations;
//   - per-connection rate limits (token buckets) on the events a client could flood.
// A rejection is counted per connection, logged once per connection and kind, and the event is
// neither dispatched nor relayed. Events raised on this peer pass unchecked.
class ReceivePolicy {
public:
    enum class Senders : std::uint8_t { HostOnly, ClientToHost, AnyPeer };
    struct RateLimit {
        float PerSecond = 0.0f;  // 0: no limit
        float Burst = 0.0f;
    };
    using ActorCheck = std::optional<RejectionKind> (*)(const NetworkEvent& evnt, ConnectionId sender,
                                                        const INetworkRuntime& runtime);
    // False: an amount or a duration of the event is out of its range.
    using RangeCheck = bool (*)(const NetworkEvent& evnt);
    // One row of the table.
    struct Rule {
        int TypeId;
        Senders From;
        std::uint16_t ClientTargets;        // bit n: a client's global event may use target number n
        std::uint16_t ClientEntityTargets;  // bit n: entity target number n; 0 when the entity form is never used
        ActorCheck Actor;                   // host side; none: nothing to check
        RateLimit Rate;                     // host side, per connection
        RangeCheck Ranges = nullptr;        // host side, after the actor check; none: nothing to check
    };
    // Extra limit of one event type (an amount or a duration), checked on the host for a
    // client's event after every other check; false drops the event.
    using LimitCheck = std::function<bool(const NetworkEvent& evnt, ConnectionId sender)>;

    // Without rules every received event is dropped (TargetsNotAllowed) until UseRules.
    explicit ReceivePolicy(const INetworkRuntime& runtime, std::span<const Rule> rules = {});
    // The table, in type-id order, kept by reference: the schema's, which outlives the policy.
    void UseRules(std::span<const Rule> rules) { _rules = rules; }

    // None when the event may be dispatched (and relayed); otherwise why it was dropped.
    // nowSeconds: the runtime's clock, for the rate limits.
    std::optional<RejectionKind> Check(const NetworkEvent& evnt, EventOrigin origin, double nowSeconds);
    bool Accept(const NetworkEvent& evnt, EventOrigin origin, double nowSeconds) {
        return !Check(evnt, origin, nowSeconds).has_value();
    }

    // Adds a limit to an event type on top of its range checks; game code registers the real
    // amounts and durations here. Limits are kept per owner (the part of the game that judges
    // them): every limit of a type must pass, and a later call under the same owner replaces only
    // that owner's limit; an empty check removes it.
    void SetLimitCheck(int typeId, const std::string& owner, LimitCheck check);
    // The same under the unnamed owner.
    void SetLimitCheck(int typeId, LimitCheck check) { SetLimitCheck(typeId, std::string(), std::move(check)); }

    int RejectionCount(ConnectionId connection, RejectionKind kind) const;
    int RejectionCount(ConnectionId connection) const;
    // Drops the counters and buckets of a connection that went away (its number may come back).
    void ForgetConnection(ConnectionId connection);

    std::span<const Rule> Rules() const { return _rules; }
    // The rule of the type; none for a type id the table has no rule for.
    const Rule* FindRule(int typeId) const;

private:
    struct Bucket {
        float Tokens = 0.0f;
        double LastTime = 0.0;
    };
    struct ConnectionRecord {
        std::array<int, RejectionKindCount> Counts{};
        std::array<bool, RejectionKindCount> Logged{};
        std::unordered_map<int, Bucket> Buckets;
    };

    std::optional<RejectionKind> Evaluate(const NetworkEvent& evnt, const Rule& rule, EventOrigin origin,
                                          double nowSeconds);
    bool TakeToken(ConnectionRecord& record, const Rule& rule, double nowSeconds);
    std::optional<RejectionKind> Reject(const NetworkEvent& evnt, ConnectionId connection, RejectionKind kind);

    const INetworkRuntime& _runtime;
    std::span<const Rule> _rules;
    std::map<std::uint32_t, ConnectionRecord> _connections;
    std::unordered_map<int, std::map<std::string, LimitCheck>> _limits;
};

}  // namespace Marvane
