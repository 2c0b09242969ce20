/*
 * Decides whether a received network event may be handled, by a rule table keyed on event type,
 * and counts what it drops for each connection. Check finds the rule, Evaluate runs the tests in
 * order and gives the first reason to refuse, and Reject records it. An empty result means the
 * event is accepted. The host runs the full set of tests, while a client stops after the sender
 * and target rules. Rate buckets, counts and logged flags share one record per connection.
 */
#include "platform/net/ReceivePolicy.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace Marvane {

const char* RejectionKindName(RejectionKind kind) {
    switch (kind) {
    case RejectionKind::HostOnlyEvent: return "HostOnlyEvent";
    case RejectionKind::ClientOnlyEvent: return "ClientOnlyEvent";
    case RejectionKind::UnusedEntityForm: return "UnusedEntityForm";
    case RejectionKind::TargetsNotAllowed: return "TargetsNotAllowed";
    case RejectionKind::ActorNotSender: return "ActorNotSender";
    case RejectionKind::CauseMismatch: return "CauseMismatch";
    case RejectionKind::OverLimit: return "OverLimit";
    case RejectionKind::RateLimited: return "RateLimited";
    }
    return "Unknown";
}

using Kind = RejectionKind;

ReceivePolicy::ReceivePolicy(const INetworkRuntime& runtime, std::span<const Rule> rules)
    : _runtime(runtime), _rules(rules) {}

const ReceivePolicy::Rule* ReceivePolicy::FindRule(int typeId) const {
    for (const Rule& rule : _rules) {
        if (rule.TypeId == typeId) return &rule;
    }
    return nullptr;
}

void ReceivePolicy::SetLimitCheck(int typeId, const std::string& owner, LimitCheck check) {
    // An empty check removes the owner's entry; otherwise it replaces that owner's earlier one.
    // Owners of the same event type do not disturb each other, and an event must pass the checks
    // of all of them.
    if (!check) {
        auto type = _limits.find(typeId);
        if (type != _limits.end()) type->second.erase(owner);
        return;
    }
    _limits[typeId][owner] = std::move(check);
}

std::optional<RejectionKind> ReceivePolicy::Check(const NetworkEvent& evnt, EventOrigin origin, double nowSeconds) {
    // An event with no connection behind it did not come from a peer, so it is neither tested nor
    // counted.
    if (origin.Connection.IsNone()) return std::nullopt;
    const Rule* rule = FindRule(evnt.TypeId());
    // An event type missing from the table is refused, so a new type needs a rule before peers can
    // send it.
    if (rule == nullptr) return Reject(evnt, origin.Connection, Kind::TargetsNotAllowed);
    if (auto kind = Evaluate(evnt, *rule, origin, nowSeconds)) return Reject(evnt, origin.Connection, *kind);
    return std::nullopt;
}

std::optional<RejectionKind> ReceivePolicy::Evaluate(const NetworkEvent& evnt, const Rule& rule, EventOrigin origin,
                                                     double nowSeconds) {
    if (evnt.IsEntityEvent() && rule.ClientEntityTargets == 0) return Kind::UnusedEntityForm;

    bool onClient = _runtime.IsClient();
    if (onClient) {
        if (rule.From == Senders::ClientToHost) return Kind::ClientOnlyEvent;
        // This must come before the HostOnly test below, which would otherwise refuse the host's
        // own events on a client.
        if (origin.FromHost) return std::nullopt;
    }
    if (rule.From == Senders::HostOnly) return Kind::HostOnlyEvent;

    std::uint16_t allowed = evnt.IsEntityEvent() ? rule.ClientEntityTargets : rule.ClientTargets;
    // Each bit of the mask allows one target value: a mask of binary 101 lets targets 0 and 2
    // through. The range test runs first because the mask has just 16 bits.
    if (evnt.Targets() >= 16 || (allowed & (1u << evnt.Targets())) == 0) return Kind::TargetsNotAllowed;

    // A relayed client event was checked by the host, which alone knows every entity's owner.
    if (onClient) return std::nullopt;

    ConnectionRecord& record = _connections[origin.Connection.Number];
    // The token is taken before the later tests, so events that those refuse also use up the
    // sender's rate. A rate of zero means no limit.
    if (rule.Rate.PerSecond > 0.0f && !TakeToken(record, rule, nowSeconds)) return Kind::RateLimited;
    if (rule.Actor != nullptr) {
        if (auto kind = rule.Actor(evnt, origin.Connection, _runtime)) return kind;
    }
    if (rule.Ranges != nullptr && !rule.Ranges(evnt)) return Kind::OverLimit;
    if (auto limits = _limits.find(evnt.TypeId()); limits != _limits.end()) {
        for (const auto& [owner, limit] : limits->second)
            if (!limit(evnt, origin.Connection)) return Kind::OverLimit;
    }
    return std::nullopt;
}

// A token bucket per connection and event type, starting full. With a Burst of 5 and 2 tokens a
// second, five events pass at once; after that, half a second earns one more.
bool ReceivePolicy::TakeToken(ConnectionRecord& record, const Rule& rule, double nowSeconds) {
    auto [it, created] = record.Buckets.try_emplace(rule.TypeId, Bucket{rule.Rate.Burst, nowSeconds});
    Bucket& bucket = it->second;
    if (!created && nowSeconds > bucket.LastTime) {
        bucket.Tokens = std::min(
            rule.Rate.Burst, bucket.Tokens + static_cast<float>(nowSeconds - bucket.LastTime) * rule.Rate.PerSecond);
    }
    // The time never moves back, so an earlier nowSeconds cannot make the same stretch refill the
    // bucket twice.
    bucket.LastTime = std::max(bucket.LastTime, nowSeconds);
    if (bucket.Tokens < 1.0f) return false;
    bucket.Tokens -= 1.0f;
    return true;
}

std::optional<RejectionKind> ReceivePolicy::Reject(const NetworkEvent& evnt, ConnectionId connection,
                                                   RejectionKind kind) {
    ConnectionRecord& record = _connections[connection.Number];
    auto index = static_cast<std::size_t>(kind);
    ++record.Counts[index];
    // One warning per kind and connection keeps a flood of bad events from flooding the log.
    if (!record.Logged[index]) {
        record.Logged[index] = true;
        Engine::Debug::LogWarning("Dropped " + evnt.Descriptor().Name() + " from connection " +
                                  std::to_string(connection.Number) + ": " + RejectionKindName(kind) +
                                  " (further drops of this kind from this connection are only counted)");
    }
    return kind;
}

int ReceivePolicy::RejectionCount(ConnectionId connection, RejectionKind kind) const {
    auto it = _connections.find(connection.Number);
    // Looked up with find, so asking about an unknown connection does not create a record for it.
    return it == _connections.end() ? 0 : it->second.Counts[static_cast<std::size_t>(kind)];
}

int ReceivePolicy::RejectionCount(ConnectionId connection) const {
    auto it = _connections.find(connection.Number);
    if (it == _connections.end()) return 0;
    int total = 0;
    for (int count : it->second.Counts) total += count;
    return total;
}

// The buckets and logged flags go too, so if the number is used again it starts with full buckets,
// zero counts and fresh warnings.
void ReceivePolicy::ForgetConnection(ConnectionId connection) { _connections.erase(connection.Number); }

}  // namespace Marvane
