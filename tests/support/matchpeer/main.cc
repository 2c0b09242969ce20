// marvane_matchpeer --config FILE --session NAME (--host --players ID,ID,... | --join --custom-id ID)
//                   [--no-load] [--no-ready] [--token-id ID] [--ticket TEXT] [--no-token]
//                   [--load-limit S] [--seconds S] [--ticket-out FILE] [--ready-again S]
//                   [--region HOSTED-REGION] [--leave-after S]
//
// A headless peer of a match session for the multi-process tests. With --host it is the match
// server: a fake hosting agent names the session and gives the initial players, the game's host
// session runs the gates, checks every ticket with the backend of the settings file and reports
// drops; it publishes the session with the settings' credential and agent token
// (hostingAgentToken: the stand-in's agent lists a session only for the server it activated for
// it, so the test allocates the session to a registered server and writes its token there). With --join it signs in to that backend by custom id, finds the session by name and
// joins with the game's connect token; the test switches make it never load the scene, never
// report ready, or carry a token with another backend id, a made-up ticket, or no token at all.
// --region forces the runtime's region from a hosted region name as a matched client does, and
// --leave-after makes a guest leave that many seconds after MatchStarted ("LEAVING").
// --ready-again sends the ready report once more that many seconds after the first (a report
// that arrives after the server's start step). --ticket-out writes the guest's session ticket to that file (owner-only), so a test can make sure
// the ticket reaches no log. Everything goes to standard output, one line each after a wall-clock stamp in ms: the game's own log lines as "LOG <text>",
// and "SIGNED-IN <playerId>", "SEED <randomSeed>", "CONNECTED", "LOAD-ASKED <scene>",
// "DISCONNECTED reason=<code>|none", "CONTROL <entity template>" (a guest given its seat), "MATCH-STARTED",
// "ROUND-STARTED" (a guest), "SEAT <connection>
// <backendId>|unverified", "REPORTED <backendId>" (the host).

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netschema/MatchSchema.h"
#include "app/AppConfig.h"
#include "app/ApplicationExtensions.h"
#include "app/SceneLoadingSettings.h"
#include "netschema/ClientReadyEvent.h"
#include "platform/net/EventTargets.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/MatchStarted.h"
#include "netschema/SpawnableEntityIds.h"
#include "netsession/ClientProtocolToken.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/ServerNetworkManager.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "support/matchpeer/PeerServer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/hosting/FakeHostingAgent.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/HttpClient.h"
#include "platform/net/Connection.h"
#include "platform/net/HttpSessionDirectory.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace {

using MarvaneTest::PeerServer;

// Every line starts with the wall clock in milliseconds, so a test can time steps across processes.
void Say(const std::string& line) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch()).count();
    std::fputs((std::to_string(ms) + " " + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

struct Options {
    std::string config, session;
    bool host = false, join = false;
    std::vector<std::string> players;
    std::string customId;
    bool noLoad = false, noReady = false, noToken = false;
    std::optional<std::string> tokenId, ticket;
    std::string ticketOut;
    float loadLimit = 40.0f;
    double readyAgain = -1.0;
    std::string region;
    double leaveAfter = -1.0;
    double seconds = 120.0;
};

std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

// The runtime's callbacks, handed on as the network service does for the host, and the
// scene-load and ready steps of a guest.
class PeerListener final : public Marvane::GlobalEventListener {
public:
    Net::NetworkRuntime* runtime = nullptr;
    PeerServer* server = nullptr;
    const Options* options = nullptr;
    bool started = false;
    bool lost = false;
    bool joined = false;
    std::optional<std::chrono::steady_clock::time_point> readyAgainAt;
    std::optional<std::chrono::steady_clock::time_point> leaveAt;

    bool PersistBetweenStartupAndShutdown() override { return true; }
    void StartDone() override { started = true; }
    void Connected(Net::Connection& connection) override {
        if (server) {
            server->OnConnected(connection);
            return;
        }
        Say("CONNECTED");
        runtime->SceneLoaded("Lobby");
    }
    void Disconnected(Net::Connection& connection) override {
        if (server) {
            server->OnDisconnected(&connection);
            return;
        }
        auto token = std::dynamic_pointer_cast<Marvane::DisconnectProtocolToken>(connection.DisconnectToken());
        Say("DISCONNECTED reason=" + (token ? std::to_string(token->disconnectCode) : std::string("none")));
        lost = true;
    }
    void SceneLoadRemoteDone(Net::Connection& connection) override {
        if (!server || !_asked.insert(connection.Id().Number).second) return;
        runtime->MakeCurrent();
        Marvane::LoadSceneRequest::Post(connection.Id(), std::string_view(ToString(server->GameplayScene)), true);
    }
    void SessionConnected(const Net::SessionInfo& session, const TokenRef&) override {
        if (auto seed = Marvane::MatchSessionProperties::ReadRandomSeed(session.Properties))
            Say("SEED " + std::to_string(*seed));
    }
    void OnEvent(const Marvane::LoadSceneRequest& evnt) override {
        if (server || !evnt.Load()) return;
        Say("LOAD-ASKED " + evnt.SceneName());
        if (options->noLoad) return;
        runtime->SceneLoaded(evnt.SceneName());
        runtime->MakeCurrent();
        Marvane::LoadSceneResponse::Post(Marvane::EventTargets::OnlyServer, std::string_view(evnt.SceneName()), true);
        if (options->noReady) return;
        Marvane::ClientReadyEvent::Post(Marvane::EventTargets::OnlyServer);
        if (options->readyAgain >= 0.0)
            readyAgainAt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                  std::chrono::duration<double>(options->readyAgain));
    }
    void OnEvent(const Marvane::LoadSceneResponse& evnt) override {
        if (!server) return;
        if (auto* client = server->FindClientConnection(runtime->FindConnection(evnt.RaisedBy())))
            client->loadedScene = true;
    }
    void OnEvent(const Marvane::ClientReadyEvent& evnt) override {
        if (server) server->OnClientReady(runtime->FindConnection(evnt.RaisedBy()));
    }
    void ControlOfEntityGained(Net::NetworkEntity& entity) override {
        if (!server) Say("CONTROL " + std::string(entity.TemplateName()));
    }
    void OnEvent(const Marvane::MatchStarted&) override {
        if (server) return;
        Say("MATCH-STARTED");
        Say("ROUND-STARTED");
        if (options->leaveAfter >= 0.0 && !leaveAt)
            leaveAt = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                             std::chrono::duration<double>(options->leaveAfter));
    }

private:
    std::set<std::uint32_t> _asked;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (key == "--config") o.config = value();
        else if (key == "--session") o.session = value();
        else if (key == "--host") o.host = true;
        else if (key == "--join") o.join = true;
        else if (key == "--players") o.players = SplitIds(value());
        else if (key == "--custom-id") o.customId = value();
        else if (key == "--no-load") o.noLoad = true;
        else if (key == "--no-ready") o.noReady = true;
        else if (key == "--no-token") o.noToken = true;
        else if (key == "--token-id") o.tokenId = value();
        else if (key == "--ticket") o.ticket = value();
        else if (key == "--ticket-out") o.ticketOut = value();
        else if (key == "--ready-again") o.readyAgain = std::strtod(value().c_str(), nullptr);
        else if (key == "--load-limit") o.loadLimit = std::strtof(value().c_str(), nullptr);
        else if (key == "--region") o.region = value();
        else if (key == "--leave-after") o.leaveAfter = std::strtod(value().c_str(), nullptr);
        else if (key == "--seconds") o.seconds = std::strtod(value().c_str(), nullptr);
        else return false;
    }
    return !o.config.empty() && !o.session.empty() && (o.host != o.join) && (o.host || !o.customId.empty());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: marvane_matchpeer --config FILE --session NAME (--host --players IDS | --join "
                     "--custom-id ID) [--no-load] [--no-ready] [--token-id ID] [--ticket T] [--no-token]\n");
        return 2;
    }
    Marvane::AppConfig config;
    std::string error;
    if (!Marvane::AppConfig::LoadFile(options.config, config, error)) {
        std::fprintf(stderr, "settings: %s\n", error.c_str());
        return 2;
    }
    Marvane::AppConfig::SetCurrent(config);

    Engine::Debug::SetConsoleEnabled(false);
    Engine::Debug::MessageReceived().Subscribe(
        [](const std::string& message, const std::string&, Engine::LogType) { Say("LOG " + message); });
    Engine::Engine engine;
    Http::CurlHttpClient http;
    Http::HttpClient::Override(&http);

    // A guest takes the host's player entities as bare objects, so it can be seated on one.
    const std::string playerTemplate(Marvane::SpawnableEntityIds::Names[Marvane::SpawnableEntityIds::MatchPlayerEntity]);
    if (options.join && !engine.Scenes().HasTemplate(playerTemplate))
        engine.Scenes().RegisterTemplate(playerTemplate, [](Engine::GameObject&) {});

    Net::NetworkRuntime& runtime = Net::NetworkRuntime::Main();
    Marvane::MatchSessionProperties::RegisterTokens(runtime.Tokens());
    auto* listener = Engine::GameObject::Create("MatchPeer")->AddComponent<PeerListener>();
    listener->runtime = &runtime;
    listener->options = &options;
    runtime.BindListener(*listener);

    Net::RuntimeSettings settings;
    settings.Schema = &Marvane::MatchSchema();
    settings.HostBind = Net::Endpoint::Loopback(0);
    settings.ClientBind = Net::Endpoint::Loopback(0);
    settings.ForcedExternalEndpoint.reset();

    if (!options.region.empty() && !Marvane::MatchmakingProcess::ForceMappedRegion(options.region, runtime)) {
        std::fprintf(stderr, "unknown hosted region %s\n", options.region.c_str());
        return 2;
    }

    std::unique_ptr<PeerServer> server;
    std::shared_ptr<Marvane::ClientProtocolToken> token;
    bool signInDone = !options.join;
    if (options.host) {
        auto agent = std::make_shared<Hosting::FakeHostingAgent>();
        agent->Configuration = std::map<std::string, std::string>{{"sessionId", options.session}};
        agent->Players = options.players;
        Hosting::SetCurrentHostingAgent(agent);
        settings.Directory = std::make_shared<Net::HttpSessionDirectory>(config.GameBackendUri, config.ServerCredential,
                                                                         config.HostingAgentToken);
        server = std::make_unique<PeerServer>(runtime, options.loadLimit, Say);
        listener->server = server.get();
        runtime.StartHost(settings);
    } else {
        settings.Directory = std::make_shared<Net::HttpSessionDirectory>(config.GameBackendUri, std::string());
        GameBackend::LoginWithCustomIDRequest request;
        request.CustomId = options.customId;
        request.CreateAccount = true;
        GameBackend::GameBackendClient::LoginWithCustomID(
            request,
            [&](const GameBackend::LoginResult& result) {
                Say("SIGNED-IN " + result.PlayerId);
                if (!options.ticketOut.empty()) {
                    int fd = ::open(options.ticketOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    if (fd >= 0) {
                        (void)!::write(fd, result.SessionTicket.data(), result.SessionTicket.size());
                        ::close(fd);
                    }
                }
                if (!options.noToken) {
                    token = std::make_shared<Marvane::ClientProtocolToken>();
                    token->backendId = options.tokenId.value_or(result.PlayerId);
                    token->backendClientSessionTicket = options.ticket.value_or(result.SessionTicket);
                    token->name = "Pilot " + options.customId;
                    token->environment = "PROD1";
                    token->buildNumber = Marvane::ApplicationExtensions::BuildNumber();
                }
                signInDone = true;
                runtime.StartClient(settings);
            },
            [&](const auto&) {
                Say("SIGN-IN-FAILED");
                signInDone = true;
            });
    }

    bool sessionCreated = false, sceneDone = false;
    auto last = std::chrono::steady_clock::now();
    const auto until = last + std::chrono::duration<double>(options.seconds);
    while (std::chrono::steady_clock::now() < until && !listener->lost) {
        if (server && listener->started && !sessionCreated) {
            sessionCreated = true;
            server->CreateSession();
        }
        if (server && server->sceneRequested && !sceneDone) {
            // The headless scene is "loaded" a frame later; the load gate counts from here.
            sceneDone = true;
            runtime.SceneLoaded(ToString(server->GameplayScene));
            server->OnSceneLoadLocalDone();
        }
        if (!server && listener->started && !listener->joined && signInDone) {
            listener->joined = runtime.JoinSession(options.session, token);
        }
        auto now = std::chrono::steady_clock::now();
        if (listener->leaveAt && now >= *listener->leaveAt) {
            Say("LEAVING");
            break;
        }
        if (listener->readyAgainAt && now >= *listener->readyAgainAt) {
            listener->readyAgainAt.reset();
            Say("READY-AGAIN");
            runtime.MakeCurrent();
            Marvane::ClientReadyEvent::Post(Marvane::EventTargets::OnlyServer);
        }
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.RunFrame(dt > 0.1f ? 0.1f : dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    runtime.Shutdown();
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (server) server->Dispose();
    Http::HttpClient::Override(nullptr);
    return 0;
}
