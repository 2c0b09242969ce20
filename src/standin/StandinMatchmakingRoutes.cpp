// The matchmaking queues (by default "PROD1_default") through the game's backend functions and the hosted
// multiplayer service's operations, the single-player server, the per-player match lock and the
// quality-of-service list.
#include <httplib.h>

#include "standin/StandinLedger.h"
#include "standin/StandinLog.h"
#include "standin/StandinServer.h"

namespace Standin {

namespace {

using Queue = StandinMatchQueue;

// Error codes of the queue's refusals.
constexpr int kMatchmakingTicketNotFound = 2001;
// This code and the queue, ticket-count and attribute codes below go out with HTTP 400, while the
// two not-found codes go out with 404.
constexpr int kMatchmakingPlayerAlreadyQueued = 2002;
// Used by /Match/GetMatch alone; the ticket operations pass kMatchmakingTicketNotFound for the
// same queue refusal.
constexpr int kMatchNotFound = 2003;
constexpr int kMatchmakingQueueNotFound = 2004;
constexpr int kMatchmakingTooManyTickets = 2005;
constexpr int kMatchmakingInvalidAttributes = 2006;
// The player already holds the match lock.
constexpr int kMatchLockHeld = 1529;

// Read afresh for each queue call that takes a time, so the queue gets the moment of the request
// on its own clock type.
Queue::Clock::time_point Now() { return Queue::Clock::now(); }

// The queue has one NotFound for tickets and matches alike, so the caller says which code it
// means: a missing match passes 2003 and is answered 404 with 2003, a missing ticket passes 2001.
Envelope QueueRefusal(Queue::Refusal refusal, int notFound) {
    switch (refusal) {
    case Queue::Refusal::NotFound: return Envelope::Error(404, "NotFound", notFound, "NotFound");
    case Queue::Refusal::AlreadyQueued:
        return Envelope::Error(400, "BadRequest", kMatchmakingPlayerAlreadyQueued, "MatchmakingPlayerAlreadyQueued");
    case Queue::Refusal::UnknownQueue:
        return Envelope::Error(400, "BadRequest", kMatchmakingQueueNotFound, "MatchmakingQueueNotFound");
    case Queue::Refusal::TooManyTickets:
        return Envelope::Error(400, "BadRequest", kMatchmakingTooManyTickets, "MatchmakingTooManyTickets");
    case Queue::Refusal::InvalidAttributes:
        return Envelope::Error(400, "BadRequest", kMatchmakingInvalidAttributes, "MatchmakingInvalidAttributes");
    // Refusal::None would also land here and come out as an error, so callers must test for None
    // before calling.
    default: return Refusal(EconomyError::InvalidParams, "InvalidParams");
    }
}

// A missing field and one of another type both give none: {"QueueName": 5} reads the same as {}.
// An empty string is still a value and is passed on.
std::optional<std::string> Text(const nlohmann::json& body, const char* name) {
    auto value = body.find(name);
    if (value == body.end() || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The creator's attribute object of a ticket request; none when absent.
nlohmann::json CreatorAttributes(const nlohmann::json& body) {
    // A pointer walks down the body one level per name, so nothing is copied until the return. For
    // {"Creator": {"Attributes": {"DataObject": {"a": 1}}}} it ends at {"a": 1}.
    const nlohmann::json* at = &body;
    for (const char* name : {"Creator", "Attributes", "DataObject"}) {
        // Checked at each level, since a client may send any type there: with "Creator": 5 the
        // second pass stops here and the result is JSON null.
        if (!at->is_object()) return nullptr;
        auto next = at->find(name);
        if (next == at->end()) return nullptr;
        at = &*next;
    }
    // The innermost value is returned whatever its type; only the levels above it have been
    // checked to be objects.
    return *at;
}

nlohmann::ordered_json TicketJson(const Queue::Ticket& ticket) {
    nlohmann::ordered_json json{{"TicketId", ticket.ticketId},
                                {"QueueName", ticket.queueName},
                                {"Status", ticket.status}};
    // The optional fields are left out when unset, not written as null, so a client can test for
    // the key.
    if (ticket.matchId) json["MatchId"] = *ticket.matchId;
    if (ticket.cancellationReason) json["CancellationReasonString"] = *ticket.cancellationReason;
    return json;
}

}  // namespace

nlohmann::ordered_json StandinServer::ServerDetailsJson(const std::string& sessionId, const std::string& region) {
    // Stays 0 when no port was recorded for the session; the details are still answered in full.
    int port = 0;
    {
        // Held only for the lookup, as AllocateMatchServer may be adding a port from another
        // request's thread.
        std::lock_guard lock(_matchmakingMutex);
        auto found = _matchPorts.find(sessionId);
        if (found != _matchPorts.end()) port = found->second;
    }
    // Every match server is reached on the loopback address, so the port alone tells sessions
    // apart. The region is the caller's and is only echoed.
    return {{"Fqdn", "127.0.0.1"},
            {"IPV4Address", "127.0.0.1"},
            {"Ports", nlohmann::ordered_json::array({{{"Name", "game"}, {"Num", port}, {"Protocol", "UDP"}}})},
            {"Region", region}};
}

// Shared by both ways into the queue. `functionsShape` picks the identifying key and
// `withAttributes` whether members carry their attributes. It locks _matchmakingMutex through
// ServerDetailsJson, so its callers here do not hold that lock.
nlohmann::ordered_json StandinServer::MatchJson(const StandinMatchQueue::Match& match, bool withAttributes,
                                                bool functionsShape) {
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (const Queue::Member& member : match.members) {
        nlohmann::ordered_json entry{{"Entity", {{"Id", member.playerId}, {"Type", "title_player_account"}}}};
        // Wrapped in "DataObject" again, the level CreatorAttributes took off when the ticket was
        // made.
        if (withAttributes) entry["Attributes"] = {{"DataObject", member.attributes}};
        members.push_back(std::move(entry));
    }
    nlohmann::ordered_json json;
    // The backend functions know a match by its session, the multiplayer service by its match id;
    // only one of the two is written.
    if (functionsShape) {
        json["SessionId"] = match.sessionId;
    } else {
        json["MatchId"] = match.matchId;
    }
    json["Members"] = std::move(members);
    // The port is looked up by session id in both shapes, even where the answer shows only
    // "MatchId".
    json["ServerDetails"] = ServerDetailsJson(match.sessionId, match.region);
    return json;
}

// Called by the queue for a placement it has formed, and by SingleplayerServer for one player.
// `whyNot` is written only on failure.
bool StandinServer::AllocateMatchServer(const StandinMatchQueue::Placement& placement, std::string& whyNot) {
    StandinHostingAgent::Allocation allocation;
    auto result = _agent.Allocate(placement.region, placement.sessionId, placement.players, allocation);
    if (result == StandinHostingAgent::AllocateResult::NoServerAvailable) {
        whyNot = "no standby match server in " + placement.region;
        return false;
    }
    if (result == StandinHostingAgent::AllocateResult::StorageFailed) {
        whyNot = "the allocation could not be stored";
        return false;
    }
    // Any result not handled above is reported as a taken session name, so a new AllocateResult
    // value needs its own branch before this one.
    if (result != StandinHostingAgent::AllocateResult::Allocated) {
        whyNot = "session name " + placement.sessionId + " is taken";
        return false;
    }
    // Locked only once the agent has answered, so port lookups for other sessions do not wait on
    // an allocation.
    std::lock_guard lock(_matchmakingMutex);
    // Recorded before success is returned, so that ServerDetailsJson finds the port as soon as a
    // caller builds its answer.
    _matchPorts[allocation.sessionId] = allocation.port;
    return true;
}

void StandinServer::MatchmakingRoutes() {
    // Filled by position: match size, wait in seconds, queue names. The order must follow the
    // fields of Queue::Options.
    Queue::Options queueOptions{_options.matchSize, _options.matchWaitSeconds, _options.matchQueues};
    // Built before the routes are registered, because their handlers dereference _queue. The first
    // callback lets the queue obtain a server through this object, so this object must outlive the
    // queue's use of it.
    _queue = std::make_unique<Queue>(
        queueOptions, _options.agent.regions,
        [this](const Queue::Placement& placement, std::string& whyNot) { return AllocateMatchServer(placement, whyNot); },
        [](const std::string& line) { StandinLog(line); });

    _server->Post("/MultiplayerServer/ListQosServersForTitle", [this](const httplib::Request& request,
                                                                      httplib::Response& response) {
        // In this and the following operations the inner function gets the parsed body and the
        // calling player's id. It returns none for a body of the wrong shape, and an envelope for
        // everything else, refusals by the queue included.
        HandlePlayerOperation(request, response, "/MultiplayerServer/ListQosServersForTitle",
                              [this](const nlohmann::json&, const std::string&) -> std::optional<Envelope> {
                                  nlohmann::ordered_json servers = nlohmann::ordered_json::array();
                                  for (const std::string& region : _options.agent.regions) {
                                      // All regions share the one echo port, so the entries differ
                                      // by region name only.
                                      servers.push_back({{"Region", region},
                                                         {"ServerUrl", "127.0.0.1:" + std::to_string(_qosEcho.Port())}});
                                  }
                                  return Envelope::Ok({{"QosServers", servers}});
                              });
    });

    // ---- The hosted multiplayer service: the ticket is the player's own, by its entity token ----
    _server->Post("/Match/CreateMatchmakingTicket", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Match/CreateMatchmakingTicket",
                              [this](const nlohmann::json& body, const std::string& player) -> std::optional<Envelope> {
                                  auto queue = Text(body, "QueueName");
                                  auto giveUp = body.find("GiveUpAfterSeconds");
                                  // The limit must be a JSON integer: 30 is taken, while 30.5 and
                                  // "30" count as a wrong shape.
                                  if (!queue || giveUp == body.end() || !giveUp->is_number_integer()) return std::nullopt;
                                  std::string ticketId;
                                  // The player comes from the authenticated call, not from the
                                  // body's "Creator", of which only the attributes are read. The
                                  // path marks the ticket as made through the service, not through
                                  // the backend function.
                                  auto refusal = _queue->Create(player, *queue, CreatorAttributes(body), giveUp->get<int>(),
                                                                Queue::Path::MultiplayerService, Now(), ticketId);
                                  if (refusal != Queue::Refusal::None) return QueueRefusal(refusal, kMatchmakingTicketNotFound);
                                  return Envelope::Ok({{"TicketId", ticketId}});
                              });
    });
    _server->Post("/Match/GetMatchmakingTicket", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Match/GetMatchmakingTicket",
                              [this](const nlohmann::json& body, const std::string& player) -> std::optional<Envelope> {
                                  auto queue = Text(body, "QueueName");
                                  auto ticketId = Text(body, "TicketId");
                                  if (!queue || !ticketId) return std::nullopt;
                                  Queue::Ticket ticket;
                                  // Takes the current time, unlike Cancel and CancelAll, so the
                                  // status is the one that holds at this moment.
                                  auto refusal = _queue->Get(player, *queue, *ticketId, Now(), ticket);
                                  if (refusal != Queue::Refusal::None) return QueueRefusal(refusal, kMatchmakingTicketNotFound);
                                  return Envelope::Ok(TicketJson(ticket));
                              });
    });
    _server->Post("/Match/CancelMatchmakingTicket", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Match/CancelMatchmakingTicket",
                              [this](const nlohmann::json& body, const std::string& player) -> std::optional<Envelope> {
                                  auto queue = Text(body, "QueueName");
                                  auto ticketId = Text(body, "TicketId");
                                  if (!queue || !ticketId) return std::nullopt;
                                  auto refusal = _queue->Cancel(player, *queue, *ticketId);
                                  if (refusal != Queue::Refusal::None) return QueueRefusal(refusal, kMatchmakingTicketNotFound);
                                  return Envelope::Ok(nlohmann::ordered_json::object());
                              });
    });
    _server->Post("/Match/CancelAllMatchmakingTicketsForPlayer", [this](const httplib::Request& request,
                                                                        httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Match/CancelAllMatchmakingTicketsForPlayer",
                              [this](const nlohmann::json& body, const std::string& player) -> std::optional<Envelope> {
                                  auto queue = Text(body, "QueueName");
                                  if (!queue) return std::nullopt;
                                  // The entity in the body is not trusted: the caller's own tickets go.
                                  _queue->CancelAll(player, *queue);
                                  // The same empty object is answered whether or not the player
                                  // had tickets in the queue.
                                  return Envelope::Ok(nlohmann::ordered_json::object());
                              });
    });
    _server->Post("/Match/GetMatch", [this](const httplib::Request& request, httplib::Response& response) {
        HandlePlayerOperation(request, response, "/Match/GetMatch",
                              [this](const nlohmann::json& body, const std::string& player) -> std::optional<Envelope> {
                                  auto queue = Text(body, "QueueName");
                                  auto matchId = Text(body, "MatchId");
                                  if (!queue || !matchId) return std::nullopt;
                                  auto attributes = body.find("ReturnMemberAttributes");
                                  // Optional and lenient: a missing or non-boolean value counts as
                                  // false, and does not refuse the request.
                                  bool withAttributes = attributes != body.end() && attributes->is_boolean() &&
                                                        attributes->get<bool>();
                                  Queue::Match match;
                                  auto refusal = _queue->GetMatch(player, *queue, *matchId, match);
                                  if (refusal != Queue::Refusal::None) return QueueRefusal(refusal, kMatchNotFound);
                                  return Envelope::Ok(MatchJson(match, withAttributes, false));
                              });
    });

    // ---- The game's backend functions ----
    SetFunction("CreateMatchmakingTicket", [this](const FunctionCall& call) {
        // Backend functions answer a wrong shape with an InvalidParams envelope themselves, where
        // the service operations above return none.
        if (!call.body.is_object()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
        auto queue = Text(call.body, "QueueName");
        auto giveUp = call.body.find("GiveUpAfterSeconds");
        if (!queue || giveUp == call.body.end() || !giveUp->is_number_integer()) {
            return Refusal(EconomyError::InvalidParams, "InvalidParams");
        }
        std::string ticketId;
        // Goes into the same queue as the service's tickets, with only the path differing.
        auto refusal = _queue->Create(call.playerId, *queue, CreatorAttributes(call.body), giveUp->get<int>(),
                                      Queue::Path::Functions, Now(), ticketId);
        if (refusal != Queue::Refusal::None) return QueueRefusal(refusal, kMatchmakingTicketNotFound);
        // The ticket id is not handed out on this path. The client gets its match if there is one
        // by now, otherwise null, and then asks through GetMatch, which looks up by player too.
        auto match = _queue->MatchOfPlayer(call.playerId, *queue, Now());
        return Envelope::Ok(match ? MatchJson(*match, true, true) : nlohmann::ordered_json(nullptr));
    });
    SetFunction("GetMatch", [this](const FunctionCall& call) {
        // The body is the bare queue name as a JSON string, not an object with a field.
        if (!call.body.is_string()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
        auto match = _queue->MatchOfPlayer(call.playerId, call.body.get<std::string>(), Now());
        return Envelope::Ok(match ? MatchJson(*match, true, true) : nlohmann::ordered_json(nullptr));
    });
    SetFunction("CancelAllMatchmakingTicketsForPlayer", [this](const FunctionCall& call) {
        // Text runs only on an object; any other body gives none and is refused on the next line.
        auto queue = call.body.is_object() ? Text(call.body, "QueueName") : std::nullopt;
        if (!queue) return Refusal(EconomyError::InvalidParams, "InvalidParams");
        _queue->CancelAll(call.playerId, *queue);
        return Envelope::Ok(nlohmann::ordered_json::object());
    });
    SetFunction("RequestSingleplayerServer", [this](const FunctionCall& call) { return SingleplayerServer(call); });
    SetFunction("StartMatch", [this](const FunctionCall& call) {
        // For a body that is not an object, end() is only a placeholder: the test below checks the
        // body first and the iterator second, so `start` is never dereferenced without a value.
        auto start = call.body.is_object() ? call.body.find("Start") : call.body.end();
        if (!call.body.is_object() || start == call.body.end() || !start->is_boolean()) {
            return Refusal(EconomyError::InvalidParams, "InvalidParams");
        }
        // Guards _matchLocks as well as _matchPorts, making the test and the insertion one step
        // for two simultaneous calls.
        std::lock_guard lock(_matchmakingMutex);
        if (start->get<bool>()) {
            // insert reports false when the player is already in the set: a second "Start": true
            // without a "Start": false in between is answered with 1529.
            if (!_matchLocks.insert(call.playerId).second) {
                return Envelope::Error(400, "BadRequest", kMatchLockHeld, "The player is already in matchmaking");
            }
        } else {
            // Erasing a player who holds no lock does nothing, so releasing succeeds however often
            // it is repeated.
            _matchLocks.erase(call.playerId);
        }
        return Envelope::Ok(nlohmann::ordered_json::object());
    });
}

// A server of the caller's own. A ticket of the caller that has meanwhile been matched is handed
// back instead (the client then follows the ticket); with no server free, neither comes back and
// the client asks again.
Envelope StandinServer::SingleplayerServer(const FunctionCall& call) {
    if (!call.body.is_string()) return Refusal(EconomyError::InvalidParams, "InvalidParams");
    // The request carries a ticket id but no queue, so the ticket is looked for in the first queue
    // only.
    const std::string queueName = _queue->QueueNames().empty() ? std::string() : _queue->QueueNames().front();
    Queue::Ticket ticket;
    // A failed lookup is no error here: the call then simply goes on to allocate, with no ticket
    // to cancel.
    bool own = _queue->Get(call.playerId, queueName, call.body.get<std::string>(), Now(), ticket) == Queue::Refusal::None;
    // Tested before the cancel below, so that a match already made is kept and no second server is
    // taken for the player.
    if (own && ticket.status == "Matched") return Envelope::Ok({{"Ticket", TicketJson(ticket)}});
    // Takes the waiting ticket out of the queue before a server is allocated, so the player is not
    // also matched with others. It stays cancelled if the allocation then fails.
    if (own) _queue->Cancel(call.playerId, queueName, ticket.ticketId);
    std::string sessionId = StandinHostingAgent::NewGuid();
    std::string region = _options.agent.regions.empty() ? std::string("NorthEurope") : _options.agent.regions.front();
    std::string whyNot;
    // Without a session id nothing is allocated, as the port is filed under it. The placement
    // holds the caller as its only player.
    if (sessionId.empty() || !AllocateMatchServer({region, {call.playerId}, sessionId}, whyNot)) {
        StandinLog("RequestSingleplayerServer: nothing allocated: " + whyNot);
        // Answered as a success with neither "Server" nor "Ticket", which the client reads as
        // nothing available yet.
        return Envelope::Ok(nlohmann::ordered_json::object());
    }
    // Read after the allocation, since the port is recorded only then; just its "Ports" are reused
    // below.
    nlohmann::ordered_json details = ServerDetailsJson(sessionId, region);
    nlohmann::ordered_json server{{"SessionId", sessionId},
                                  {"Region", region},
                                  {"State", "Active"},
                                  {"IPV4Address", "127.0.0.1"},
                                  {"FQDN", "127.0.0.1"},
                                  {"Ports", details["Ports"]}};
    // The key tells the client which case it has: "Server" for a server of its own, "Ticket" for a
    // match to follow.
    return Envelope::Ok({{"Server", server}});
}

}  // namespace Standin
