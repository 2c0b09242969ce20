/*
 * Publishes, withdraws and lists game sessions by posting JSON and reading the envelope that comes
 * back. The three public calls differ in path, body and what they make of the result; Post builds
 * the request, sorts the answer into success or failure and calls back once. ToJson and FromJson
 * are the two halves of one wire form, so a member changed in one must change in the other.
 * Callbacks capture copies and a weak pointer to the alive flag instead of the directory itself.
 */
#include "platform/net/HttpSessionDirectory.h"

#include "platform/http/HttpClient.h"
#include "platform/http/Url.h"
#include "platform/json/BoundedJson.h"

namespace Net {

namespace {

using nlohmann::json;

constexpr std::size_t MaxIdBytes = 128;
constexpr std::size_t MaxTextBytes = 1024;
constexpr int MaxConnections = 64;

// An absent or null member passes only when it is optional, and then leaves `out` as it was. A
// present one must be a string within maxBytes, counted in bytes rather than characters, and a
// required one must not be empty. `out` is written before the length check, so use it only after a
// true result.
bool TextMember(const json& object, const char* key, std::size_t maxBytes, bool required, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return !required;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return out.size() <= maxBytes && (!required || !out.empty());
}

// The member must be present, and both bounds are allowed values. The library keeps 5 as an
// integer but 5.0 as a floating-point number, so 5.0 is refused even where 5 is in range.
bool IntMember(const json& object, const char* key, long long min, long long max, long long& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    out = it->get<long long>();
    return out >= min && out <= max;
}

}  // namespace

HttpSessionDirectory::HttpSessionDirectory(std::string baseUri, std::string credential, std::string agentToken)
    : _baseUri(std::move(baseUri)), _credential(std::move(credential)), _agentToken(std::move(agentToken)) {}

HttpSessionDirectory::~HttpSessionDirectory() { *_alive = false; }

json HttpSessionDirectory::ToJson(const SessionInfo& session) {
    json properties = json::array();
    for (const auto& p : session.Properties.Properties()) {
        // Number and text are both written whatever the property's type, because FromJson requires
        // an integer "Int" even for a text property.
        properties.push_back({{"Key", p.Key},
                              {"Type", static_cast<int>(p.Type)},
                              {"Int", p.IntValue},
                              {"Text", p.TextValue},
                              {"Show", p.ShowInListing}});
    }
    return json{{"Id", session.Id},
                {"HostName", session.HostName},
                {"Region", session.Region},
                {"Address", session.HostEndpoint.AddressText()},
                {"Port", session.HostEndpoint.Port},
                {"ConnectionsCurrent", session.ConnectionsCurrent},
                {"ConnectionsMax", session.ConnectionsMax},
                {"IsOpen", session.Properties.IsOpen},
                {"IsVisible", session.Properties.IsVisible},
                {"Properties", properties}};
}

std::optional<SessionInfo> HttpSessionDirectory::FromJson(const json& in, std::string& error) {
    SessionInfo session;
    if (!in.is_object()) {
        error = "a session is not an object";
        return std::nullopt;
    }
    std::string address;
    long long port = 0, current = 0, max = 0;
    // The checks run in order and stop at the first failure. 15 bytes is the length of the longest
    // dotted IPv4 text, four groups of three digits and three dots. Region alone may be absent and
    // then keeps its default. The port range keeps the narrowing to 16 bits below lossless, and
    // leaves out 0, which is no port to connect to.
    if (!TextMember(in, "Id", MaxIdBytes, true, session.Id) ||
        !TextMember(in, "HostName", MaxIdBytes, true, session.HostName) ||
        !TextMember(in, "Region", MaxIdBytes, false, session.Region) ||
        !TextMember(in, "Address", 15, true, address) || !IntMember(in, "Port", 1, 65535, port) ||
        !IntMember(in, "ConnectionsMax", 0, MaxConnections, max) ||
        !IntMember(in, "ConnectionsCurrent", 0, MaxConnections, current)) {
        error = "a session member is missing, of the wrong type or out of range";
        return std::nullopt;
    }
    auto parsed = Endpoint::ParseAddress(address);
    if (!parsed) {
        error = "the session's address is not an IPv4 address";
        return std::nullopt;
    }
    session.HostEndpoint = Endpoint(*parsed, static_cast<std::uint16_t>(port));
    session.ConnectionsCurrent = static_cast<int>(current);
    session.ConnectionsMax = static_cast<int>(max);
    auto open = in.find("IsOpen");
    auto visible = in.find("IsVisible");
    // Only an explicit false turns the flag off: an absent member or one that is not a boolean
    // counts as true. The end test must come first, since the iterator may not be read otherwise.
    // "Show" below follows the same rule.
    session.Properties.IsOpen = open == in.end() || !open->is_boolean() || open->get<bool>();
    session.Properties.IsVisible = visible == in.end() || !visible->is_boolean() || visible->get<bool>();
    auto properties = in.find("Properties");
    if (properties != in.end() && !properties->is_null()) {
        if (!properties->is_array() || properties->size() > static_cast<std::size_t>(SessionProperties::MaxProperties)) {
            error = "the session's properties are not a list of at most 64";
            return std::nullopt;
        }
        for (const auto& p : *properties) {
            std::string key, text;
            long long type = 0, number = 0;
            // The type is held to 0 to 2 before it is cast to the enumeration, and the number to
            // the 32-bit range before it is narrowed, so neither cast can change a value. One
            // malformed property rejects the whole session, not just that property.
            if (!p.is_object() || !TextMember(p, "Key", MaxIdBytes, true, key) || !IntMember(p, "Type", 0, 2, type) ||
                !IntMember(p, "Int", INT32_MIN, INT32_MAX, number) || !TextMember(p, "Text", MaxTextBytes, false, text)) {
                error = "a session property is malformed";
                return std::nullopt;
            }
            auto show = p.find("Show");
            bool shown = show == p.end() || !show->is_boolean() || show->get<bool>();
            auto value = static_cast<std::int32_t>(number);
            switch (static_cast<SessionProperties::Kind>(type)) {
                case SessionProperties::Kind::Int: session.Properties.AddInt(key, value, shown); break;
                case SessionProperties::Kind::Text: session.Properties.AddText(key, text, shown); break;
                case SessionProperties::Kind::Enum: session.Properties.AddEnum(key, value, text, shown); break;
            }
        }
    }
    return session;
}

// Reports through `reply` exactly one of four outcomes: a transport error, an answer that is no
// envelope, a refusal, or success with the envelope's data. Error texts start with the path, so a
// log shows which call failed.
void HttpSessionDirectory::Post(const char* path, const json& body, double timeoutSeconds, Reply reply) {
    Http::HttpRequest request;
    request.method = "POST";
    request.url = Http::ResolveRelative(_baseUri, path);
    request.body = body.dump();
    if (timeoutSeconds > 0) request.timeoutSeconds = timeoutSeconds;
    request.headers.emplace_back("Content-Type", "application/json");
    if (!_credential.empty()) request.headers.emplace_back(CREDENTIAL_HEADER, _credential);
    if (!_agentToken.empty()) request.headers.emplace_back(AGENT_TOKEN_HEADER, _agentToken);
    // The request can outlive this object, so the callback takes no `this`. Locking the weak
    // pointer fails once the directory has released the flag, and the callback then returns
    // without touching `reply`. The path is copied into a string for the same reason.
    std::weak_ptr<bool> alive = _alive;
    std::string what = path;
    Http::HttpClient::Get().Send(std::move(request), [alive, reply, what](const Http::HttpResponse& response) {
        auto held = alive.lock();
        if (!held || !*held || !reply) return;
        if (!response.error.empty()) {
            reply(false, json(), what + ": " + response.error);
            return;
        }
        json envelope = BoundedJson::Parse(response.body);
        // The order matters: the code may be looked up only once the parse result is known to be
        // an object that contains it.
        if (envelope.is_discarded() || !envelope.is_object() || !envelope.contains("code") ||
            !envelope["code"].is_number_integer()) {
            reply(false, json(), what + ": the reply is not an envelope");
            return;
        }
        // A missing "data" becomes a null value, which is why the readers below test is_object
        // before they look inside.
        const json data = envelope.value("data", json());
        // The code inside the envelope decides. A code of 403 with the ErrorMessage "full" from
        // Sessions/Publish gives "Sessions/Publish: full"; without a text message it gives
        // "Sessions/Publish: refused".
        if (envelope["code"].get<long long>() != 200) {
            std::string message = data.is_object() && data.contains("ErrorMessage") && data["ErrorMessage"].is_string()
                                      ? data["ErrorMessage"].get<std::string>()
                                      : "refused";
            reply(false, data, what + ": " + message);
            return;
        }
        reply(true, data, "");
    });
}

void HttpSessionDirectory::Publish(const SessionInfo& session, PublishDone done) {
    Post("Sessions/Publish", ToJson(session), 0, [done](bool ok, const json&, const std::string& error) {
        if (done) done(ok, error);
    });
}

// `done` is also let go (never called) when the request ends after this directory is gone.
void HttpSessionDirectory::Unpublish(const std::string& region, const std::string& sessionId, UnpublishDone done) {
    Post("Sessions/Unpublish", json{{"Region", region}, {"Id", sessionId}}, UnpublishTimeoutSeconds,
         [done](bool, const json&, const std::string&) {
             if (done) done();
         });
}

void HttpSessionDirectory::List(const std::string& region, ListDone done) {
    Post("Sessions/List", json{{"Region", region}}, 0, [done](bool ok, const json& data, const std::string&) {
        if (!done) return;
        std::vector<SessionInfo> sessions;
        // A refusal, a transport error and an answer without a "Sessions" array all end the same
        // way, as a failure with an empty list. An empty array is a success with no sessions.
        if (!ok || !data.is_object() || !data.contains("Sessions") || !data["Sessions"].is_array()) {
            done(false, sessions);
            return;
        }
        for (const auto& entry : data["Sessions"]) {
            // The limit counts accepted sessions, so malformed entries skipped below do not use up
            // places.
            if (sessions.size() >= MaxListedSessions) break;
            std::string error;
            // A malformed entry is skipped; the rest of the list still counts.
            if (auto session = FromJson(entry, error)) sessions.push_back(std::move(*session));
        }
        done(true, sessions);
    });
}

}  // namespace Net
