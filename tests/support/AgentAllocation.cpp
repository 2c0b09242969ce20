#include "support/AgentAllocation.h"

#include <nlohmann/json.hpp>

namespace MarvaneTest {

namespace {

using nlohmann::json;

// The envelope's data of one agent call; none with `error` set when it was not a 200.
json Call(const StandinProcess& standin, const std::string& path, const json& body, const std::string& token,
          std::string& error) {
    std::vector<std::pair<std::string, std::string>> headers;
    // Operator calls pass an empty token and go out without the header.
    if (!token.empty()) headers.emplace_back("X-AgentToken", token);
    Http::HttpResponse response = standin.Post(path, body.dump(), headers);
    // With exceptions off, a body that is not JSON becomes a discarded value, which the
    // is_object() test below turns into an error.
    json envelope = json::parse(response.body, nullptr, false);
    if (response.statusCode != 200 || !envelope.is_object() || envelope.value("code", 0) != 200 ||
        !envelope.contains("data")) {
        // The token never goes into the message.
        error = path + ": HTTP " + std::to_string(response.statusCode) + " " + response.error + " " +
                (envelope.is_object() ? envelope.dump() : std::string("(no envelope)"));
        return json();
    }
    return envelope["data"];
}

}  // namespace

AgentAllocation AllocateByHand(const StandinProcess& standin, const std::string& sessionName,
                               const std::vector<std::string>& initialPlayers, const std::string& region) {
    AgentAllocation result;
    json registered = Call(standin, "agent/operator/Register", json{{"Region", region}}, "", result.error);
    if (!result.error.empty()) return result;
    result.serverId = registered.value("ServerId", "");
    result.agentToken = registered.value("AgentToken", "");
    // Stops here because an empty token would make the next calls go out without their header.
    if (result.agentToken.empty()) {
        result.error = "agent/operator/Register answered no token";
        return result;
    }
    // Only a server standing by can be allocated.
    Call(standin, "agent/Start", json::object(), result.agentToken, result.error);
    if (result.error.empty()) Call(standin, "agent/ReadyForPlayers", json::object(), result.agentToken, result.error);
    if (!result.error.empty()) return result;
    json allocated = Call(standin, "agent/operator/Allocate",
                          json{{"Region", region}, {"SessionId", sessionName}, {"InitialPlayers", initialPlayers}},
                          "", result.error);
    // The request names a region and not a server, so the answer may name another one standing by
    // there. The id and token stay filled in then, but the error makes Allocated() false.
    if (result.error.empty() && allocated.value("ServerId", "") != result.serverId) {
        result.error = "agent/operator/Allocate activated another server: " + allocated.dump();
    }
    return result;
}

std::string CheckInPlayer(const StandinProcess& standin, const std::string& sessionName,
                          const std::string& sessionTicket) {
    // Posted directly and not through Call, as it sends other headers and accepts an answer
    // without `data`.
    Http::HttpResponse response =
        standin.Post("Server/AuthenticateSessionTicket", json{{"SessionTicket", sessionTicket}}.dump(),
                     {{"X-ServerCredential", standin.ServerCredential()}, {"X-MatchSessionId", sessionName}});
    json envelope = json::parse(response.body, nullptr, false);
    if (response.statusCode == 200 && envelope.is_object() && envelope.value("code", 0) == 200) return "";
    // The ticket never goes into the message.
    return "Server/AuthenticateSessionTicket: HTTP " + std::to_string(response.statusCode) + " " +
           (envelope.is_object() ? envelope.dump() : std::string("(no envelope)"));
}

}  // namespace MarvaneTest
