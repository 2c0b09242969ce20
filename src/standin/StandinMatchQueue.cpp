/*
 * Groups waiting tickets into matches and places each match through the allocator. It has no
 * thread of its own: Create, Get, MatchOfPlayer and Tick run TickLocked with the caller's time,
 * and that one pass both times tickets out and forms matches. A ticket starts as waiting and ends
 * as matched or cancelled; nothing here turns it back. Tickets and matches stay stored after that,
 * so later polls can still read them. One mutex guards both, and the allocator and logger are
 * called while it is held, so neither may call back into the same queue object.
 */
#include "standin/StandinMatchQueue.h"

#include <algorithm>
#include <limits>

#include "standin/StandinHostingAgent.h"

namespace Standin {

namespace {
constexpr const char kWaiting[] = "WaitingForMatch";
constexpr const char kMatched[] = "Matched";
constexpr const char kCanceled[] = "Canceled";

// The member's latency to `region`, none when it did not measure it.
std::optional<int> LatencyOf(const nlohmann::json& attributes, const std::string& region) {
    if (!attributes.is_object()) return std::nullopt;
    auto list = attributes.find("latencies");
    if (list == attributes.end() || !list->is_array()) return std::nullopt;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) continue;
        auto name = entry.find("region");
        auto value = entry.find("latency");
        // An entry with a missing or wrongly typed member is passed over, so the first well-formed
        // entry wins when a region is listed twice.
        if (name != entry.end() && name->is_string() && *name == region && value != entry.end() &&
            value->is_number_integer()) {
            return value->get<int>();
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> StandinMatchQueue::AttributesPastBounds(const nlohmann::json& attributes) {
    // Null attributes pass here; LatencyOf later finds nothing in them, so each region counts as
    // unmeasured for that member.
    if (attributes.is_null()) return std::nullopt;
    if (!attributes.is_object()) return "the attributes are not an object";
    if (attributes.size() > kMaxAttributeMembers) return "the attributes have too many members";
    // The size is that of the compact JSON dump, not of the text the caller sent.
    if (attributes.dump().size() > kMaxAttributeBytes) return "the attributes are too long";
    auto list = attributes.find("latencies");
    if (list == attributes.end() || list->is_null()) return std::nullopt;
    if (!list->is_array() || list->size() > kMaxLatencies) return "the latencies are not a short list";
    for (const nlohmann::json& entry : *list) {
        // For an entry that is no object, value becomes end() without a lookup, and the test below
        // refuses the entry before value is read.
        auto value = entry.is_object() ? entry.find("latency") : entry.end();
        if (!entry.is_object() || value == entry.end() || !value->is_number_integer()) {
            return "a latency entry is not a region and a whole number";
        }
        // A made-up latency (a negative one, say) would win any region.
        if (value->get<std::int64_t>() < 0 || value->get<std::int64_t>() > kMaxLatencyMs) {
            return "a latency is out of range (0 to " + std::to_string(kMaxLatencyMs) + " ms)";
        }
    }
    return std::nullopt;
}

StandinMatchQueue::StandinMatchQueue(Options options, std::vector<std::string> regions, Allocator allocator,
                                     Logger logger)
    : _options(options), _regions(std::move(regions)), _allocator(std::move(allocator)), _logger(std::move(logger)) {
    // With a size of 0 every group would count as full and each match would take 0 tickets, so the
    // loop in TickLocked would not advance.
    if (_options.matchSize == 0) _options.matchSize = 1;
}

// Needs _mutex held, because the fallback counts up _counter. Tickets, matches and sessions draw
// on the same counter, so fallback ids do not repeat within one queue object.
std::string StandinMatchQueue::NewId() {
    std::string id = StandinHostingAgent::NewGuid();
    if (id.empty()) id = "match-" + std::to_string(++_counter);
    return id;
}

StandinMatchQueue::Refusal StandinMatchQueue::Create(const std::string& playerId, const std::string& queueName,
                                                     nlohmann::json attributes, int giveUpAfterSeconds, Path path,
                                                     Clock::time_point now, std::string& ticketId) {
    // These checks read only the arguments and _options, which is set in the constructor alone, so
    // they run before the lock is taken.
    if (playerId.empty() || queueName.empty() || giveUpAfterSeconds <= 0) return Refusal::InvalidRequest;
    const auto& served = _options.queueNames;
    if (std::find(served.begin(), served.end(), queueName) == served.end()) return Refusal::UnknownQueue;
    if (AttributesPastBounds(attributes)) return Refusal::InvalidAttributes;
    std::lock_guard lock(_mutex);
    // Times out old tickets first: a player whose last ticket has just run past its time can queue
    // again instead of getting AlreadyQueued.
    TickLocked(now);
    std::size_t live = 0;
    for (const StoredTicket& ticket : _tickets) {
        if (ticket.playerId != playerId || ticket.view.status != kWaiting) continue;
        // A waiting ticket in the same queue is reported ahead of the overall limit, which is
        // tested only after the loop. With a limit of 2, waiting tickets in two other queues
        // refuse a third with TooManyTickets.
        if (ticket.view.queueName == queueName) return Refusal::AlreadyQueued;
        ++live;
    }
    if (live >= _options.liveTicketsPerPlayer) return Refusal::TooManyTickets;
    StoredTicket ticket;
    ticket.view.ticketId = NewId();
    ticket.view.queueName = queueName;
    ticket.view.status = kWaiting;
    ticket.playerId = playerId;
    ticket.attributes = std::move(attributes);
    ticket.path = path;
    ticket.created = now;
    ticket.giveUpAt = now + std::chrono::seconds(giveUpAfterSeconds);
    // The id is copied out before the ticket is moved into the list.
    ticketId = ticket.view.ticketId;
    _tickets.push_back(std::move(ticket));
    // The new ticket may complete a match, which is then made at once instead of at the next poll.
    TickLocked(now);
    return Refusal::None;
}

// Needs _mutex held, and the pointer is good only until _tickets grows. A ticket of another player
// or queue gives the same null as an unknown id, so callers cannot tell the two apart.
StandinMatchQueue::StoredTicket* StandinMatchQueue::Owned(const std::string& playerId, const std::string& queueName,
                                                          const std::string& ticketId) {
    for (StoredTicket& ticket : _tickets) {
        if (ticket.view.ticketId == ticketId) {
            return ticket.playerId == playerId && ticket.view.queueName == queueName ? &ticket : nullptr;
        }
    }
    return nullptr;
}

StandinMatchQueue::Refusal StandinMatchQueue::Get(const std::string& playerId, const std::string& queueName,
                                                  const std::string& ticketId, Clock::time_point now, Ticket& ticket) {
    std::lock_guard lock(_mutex);
    // A poll drives the queue: the status copied below already reflects a timeout or match that is
    // due at `now`.
    TickLocked(now);
    StoredTicket* owned = Owned(playerId, queueName, ticketId);
    if (owned == nullptr) return Refusal::NotFound;
    ticket = owned->view;
    return Refusal::None;
}

StandinMatchQueue::Refusal StandinMatchQueue::Cancel(const std::string& playerId, const std::string& queueName,
                                                     const std::string& ticketId) {
    std::lock_guard lock(_mutex);
    StoredTicket* owned = Owned(playerId, queueName, ticketId);
    if (owned == nullptr) return Refusal::NotFound;
    // Cancelling a ticket that is already matched or cancelled succeeds and changes nothing, so
    // its match id or first reason is kept.
    if (owned->view.status == kWaiting) {
        owned->view.status = kCanceled;
        owned->view.cancellationReason = "Requested";
    }
    return Refusal::None;
}

void StandinMatchQueue::CancelAll(const std::string& playerId, const std::string& queueName) {
    std::lock_guard lock(_mutex);
    for (StoredTicket& ticket : _tickets) {
        if (ticket.playerId == playerId && ticket.view.queueName == queueName && ticket.view.status == kWaiting) {
            ticket.view.status = kCanceled;
            ticket.view.cancellationReason = "Requested";
        }
    }
}

StandinMatchQueue::Refusal StandinMatchQueue::GetMatch(const std::string& playerId, const std::string& queueName,
                                                       const std::string& matchId, Match& match) {
    std::lock_guard lock(_mutex);
    auto found = _matches.find(matchId);
    if (found == _matches.end() || found->second.queueName != queueName) return Refusal::NotFound;
    const std::vector<Member>& members = found->second.members;
    bool member = std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.playerId == playerId; });
    if (!member) return Refusal::NotFound;
    match = found->second;
    return Refusal::None;
}

std::optional<StandinMatchQueue::Match> StandinMatchQueue::MatchOfPlayer(const std::string& playerId,
                                                                         const std::string& queueName,
                                                                         Clock::time_point now) {
    std::lock_guard lock(_mutex);
    TickLocked(now);
    // Tickets are in creation order, so walking backwards meets the newest first. Only that one
    // counts: while it waits or is cancelled the answer is none, even if an older ticket was
    // matched.
    for (auto ticket = _tickets.rbegin(); ticket != _tickets.rend(); ++ticket) {
        if (ticket->playerId != playerId || ticket->view.queueName != queueName) continue;
        if (ticket->view.status != kMatched || !ticket->view.matchId) return std::nullopt;
        auto match = _matches.find(*ticket->view.matchId);
        if (match == _matches.end()) return std::nullopt;
        return match->second;
    }
    return std::nullopt;
}

void StandinMatchQueue::Tick(Clock::time_point now) {
    std::lock_guard lock(_mutex);
    TickLocked(now);
}

void StandinMatchQueue::TickLocked(Clock::time_point now) {
    // Timeouts come before grouping, so a ticket at or past its give-up time is not put into a
    // match in the same pass.
    for (StoredTicket& ticket : _tickets) {
        if (ticket.view.status == kWaiting && now >= ticket.giveUpAt) {
            ticket.view.status = kCanceled;
            ticket.view.cancellationReason = "Timeout";
        }
    }
    // Each queue and path matches on its own, oldest tickets first.
    std::map<std::pair<std::string, Path>, std::vector<StoredTicket*>> waiting;
    // The pointers into _tickets hold for the rest of the pass because nothing is added to the
    // list while the lock is held here.
    for (StoredTicket& ticket : _tickets) {
        if (ticket.view.status == kWaiting) waiting[{ticket.view.queueName, ticket.path}].push_back(&ticket);
    }
    auto waited = std::chrono::duration<double>(_options.matchWaitSeconds);
    for (auto& [key, group] : waiting) {
        std::size_t next = 0;
        // With a match size of 2 and five waiting tickets, two matches are made and the fifth
        // ticket waits on until it is overdue, when it gets a match of one.
        while (next < group.size()) {
            std::size_t left = group.size() - next;
            bool full = left >= _options.matchSize;
            bool overdue = now - group[next]->created >= waited;
            // group[next] is the oldest ticket left, so if it is not overdue none behind it is
            // either.
            if (!full && !overdue) break;
            std::size_t count = std::min(left, _options.matchSize);
            Match match;
            match.matchId = NewId();
            match.queueName = key.first;
            match.sessionId = key.second == Path::Functions ? NewId() : match.matchId;
            for (std::size_t i = next; i < next + count; ++i) {
                match.members.push_back({group[i]->playerId, group[i]->attributes});
            }
            match.region = BestRegion(_regions, match.members);
            Placement placement{match.region, {}, match.sessionId};
            for (const Member& member : match.members) placement.players.push_back(member.playerId);
            std::string whyNot;
            // The tickets are marked matched only after the allocator accepts. On refusal they
            // keep waiting, the match is dropped, and a later tick tries again with new ids.
            if (!_allocator || !_allocator(placement, whyNot)) {
                // Logged once per reason, not on every poll.
                std::string line = "Matchmaking: " + std::to_string(left) + " ticket(s) in queue " + key.first +
                                   " keep waiting: " + (whyNot.empty() ? "no match server" : whyNot);
                if (line != _lastWhyNot && _logger) _logger(line);
                _lastWhyNot = line;
                break;
            }
            // A success forgets the last reason, so the same failure is logged again if it
            // returns.
            _lastWhyNot.clear();
            for (std::size_t i = next; i < next + count; ++i) {
                group[i]->view.status = kMatched;
                group[i]->view.matchId = match.matchId;
            }
            if (_logger) {
                _logger("Matchmaking: match " + match.matchId + " of " + std::to_string(count) + " in " +
                        match.region + ", session " + match.sessionId);
            }
            // Comes last because it moves the match away; the tickets and the log line above still
            // read its fields.
            _matches[match.matchId] = std::move(match);
            next += count;
        }
    }
}

std::string StandinMatchQueue::BestRegion(const std::vector<std::string>& regions, const std::vector<Member>& members) {
    if (regions.empty()) return {};
    std::string best = regions.front();
    long bestWorst = std::numeric_limits<long>::max();
    for (const std::string& region : regions) {
        // Each region is judged by its slowest member: with latencies of 20 and 90 in one region
        // and 50 and 60 in another, the second wins with 60 against 90.
        long worst = 0;
        for (const Member& member : members) {
            std::optional<int> latency = LatencyOf(member.attributes, region);
            // An unmeasured region gets one less than the starting bestWorst. It loses to any
            // measured region, yet the first listed one still passes the strict comparison when
            // nobody measured anything.
            worst = std::max(worst, latency ? static_cast<long>(*latency) : std::numeric_limits<long>::max() - 1);
        }
        if (worst < bestWorst) {
            bestWorst = worst;
            best = region;
        }
    }
    return best;
}

}  // namespace Standin
