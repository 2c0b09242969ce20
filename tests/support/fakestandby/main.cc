// marvane_fakestandby -server -batchmode -nographics --config FILE --data-dir DIR
//
// What the hosting agent's tests run in place of the game: it reads the agent address and its
// token from the settings file, calls Start and ReadyForPlayers, then polls Notices. On Activate it
// reports one connected player per initial player ("127.0.0.1:<40001 + index>"); it exits 0 on
// Shutdown or Maintenance. While a file "stop-polling" exists in its folder (the parent of DIR) it
// sends nothing more, so a test can make it fall silent. Like the game's server it quits (exit 1,
// "GONE <why>") once its agent has accepted no call for the silence limit
// ("hostingAgentSilenceSeconds", else 60 s), and at once when the stand-in that started it has
// gone, so a test that kills its stand-in leaves no fake behind. Every step is a line on standard output
// after a wall-clock stamp in ms: "STARTED <serverId> region=<r> logFolder=<f> state=<s>",
// "READY <state>", "NOTICE <seq> <kind>", "ACTIVATED session=<id> players=<a,b> address=<ip>
// port=<client port> listen=<listening port>", "REPORTED <count>", "SILENT", "SHUTDOWN",
// "MAINTENANCE <utc|none>", "GONE <why>", "ERROR <what>".

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http/CurlHttpClient.h"

namespace {

using nlohmann::json;

void Say(const std::string& line) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fputs((std::to_string(ms) + " " + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void Gone(const std::string& why) {
    Say("GONE " + why);
    std::exit(1);
}

struct Agent {
    std::string base;
    std::string token;
    std::filesystem::path stopFile;
    Http::CurlHttpClient client;
    // The stand-in that started this process; a new parent means it has gone.
    pid_t parent = ::getppid();
    double silenceLimitSeconds = 60.0;
    std::chrono::steady_clock::time_point lastAnswer = std::chrono::steady_clock::now();

    bool Silenced() const { return std::filesystem::exists(stopFile); }

    // Quits once the stand-in has gone or, between calls, has answered nothing for the silence
    // limit (a held poll is an answer still to come).
    void QuitIfOrphaned(bool betweenCalls = true) const {
        if (::getppid() != parent) Gone("the stand-in that started this server has gone");
        if (!betweenCalls) return;
        const double quiet = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastAnswer).count();
        if (quiet > silenceLimitSeconds) Gone("no answer from the agent for " + std::to_string(static_cast<int>(quiet)) + " s");
    }

    // One POST waited for; the envelope's data, or none (with an ERROR line) when it failed. A
    // request in flight when the test silences the server is dropped.
    std::optional<json> Call(const std::string& path, const json& body) {
        Http::HttpRequest request;
        request.url = base + path;
        request.body = body.dump();
        request.headers = {{"Content-Type", "application/json"}, {"X-AgentToken", token}};
        request.timeoutSeconds = 120.0;
        std::optional<Http::HttpResponse> response;
        Http::RequestId id = client.Send(request, [&](const Http::HttpResponse& r) { response = r; });
        while (!response) {
            client.Poll();
            QuitIfOrphaned(false);
            if (!response && Silenced()) {
                client.Abort(id);
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        json envelope = json::parse(response->body, nullptr, false);
        if (!response->error.empty() || envelope.is_discarded() || envelope.value("code", 0) != 200 ||
            !envelope.contains("data")) {
            Say("ERROR " + path + " " + response->error + " " + response->body);
            return std::nullopt;
        }
        lastAnswer = std::chrono::steady_clock::now();
        return envelope["data"];
    }
};

std::string Joined(const json& list) {
    std::string out;
    if (!list.is_array()) return "none";
    for (const auto& item : list) {
        if (!out.empty()) out += ",";
        out += item.is_string() ? item.get<std::string>() : item.dump();
    }
    return out;
}

// Silent, it waits to be killed by the agent, as a hung server would.
[[noreturn]] void StaySilent(const Agent& agent) {
    Say("SILENT");
    for (;;) {
        agent.QuitIfOrphaned();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string configPath, dataDir;
    for (int i = 1; i + 1 < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--config") configPath = argv[++i];
        else if (arg == "--data-dir") dataDir = argv[++i];
    }
    std::ifstream in(configPath);
    std::stringstream text;
    text << in.rdbuf();
    json settings = json::parse(text.str(), nullptr, false);
    if (settings.is_discarded() || !settings.is_object() || dataDir.empty()) {
        Say("ERROR no readable settings");
        return 2;
    }
    Agent agent;
    agent.base = settings.value("hostingAgentUri", "");
    agent.token = settings.value("hostingAgentToken", "");
    agent.stopFile = std::filesystem::path(dataDir).parent_path() / "stop-polling";
    if (auto limit = settings.find("hostingAgentSilenceSeconds"); limit != settings.end() && limit->is_number() &&
                                                                   limit->get<double>() > 0.0) {
        agent.silenceLimitSeconds = limit->get<double>();
    }

    std::optional<json> started;
    while (!(started = agent.Call("Start", json::object()))) {
        agent.QuitIfOrphaned();
        if (agent.Silenced()) StaySilent(agent);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const json& configuration = (*started)["Configuration"];
    Say("STARTED " + started->value("ServerId", "") + " region=" + configuration.value("region", "") +
        " logFolder=" + configuration.value("logFolder", "") + " state=" + started->value("State", ""));
    std::optional<json> ready;
    while (!(ready = agent.Call("ReadyForPlayers", json::object()))) {
        agent.QuitIfOrphaned();
        if (agent.Silenced()) StaySilent(agent);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    Say("READY " + ready->value("State", ""));

    std::int64_t after = 0;
    for (;;) {
        agent.QuitIfOrphaned();
        if (agent.Silenced()) StaySilent(agent);
        auto answer = agent.Call("Notices", json{{"After", after}});
        if (!answer) {
            if (agent.Silenced()) StaySilent(agent);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            continue;
        }
        for (const auto& notice : (*answer)["Notices"]) {
            std::int64_t seq = notice.value("Seq", std::int64_t{0});
            if (seq > after) after = seq;
            std::string kind = notice.value("Kind", "");
            Say("NOTICE " + std::to_string(seq) + " " + kind);
            if (kind == "Activate") {
                const json& info = (*answer)["ConnectionInfo"];
                json ports = info.is_object() ? info.value("GamePorts", json::array()) : json::array();
                json port = ports.is_array() && !ports.empty() && ports[0].is_object() ? ports[0] : json::object();
                Say("ACTIVATED session=" + (*answer)["Configuration"].value("sessionId", "") +
                    " players=" + Joined((*answer)["InitialPlayers"]) +
                    " address=" + (info.is_object() ? info.value("PublicIpV4Address", "") : "") +
                    " port=" + std::to_string(port.value("ClientConnectionPort", 0)) +
                    " listen=" + std::to_string(port.value("ServerListeningPort", 0)) +
                    " name=" + port.value("Name", ""));
                json players = json::array();
                const json& initial = (*answer)["InitialPlayers"];
                for (std::size_t i = 0; initial.is_array() && i < initial.size(); ++i) {
                    players.push_back(json{{"PlayerId", "127.0.0.1:" + std::to_string(40001 + i)}});
                }
                if (agent.Call("ConnectedPlayers", json{{"Players", players}})) {
                    Say("REPORTED " + std::to_string(players.size()));
                }
            } else if (kind == "Shutdown") {
                Say("SHUTDOWN");
                return 0;
            } else if (kind == "Maintenance") {
                json when = notice.value("MaintenanceUtc", json());
                Say("MAINTENANCE " + (when.is_number_integer() ? std::to_string(when.get<std::int64_t>()) : "none"));
                return 0;
            }
        }
    }
}
