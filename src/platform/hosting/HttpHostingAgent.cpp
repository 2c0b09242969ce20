/*
 * Talks to the hosting agent on three channels (control, notices, players), each with at most one
 * request in flight or waiting for its retry. The answer to "Start" opens the notices poll and
 * releases a "ReadyForPlayers" asked for earlier. A notices answer first updates the stored state,
 * then sends the next poll, then raises the events. Post turns a response into one reply, Failed
 * sets a retry time, and Tick sends what has come due before a frame. Replies carry a weak
 * reference to _alive, because they can arrive after the agent is gone.
 */
#include "platform/hosting/HttpHostingAgent.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/http/Url.h"
#include "platform/json/BoundedJson.h"

namespace Hosting {

namespace {

using nlohmann::json;

// Longer text is treated as absent, not shortened, so a cut-off id or address is not stored.
constexpr std::size_t MaxTextBytes = 1024;

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char is needed: tolower is undefined for negative values,
               // which a plain char above 127 can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A member of an object in any letter case; null when absent or when `object` is no object.
const json* Member(const json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    // The exact spelling wins when an object holds both "State" and "state"; the scan over other
    // spellings is a fallback.
    auto exact = object.find(std::string(name));
    if (exact != object.end()) return &*exact;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (SameName(it.key(), name)) return &*it;
    }
    return nullptr;
}

// Absent, not a string and too long all come back as none, which callers take as "keep what is
// known" or "skip this entry".
std::optional<std::string> TextOf(const json& object, std::string_view name) {
    const json* value = Member(object, name);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    std::string text = value->get<std::string>();
    if (text.size() > MaxTextBytes) return std::nullopt;
    return text;
}

std::optional<int> PortOf(const json& object, std::string_view name) {
    const json* value = Member(object, name);
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    // Read wide and then checked, so 70000 is refused instead of wrapping to 4464 in 16 bits. A
    // port written as 8080.0 is no integer and was refused above.
    long long port = value->get<long long>();
    if (port < 0 || port > 65535) return std::nullopt;
    return static_cast<int>(port);
}

// The address is required: without it the result is none and TakeAnswer keeps the earlier
// endpoint. Missing ports merely give an empty port list.
std::optional<ConnectionInfo> ConnectionInfoOf(const json& in) {
    auto address = TextOf(in, "PublicIpV4Address");
    if (!address) return std::nullopt;
    ConnectionInfo info;
    info.PublicIpV4Address = *address;
    const json* ports = Member(in, "GamePorts");
    if (ports != nullptr && ports->is_array()) {
        for (const json& entry : *ports) {
            if (info.GamePorts.size() >= HttpHostingAgent::MaxGamePorts) break;
            auto name = TextOf(entry, "Name");
            auto listening = PortOf(entry, "ServerListeningPort");
            auto client = PortOf(entry, "ClientConnectionPort");
            // A malformed port is left out; the server looks its own one up by name.
            if (!name || !listening || !client) continue;
            info.GamePorts.push_back(GamePort{*name, *listening, *client});
        }
    }
    return info;
}

// True once the agent is destroyed or being destroyed (its own aborts complete inside the destructor).
bool Gone(const std::weak_ptr<bool>& alive) {
    // Two cases: lock fails once the agent's members are destroyed, while the false flag covers
    // the destructor's own body, where _alive still exists.
    auto held = alive.lock();
    return !held || !*held;
}

struct Notice {
    std::int64_t seq = 0;
    std::string kind;
    std::optional<std::time_t> maintenanceUtc;
};

}  // namespace

HttpHostingAgent::HttpHostingAgent(HttpHostingAgentSettings settings) : _settings(std::move(settings)) {
    _frameToken = Engine::Engine::BeforeFrame().Subscribe([this] { Tick(); }, this);
}

// The flag is lowered before the aborts, so replies completing in here return at once instead of
// changing channels or raising events on a half-destroyed agent.
HttpHostingAgent::~HttpHostingAgent() {
    *_alive = false;
    Engine::Engine::BeforeFrame().Unsubscribe(_frameToken);
    // A held poll would otherwise keep the agent's connection open past this server's end.
    for (Channel* channel : {&_control, &_notices, &_players}) {
        if (channel->inFlight != 0) Http::HttpClient::Get().Abort(channel->inFlight);
    }
}

// Null until Start. The entries are replaced when an answer brings a configuration, so a caller
// that needs a value for longer must copy it.
const std::map<std::string, std::string>* HttpHostingAgent::ConfigurationSettings() const {
    return _configuration ? &*_configuration : nullptr;
}

void HttpHostingAgent::Start() {
    // A second call does nothing; retries of "Start" come from Tick, not from here.
    if (_started) return;
    _started = true;
    // The server reads its region and log folder right after starting the agent, before any
    // answer can have come: the settings' values stand in until the agent names its own.
    std::map<std::string, std::string> configuration;
    if (!_settings.Region.empty()) configuration["region"] = _settings.Region;
    if (!_settings.LogFolder.empty()) configuration["logFolder"] = _settings.LogFolder;
    _configuration = std::move(configuration);
    _lastAnswerAt = Engine::Time::RealtimeSinceStartup();
    SendStart();
}

void HttpHostingAgent::ReadyForPlayers() {
    _readyWanted = true;
    // If "Start" is still unanswered, its reply sends this request; if the channel is waiting for
    // a retry, Tick does. The wish is kept in _readyWanted for both.
    if (_startAnswered && !_readyAnswered && !_control.Busy()) SendReady();
}

void HttpHostingAgent::UpdateConnectedPlayers(const std::vector<ConnectedPlayer>& players) {
    // Overwrites a list still waiting, so of three quick updates during one request the middle
    // ones are dropped and the last is sent.
    _pendingPlayers = players;
    if (!_players.Busy()) SendConnectedPlayers();
}

void HttpHostingAgent::SendStart() {
    std::weak_ptr<bool> alive = _alive;
    _control.inFlight = Post("Start", json::object(), RequestTimeoutSeconds,
                             [this, alive](bool ok, const json& data, const std::string& error) {
                                 if (Gone(alive)) return;
                                 _control.inFlight = 0;
                                 if (!ok) {
                                     Failed(_control, "Start", error);
                                     return;
                                 }
                                 Succeeded(_control);
                                 _startAnswered = true;
                                 if (auto id = TextOf(data, "ServerId")) _serverId = *id;
                                 if (auto state = TextOf(data, "State")) _state = *state;
                                 TakeConfiguration(data);
                                 DebugLog("Hosting agent: Start answered, server " + _serverId + ", state " + _state);
                                 // The poll goes out before "ReadyForPlayers", and on its own
                                 // channel, so the agent's long hold does not block the control
                                 // requests.
                                 SendNotices();
                                 if (_readyWanted && !_readyAnswered) SendReady();
                             });
}

void HttpHostingAgent::SendReady() {
    std::weak_ptr<bool> alive = _alive;
    _control.inFlight = Post("ReadyForPlayers", json::object(), RequestTimeoutSeconds,
                             [this, alive](bool ok, const json& data, const std::string& error) {
                                 if (Gone(alive)) return;
                                 _control.inFlight = 0;
                                 if (!ok) {
                                     Failed(_control, "ReadyForPlayers", error);
                                     return;
                                 }
                                 Succeeded(_control);
                                 _readyAnswered = true;
                                 if (auto state = TextOf(data, "State")) _state = *state;
                                 DebugLog("Hosting agent: ReadyForPlayers answered, state " + _state);
                             });
}

void HttpHostingAgent::SendNotices() {
    std::weak_ptr<bool> alive = _alive;
    // Asks for notices numbered above the highest one taken so far. The count starts at 0, so the
    // agent's numbers must start at 1 or higher to be seen.
    const json body{{"After", _lastSeq}};
    _notices.inFlight =
        Post("Notices", body, _settings.NoticesHoldSeconds + NoticesGraceSeconds,
             [this, alive](bool ok, const json& data, const std::string& error) {
                 if (Gone(alive)) return;
                 _notices.inFlight = 0;
                 const json* list = Member(data, "Notices");
                 // A missing or null list means no notices. Another type, such as "Notices": 5,
                 // turns the answer into a failure, so it is retried after a wait and nothing from
                 // it is stored.
                 if (ok && list != nullptr && !list->is_null() && !list->is_array()) {
                     ok = false;
                 }
                 if (!ok) {
                     Failed(_notices, "Notices", error.empty() ? std::string("Notices: the answer has no notice list") : error);
                     return;
                 }
                 Succeeded(_notices);
                 // Everything the answer tells goes in first: a server woken by "Activate" reads
                 // its session id, players and endpoint from inside the notice.
                 TakeAnswer(data);

                 std::vector<Notice> notices;
                 if (list != nullptr && list->is_array()) {
                     for (const json& entry : *list) {
                         // The cap counts accepted notices, not entries. With 300 new ones
                         // numbered 1 to 300 in order, 256 are kept and the next poll asks for
                         // those after 256.
                         if (notices.size() >= MaxNotices) break;
                         const json* seq = Member(entry, "Seq");
                         auto kind = TextOf(entry, "Kind");
                         if (seq == nullptr || !seq->is_number_integer() || !kind) continue;
                         Notice notice{seq->get<std::int64_t>(), *kind, std::nullopt};
                         if (notice.seq <= _lastSeq) continue;  // seen already
                         const json* when = Member(entry, "MaintenanceUtc");
                         // A missing or non-integer time does not drop the notice; the maintenance
                         // event is then raised with none.
                         if (when != nullptr && when->is_number_integer()) {
                             notice.maintenanceUtc = static_cast<std::time_t>(when->get<std::int64_t>());
                         }
                         notices.push_back(std::move(notice));
                     }
                 }
                 // Sorting makes the events follow the agent's numbering and puts the highest
                 // number last: 7 and 5 are raised as 5, 7, and _lastSeq becomes 7.
                 std::sort(notices.begin(), notices.end(),
                           [](const Notice& a, const Notice& b) { return a.seq < b.seq; });
                 if (!notices.empty()) _lastSeq = notices.back().seq;

                 std::string kinds;
                 for (const Notice& notice : notices) kinds += (kinds.empty() ? "" : ", ") + notice.kind;
                 DebugLog("Hosting agent: Notices answered, state " + _state + ", " +
                          (kinds.empty() ? std::string("no notices") : "notices " + kinds));

                 // Sent before the events because a handler may destroy the agent, after which no
                 // member can be touched. _lastSeq has already moved, so this poll does not ask
                 // for the same notices again. There is no wait here: the agent's hold sets the
                 // pace.
                 SendNotices();
                 for (const Notice& notice : notices) {
                     // Checked before each notice, since the handler of the previous one may have
                     // ended the agent. The list is local and outlives it.
                     if (Gone(alive)) return;  // a handler may drop the agent
                     if (notice.kind == "Activate") {
                         OnServerActive.Raise();
                     } else if (notice.kind == "Shutdown") {
                         OnShutdown.Raise();
                     } else if (notice.kind == "Maintenance") {
                         OnMaintenance.Raise(notice.maintenanceUtc);
                     } else {
                         DebugLog("Hosting agent: notice of unknown kind ignored");
                     }
                 }
             });
}

void HttpHostingAgent::SendConnectedPlayers() {
    if (!_pendingPlayers) return;
    std::vector<ConnectedPlayer> players = std::move(*_pendingPlayers);
    // Emptied before sending, so a list found here when the reply comes is a newer one that
    // arrived in the meantime.
    _pendingPlayers.reset();
    json list = json::array();
    for (const auto& player : players) list.push_back(json{{"PlayerId", player.PlayerId}});
    std::weak_ptr<bool> alive = _alive;
    _lastSentPlayers = players;
    _players.inFlight = Post("ConnectedPlayers", json{{"Players", list}}, RequestTimeoutSeconds,
                             [this, alive](bool ok, const json&, const std::string& error) {
                                 if (Gone(alive)) return;
                                 _players.inFlight = 0;
                                 if (!ok) {
                                     // The agent's list is replaced as a whole: the next attempt
                                     // sends the newest one, which is this one unless another came.
                                     if (!_pendingPlayers) _pendingPlayers = _lastSentPlayers;
                                     Failed(_players, "ConnectedPlayers", error);
                                     return;
                                 }
                                 Succeeded(_players);
                                 DebugLog("Hosting agent: ConnectedPlayers answered");
                                 if (_pendingPlayers) SendConnectedPlayers();
                             });
}

// Replaces the whole map: apart from "region" and "logFolder", a key the agent stops naming
// disappears. With region "west" and a=1 stored, an answer of a=2 gives a=2 and region "west".
// Keys keep the agent's spelling, so unlike Member the lookups are case-sensitive.
void HttpHostingAgent::TakeConfiguration(const json& data) {
    const json* in = Member(data, "Configuration");
    if (in == nullptr || !in->is_object()) return;
    std::map<std::string, std::string> configuration;
    for (auto it = in->begin(); it != in->end(); ++it) {
        if (!it.value().is_string() || it.key().size() > MaxTextBytes) continue;
        std::string value = it.value().get<std::string>();
        if (value.size() > MaxTextBytes) continue;
        configuration[it.key()] = std::move(value);
    }
    // Keys the agent leaves out keep what this server already had (first the settings' values).
    for (const char* key : {"region", "logFolder"}) {
        auto it = configuration.find(key);
        // An empty value counts as left out, and so does one skipped above for its type or length.
        if (it != configuration.end() && !it->second.empty()) continue;
        if (_configuration) {
            auto previous = _configuration->find(key);
            if (previous != _configuration->end() && !previous->second.empty()) {
                configuration[key] = previous->second;
            }
        }
    }
    _configuration = std::move(configuration);
}

void HttpHostingAgent::TakeAnswer(const json& data) {
    if (auto state = TextOf(data, "State")) _state = *state;
    TakeConfiguration(data);
    // A null or missing member leaves what this server knows: only the agent's lists replace it.
    if (const json* players = Member(data, "InitialPlayers"); players != nullptr && players->is_array()) {
        // An empty array is stored as a known, empty list, which PlayersAwaiting reports as 0
        // instead of unknown.
        std::vector<std::string> ids;
        for (const json& id : *players) {
            if (ids.size() >= MaxPlayers) break;
            if (id.is_string() && id.get_ref<const std::string&>().size() <= MaxTextBytes) ids.push_back(id.get<std::string>());
        }
        _initialPlayers = std::move(ids);
    }
    if (const json* info = Member(data, "ConnectionInfo"); info != nullptr && info->is_object()) {
        if (auto parsed = ConnectionInfoOf(*info)) _connectionInfo = std::move(*parsed);
    }
}

// Calls reply once per response. On success the data is an object and the error is empty; on
// failure the error has text. The callback may run after the agent is gone, so it works on
// captured copies and checks _alive before touching a member.
Http::RequestId HttpHostingAgent::Post(const char* operation, const json& body, double timeoutSeconds, Reply reply) {
    Http::HttpRequest request;
    request.method = "POST";
    request.url = Http::ResolveRelative(_settings.AgentUri, operation);
    request.body = body.dump();
    request.timeoutSeconds = timeoutSeconds;
    request.headers.emplace_back("Content-Type", "application/json");
    if (!_settings.AgentToken.empty()) request.headers.emplace_back(TOKEN_HEADER, _settings.AgentToken);
    DebugLog("Hosting agent: sending " + std::string(operation) + " to " + Http::WithoutQuery(request.url));

    std::string what = operation;
    std::weak_ptr<bool> alive = _alive;
    return Http::HttpClient::Get().Send(std::move(request), [this, alive, reply, what](const Http::HttpResponse& response) {
        json envelope = BoundedJson::Parse(response.body);
        // The envelope's own "code" and "data" must be spelled exactly so; the members inside
        // "data" may be in any letter case.
        const bool isEnvelope = !envelope.is_discarded() && envelope.is_object() && envelope.contains("code") &&
                                envelope["code"].is_number_integer();
        // A refusal of the token is no answer: an agent that no longer knows this server (one
        // restarted, say) will never activate it, so it goes quiet as if the agent had gone.
        auto refusesToken = [](long long code) { return code == 401 || code == 403; };
        // The refusal can come as the HTTP status or inside the envelope: status 200 with code 403
        // counts as well.
        const bool tokenRefused = refusesToken(response.statusCode) ||
                                  (isEnvelope && refusesToken(envelope["code"].get<long long>()));
        // Other failures still show that the agent is there: a status of 500 moves the time
        // forward, a time-out without a status does not.
        if (response.statusCode > 0 && !tokenRefused && !Gone(alive)) {
            _lastAnswerAt = Engine::Time::RealtimeSinceStartup();
        }
        const json data = isEnvelope ? envelope.value("data", json()) : json();
        // Worked out before the transport error is looked at, so that both can go into one
        // message. Code 409 without an ErrorMessage reads "refused with code 409".
        std::string refusal;
        if (isEnvelope && envelope["code"].get<long long>() != 200) {
            auto message = TextOf(data, "ErrorMessage");
            refusal = message ? *message : "refused with code " + std::to_string(envelope["code"].get<long long>());
        }
        if (!response.error.empty()) {
            // An aborted request was ended on purpose (this agent or the engine going away).
            if (response.error == Http::kAbortedError) {
                // Passed on without the operation's name, because Failed recognises an abort by
                // comparing the whole text.
                reply(false, json(), Http::kAbortedError);
                return;
            }
            reply(false, json(), what + ": " + (refusal.empty() ? response.error : response.error + ", " + refusal));
            return;
        }
        if (!isEnvelope) {
            reply(false, json(), what + ": the answer is not an envelope");
            return;
        }
        if (!refusal.empty()) {
            reply(false, data, what + ": " + refusal);
            return;
        }
        // Missing or null data is still a success; the reply then finds no members and keeps the
        // stored values.
        reply(true, data.is_object() ? data : json::object(), "");
    });
}

void HttpHostingAgent::Failed(Channel& channel, const char* operation, const std::string& error) {
    // An abort sets no retry time and raises no event, so the channel stays idle.
    if (error == Http::kAbortedError) {
        DebugLog("Hosting agent: " + std::string(operation) + " aborted");
        return;
    }
    ++channel.failures;
    double wait = FirstRetrySeconds;
    // Failures in a row wait 1, 2, 4, 8, 8 s. The loop ends once the longest wait is reached, so a
    // high failure count costs no extra steps.
    for (int i = 1; i < channel.failures && wait < LongestRetrySeconds; ++i) wait *= 2.0;
    wait = std::min(wait, LongestRetrySeconds);
    // A set time also makes the channel Busy, so new calls queue behind the wait instead of
    // cutting it short.
    channel.retryAt = Engine::Time::RealtimeSinceStartup() + wait;
    const std::string text = Scrubbed("Hosting agent request failed: " + error);
    DebugLog(text + "; again in " + std::to_string(static_cast<int>(wait)) + " s");
    // Raised last: a handler may drop the agent, and the callers return without using it again.
    OnAgentError.Raise(text);
}

void HttpHostingAgent::Succeeded(Channel& channel) {
    channel.failures = 0;
    channel.retryAt = -1.0;
}

void HttpHostingAgent::Tick() {
    const double now = Engine::Time::RealtimeSinceStartup();
    // Claims a due retry by clearing its time, so it fires once. A failure at 20.0 s with a wait
    // of 2 s goes out on the first frame at or after 22.0 s.
    auto due = [now](Channel& channel) {
        if (channel.inFlight != 0 || channel.retryAt < 0.0 || now < channel.retryAt) return false;
        channel.retryAt = -1.0;
        return true;
    };
    if (due(_control)) {
        // Both control requests share one retry time, so what is sent depends on progress: "Start"
        // until it is answered, then "ReadyForPlayers" if it was asked for.
        if (!_startAnswered) {
            SendStart();
        } else if (_readyWanted && !_readyAnswered) {
            SendReady();
        }
    }
    if (due(_notices)) SendNotices();
    if (due(_players)) SendConnectedPlayers();
}

void HttpHostingAgent::DebugLog(const std::string& line) const {
    if (_debugging) Engine::Debug::Log(Scrubbed(line));
}

std::string HttpHostingAgent::Scrubbed(std::string text) const {
    // Transport messages are not ours to shape; a token must not ride out in one.
    const std::string& token = _settings.AgentToken;
    // An empty token matches at every position, so the loop below would keep inserting asterisks
    // without end.
    if (token.empty()) return text;
    // The search resumes behind the three asterisks just written. With a token of "*" it would
    // otherwise find its own replacement again and not finish.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + 3)) {
        text.replace(at, token.size(), "***");
    }
    return text;
}

}  // namespace Hosting
