// marvane_matchpeer --config FILE --session NAME (--host --players ID,ID,... | --join --custom-id ID)
//                   [--no-load] [--no-ready] [--token-id ID] [--ticket TEXT] [--no-token]
//                   [--token-kart KART] [--token-perk PERK]
//                   [--load-limit S] [--seconds S] [--ticket-out FILE] [--ready-again-on-signal]
//                   [--region HOSTED-REGION] [--leave-after S] [--drive] [--self-zone-damage N] [--arm]
//                   [--forge-rams] [--teleport] [--under-ground]
//
// A headless peer of a match session for the multi-process tests, running the game's own scenes
// and services. With --host it is the game's dedicated match server ("-server -batchmode
// -nographics") under a hosting agent of the peer's own that names the session and the initial
// players and activates the server on a free loopback port: the host session runs the gates,
// checks every ticket with the backend of the settings file, reports drops, creates the player
// entities, seats the clients, sends MatchStarted and starts the round with its bots; it
// publishes the session with the settings' credential and agent token (hostingAgentToken: the
// stand-in's agent lists a session only for the server it activated for it, so the test
// allocates the session to a registered server and writes its token there).
//
// With --join it is a game client: the core scene and its services as the game starts them (its
// preferences in a fresh folder of its own, the terms already accepted), a sign-in to the
// settings' backend by custom id handed to the sign-in service, the loading screen and the main
// menu, then the match the way matchmaking enters it: the client game scene load, the client
// session object given the session's name, the connect token built from the signed-in player, the
// gameplay scene loaded when the host asks, the ready report, and the own kart spawned by the kart
// service at MatchStarted. The test switches make it never load the scene, never report ready,
// or carry a token with another backend id, a made-up ticket, or no token at all. --region forces
// the runtime's region from a hosted region name as a matched client does, --leave-after makes a
// guest leave that many seconds after MatchStarted ("LEAVING"), --ready-again-on-signal sends the ready
// report once more when the peer gets SIGUSR1 (the test sends it once it has seen the server's
// start step, so the report lands after it on any machine load), --ticket-out writes the guest's session ticket to that file
// (owner-only), so a test can make sure the ticket reaches no log, --drive holds a finger on the
// stick of the player's controls, up and to the right (full throttle, steering about a quarter to
// that side), --self-zone-damage N deals the own live kart N out-of-zone damage once a second of
// the round (the owner's health is the one every
// peer follows), so one guest runs out of lives alone, and --arm gives the own kart a soda
// launcher of 3 charges as it spawns and, 6 s after the round start, takes 63 health points off it
// ("ARMED <health> <weapon kind>").
//
// The hostile switches play a cheat built on the game's library, 8 s after its round start:
// --forge-rams sends, once, three made-up rams of 60 from its own kart onto every kart farther
// than 25 m from it ("FORGED-RAM <playerId> <metres>" each), applied to nobody here; --teleport
// puts its own kart 200 m away across the map's middle and --under-ground 266 m below where it is
// ("FORGED-MOVE <x> <y> <z>"), and keeps it there.
//
// Everything goes to standard output, one line each after a wall-clock stamp in ms: the game's own
// log lines as "LOG <text>", and
//   "SIGNED-IN <playerId>", "SEED <randomSeed>", "CONNECTED", "LOAD-ASKED <scene>",
//   "DISCONNECTED reason=<code>|none", "CONTROL <entity template>" (a guest given its seat),
//   "MATCH-STARTED", "ROUND-STARTED" (a guest's round start), and once a second while the round
//   runs "KARTS <count>" (the karts its kart service holds), "POS <playerId> <x> <y> <z> <health>"
//   (its own kart), "PLAYER <playerId> <x> <y> <z> <health>" for each kart of another person and
//   "BOT <playerId> <x> <y> <z> <health>" for each bot's, the first a second after the round
//   start (a guest);
//   "SEAT <connection> <backendId>|unverified", "REPORTED <backendId>" (the host).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "app/CoreScene.h"
#include "app/DataManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/GameScenes.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "karts/Kart.h"
#include "karts/ControllerTypeManager.h"
#include "combat/KartWeapon.h"
#include "match/KartHealth.h"
#include "app/dialogs/DialogManager.h"
#include "match/GameplayManager.h"
#include "match/MatchRewardsController.h"
#include "matchui/RaceDialogStates.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "menus/TermsDialogContext.h"
#include "progression/MatchRewardDialogContext.h"
#include "netschema/ClientReadyEvent.h"
#include "platform/net/EventTargets.h"
#include "netschema/GlobalEventListener.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/MatchEnded.h"
#include "netschema/MatchStarted.h"
#include "netsession/BackendHeadlessServer.h"
#include "netsession/BackendLogger.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/ClientProtocolToken.h"
#include "platform/engine/Find.h"
#include "netsession/DisconnectProtocolToken.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/MatchSessionProperties.h"
#include "netsession/PlayersRegistry.h"
#include "netsession/ServerNetworkManager.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "support/ControlsFinger.h"
#include "support/matchpeer/PeerNetworkManager.h"
#include "support/matchpeer/PeerHostSession.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/hosting/FakeHostingAgent.h"
#include "platform/hosting/IHostingAgent.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/HttpClient.h"
#include "platform/net/Connection.h"
#include "platform/net/HttpSessionDirectory.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Rigidbody.h"
#include "netsession/NetworkGameplayManager.h"

namespace {

using Clock = std::chrono::steady_clock;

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
    bool noLoad = false, noReady = false, noToken = false, drive = false, arm = false;
    bool forgeRams = false, teleport = false, underGround = false;
    std::optional<std::string> tokenId, ticket;
    // A connect token that claims a kart the player may not own, or a perk it never bought.
    std::optional<std::string> tokenKart;
    std::optional<int> tokenPerk;
    std::string ticketOut;
    float loadLimit = 40.0f;
    bool readyAgainOnSignal = false;
    std::string region;
    double leaveAfter = -1.0;
    double seconds = 120.0;
    // Out-of-zone damage the peer deals its own live kart every second of the round, as if parked
    // outside the zones under a raised damage that reaches it alone; 0 for none.
    int selfZoneDamage = 0;
    // Back in the main scene, open the match reward screen from the results and print its rows.
    bool showRewards = false;
};

std::vector<std::string> SplitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    for (std::string id; std::getline(in, id, ',');)
        if (!id.empty()) ids.push_back(id);
    return ids;
}

volatile std::sig_atomic_t g_stopSignal = 0;
volatile std::sig_atomic_t g_readyAgainSignal = 0;

extern "C" void OnStopSignal(int signal) { g_stopSignal = signal; }
extern "C" void OnReadyAgainSignal(int) { g_readyAgainSignal = 1; }

// A test ending the peer (SIGTERM) stops its frame loop, so the peer tidies its folder away.
bool StopAsked() { return g_stopSignal != 0; }

Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// ---- The game's program ----------------------------------------------------------------------------

// A fresh folder for the peer's preferences, device id, caches and log file, beside the settings
// file (a test's own folder), removed at the end.
std::filesystem::path FreshDataFolder(const Options& options) {
    std::filesystem::path beside = std::filesystem::absolute(options.config).parent_path();
    std::string pattern = (beside / "matchpeer-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// The game's scenes booted as the game boots them, with the peer's network service in the core
// scene; `setUp` sees that service before the registry initialises it.
class GameProgram {
public:
    GameProgram(const std::function<void(MarvaneTest::PeerNetworkManager&)>& setUp) {
        Http::HttpClient::Override(&_http);
        _bootedToken = Marvane::ServiceLocator::Initialized().Subscribe([this] { booted = true; });
        Marvane::BootScene::Register(engine.Scenes());
        Marvane::CoreScene::Register(engine.Scenes(), [this, setUp](Engine::GameObject& object) -> Marvane::NetworkManager* {
            network = object.AddComponent<MarvaneTest::PeerNetworkManager>();
            setUp(*network);
            return network;
        });
        Marvane::GameScenes::Register(engine.Scenes());
        started = engine.Scenes().LoadScene(Marvane::BootScene::Name) != nullptr;
        _last = Clock::now();
    }
    ~GameProgram() {
        if (network) network->Shutdown();
        for (int i = 0; i < 20; ++i) {
            engine.RunFrame(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Marvane::ServiceLocator::Initialized().Unsubscribe(_bootedToken);
        engine.Shutdown();
        Http::HttpClient::Override(nullptr);
    }

    // One frame of the game at the wall clock's pace.
    void Frame() {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - _last).count();
        _last = now;
        engine.RunFrame(dt > 0.1f ? 0.1f : dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    Engine::Engine engine;
    MarvaneTest::PeerNetworkManager* network = nullptr;
    bool started = false;
    // The service registry is up.
    bool booted = false;

private:
    Http::CurlHttpClient _http;
    Engine::EventToken _bootedToken = 0;
    Clock::time_point _last;
};

// A UDP port on loopback that nothing listens on now.
int FreeUdpPort() {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// ---- Host -------------------------------------------------------------------------------------------

// The game as the headless dedicated match server, under a hosting agent of the test's that names
// the session and its initial players and activates the server once it is ready for players.
int RunHost(const Options& options, char* program) {
    const std::filesystem::path data = FreshDataFolder(options);
    const int port = FreeUdpPort();
    if (data.empty() || port == 0) {
        std::fprintf(stderr, "no folder or port for the server\n");
        return 2;
    }
    Engine::Application::SetCommandLine(
        std::vector<std::string>{program, "-server", "-batchmode", "-nographics", "--data-dir", data.string()});
    auto agent = std::make_shared<Hosting::FakeHostingAgent>();
    agent->Configuration = std::map<std::string, std::string>{{"sessionId", options.session}, {"logFolder", data.string()}};
    if (!options.region.empty()) (*agent->Configuration)["region"] = options.region;
    agent->Players = options.players;
    agent->Info = Hosting::ConnectionInfo{"127.0.0.1", {{Marvane::BackendHeadlessServer::GamePortName, port, port}}};
    Hosting::SetCurrentHostingAgent(agent);
    {
        GameProgram game([&](MarvaneTest::PeerNetworkManager& network) {
            network.newServer = [&](Marvane::NetworkManager* service) {
                return std::make_unique<MarvaneTest::PeerHostSession>(service, options.loadLimit, Say);
            };
        });
        bool bound = false, activated = false;
        const auto until = After(options.seconds);
        while (game.started && Clock::now() < until && !Engine::Application::QuitAsked() && !StopAsked()) {
            if (game.booted && !bound) {
                // Loopback only; the activation sets the agent's port.
                bound = true;
                game.network->RuntimeSettings().HostBind = Net::Endpoint::Loopback(0);
            }
            if (bound && !activated && agent->ReadyCalls > 0) {
                activated = true;
                agent->OnServerActive.Raise();
            }
            game.Frame();
        }
    }
    Marvane::BackendLogger::DisposeAll();
    Hosting::SetCurrentHostingAgent(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return 0;
}

// ---- Guest --------------------------------------------------------------------------------------

// What the guest tells the test of its runtime; the network service and the scene's objects do
// the client's work.
class GuestListener final : public Marvane::GlobalEventListener {
public:
    const Options* options = nullptr;
    bool lost = false;
    bool joined = false;
    // The host ended the match; the network's shutdown that follows is no loss.
    bool matchEnded = false;
    bool readyAgainPending = false;
    std::optional<Clock::time_point> leaveAt;

    bool PersistBetweenStartupAndShutdown() override { return true; }
    void Connected(Net::Connection&) override { Say("CONNECTED"); }
    void Disconnected(Net::Connection& connection) override {
        auto token = std::dynamic_pointer_cast<Marvane::DisconnectProtocolToken>(connection.DisconnectToken());
        Say("DISCONNECTED reason=" + (token ? std::to_string(token->disconnectCode) : std::string("none")));
        lost = true;
    }
    void SessionConnected(const Net::SessionInfo& session, const TokenRef&) override {
        if (auto seed = Marvane::MatchSessionProperties::ReadRandomSeed(session.Properties))
            Say("SEED " + std::to_string(*seed));
    }
    // A client without a connect token joins on its own: the client session object always
    // builds one.
    void SessionListUpdated(const std::vector<Net::SessionInfo>& sessions) override {
        if (!options->noToken || joined) return;
        for (const Net::SessionInfo& session : sessions) {
            if (session.HostName != options->session) continue;
            joined = Net::NetworkRuntime::Main().JoinSession(session, nullptr);
            return;
        }
    }
    void ControlOfEntityGained(Net::NetworkEntity& entity) override {
        Say("CONTROL " + std::string(entity.TemplateName()));
    }
    void OnEvent(const Marvane::MatchEnded&) override {
        Say("MATCH-ENDED");
        matchEnded = true;
    }
    void OnEvent(const Marvane::MatchStarted&) override {
        Say("MATCH-STARTED");
        if (options->leaveAfter >= 0.0 && !leaveAt) leaveAt = After(options->leaveAfter);
    }
};

// The match reward screen as the results lead to it: "REWARD-ROW <type> <quantity> <badge>" per
// shown cell, then "REWARD-ROWS <count>".
void SayRewardRows() {
    auto* gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
    auto* rewards = Marvane::MatchRewardsController::For(gameplay);
    auto* dialogs = Marvane::ServiceLocator::Get<Marvane::Dialogs::DialogManager>();
    if (gameplay == nullptr || rewards == nullptr || dialogs == nullptr) {
        Say("REWARD-ROWS none");
        return;
    }
    rewards->ShowMatchRewards(Marvane::Dialogs::RaceResultsDialogState(gameplay->MyResults(), gameplay->LeaderboardsList(),
                                                                       false, true));
    auto* screen = dynamic_cast<Marvane::Contexts::MatchRewardDialogContext*>(dialogs->GetLast());
    if (screen == nullptr) {
        Say("REWARD-ROWS none");
        return;
    }
    for (const auto& row : screen->ShownRows())
        Say("REWARD-ROW " + std::string(Marvane::Enumerators::EnumName(row.content.type)) + " " +
            std::to_string(row.content.quantity) + " " + (row.bonusLabel.empty() ? "-" : row.bonusLabel));
    Say("REWARD-ROWS " + std::to_string(screen->ShownRows().size()));
}

// The player's own kart and the other people's karts, once a second.
void SayKarts(Marvane::KartManager& karts, Marvane::GameplayManager& gameplay) {
    karts.RemoveNulls();
    Say("KARTS " + std::to_string(karts.Karts().size()));
    std::set<int> bots;
    if (Marvane::PlayersRegistry* registry = gameplay.PlayersRegistry())
        for (const auto& player : registry->Players())
            if (player && player->IsBot) bots.insert(player->Data().PlayerId);
    auto where = [](TarnwellKartPhysics::Kart& kart) {
        const auto p = kart.transform()->position();
        char text[96];
        std::snprintf(text, sizeof text, "%d %.2f %.2f %.2f %d", kart.PlayerData ? kart.PlayerData->PlayerId : -1, p.x, p.y,
                      p.z, kart.Health ? kart.Health->CurrentValue() : 0);
        return std::string(text);
    };
    TarnwellKartPhysics::Kart* mine = karts.MyKart();
    if (mine != nullptr) Say("POS " + where(*mine));
    for (const auto& kart : karts.Karts()) {
        if (!kart || kart.Get() == mine || kart->PlayerData == nullptr) continue;
        Say((bots.count(kart->PlayerData->PlayerId) ? "BOT " : "PLAYER ") + where(*kart));
    }
}

void PlaceKart(TarnwellKartPhysics::Kart& kart, Engine::Vector3 position) {
    kart.transform()->SetPosition(position);
    if (Engine::Rigidbody* body = kart.rb.Get()) {
        body->SetPosition(position);
        body->SetVelocity(Engine::Vector3{});
    }
}

// Three rams of 60 from the own kart onto each kart farther than 25 m, sent as the game sends a
// ram it decided, and applied to no kart here.
void ForgeRams(const Options& options, Marvane::KartManager& karts, TarnwellKartPhysics::Kart& mine) {
    auto* network = Marvane::NetworkGameplayManager::Current();
    if (!options.forgeRams || network == nullptr) return;
    for (const auto& ref : karts.Karts()) {
        TarnwellKartPhysics::Kart* target = ref.Get();
        if (target == nullptr || target == &mine || target->PlayerData == nullptr) continue;
        const float apart = Engine::Vector3::Distance(target->transform()->position(), mine.transform()->position());
        if (apart <= 25.0f) continue;
        for (int i = 0; i < 3; ++i) {
            Marvane::DamageParameters ram(60, Marvane::DamageReason(Marvane::DamageReasonId::RamKill));
            ram.DamageDealer = &mine;
            ram.ProjectyleType = Marvane::PowerupType::None;
            network->SendDamageEvent(target, ram);
        }
        char line[64];
        std::snprintf(line, sizeof line, "FORGED-RAM %d %.1f", target->PlayerData->PlayerId, apart);
        Say(line);
    }
}

// Where --teleport or --under-ground puts the own kart; none without them.
std::optional<Engine::Vector3> ForgedPlace(const Options& options, TarnwellKartPhysics::Kart& mine) {
    const Engine::Vector3 at = mine.transform()->position();
    std::optional<Engine::Vector3> place;
    if (options.teleport) {
        Engine::Vector3 towards{-at.x, 0, -at.z};
        if (towards.Magnitude() < 1.0f) towards = Engine::Vector3{1, 0, 0};
        place = at + towards.Normalized() * 200.0f;
    } else if (options.underGround) {
        place = at + Engine::Vector3{0, -266.0f, 0};
    }
    if (place) {
        char line[96];
        std::snprintf(line, sizeof line, "FORGED-MOVE %.2f %.2f %.2f", place->x, place->y, place->z);
        Say(line);
    }
    return place;
}

// The game as a client that a player starts, signs in to and sends into a match from the lobby.
int RunGuest(const Options& options, char* program) {
    const std::filesystem::path data = FreshDataFolder(options);
    if (data.empty()) {
        std::fprintf(stderr, "no folder for the guest's preferences\n");
        return 2;
    }
    Engine::Application::SetCommandLine(std::vector<std::string>{program, "--data-dir", data.string()});
    // A returning player: the terms were accepted on an earlier start.
    Engine::PlayerPrefs::SetInt(UI::Contexts::Terms::TermsDialogContext::TERMS_OF_SERVICE_ACCEPTED, 1);
    Engine::PlayerPrefs::Save();

    int exitCode = 0;
    {
        GameProgram game([&](MarvaneTest::PeerNetworkManager& network) {
            network.say = Say;
            network.noLoad = options.noLoad;
        });
        auto* listener = Engine::GameObject::Create("MatchPeer")->AddComponent<GuestListener>();
        Engine::GameObject::DontDestroyOnLoad(listener->gameObject());
        listener->options = &options;
        listener->readyAgainPending = options.readyAgainOnSignal;
        if (!game.started) {
            std::fprintf(stderr, "the boot scene did not load\n");
            exitCode = 1;
        }
        MarvaneTest::PeerNetworkManager*& network = game.network;

        enum class Step { Booting, SigningIn, Loading, InLobby, Joining } step = Step::Booting;
        std::optional<GameBackend::LoginResult> login;
        bool userFilled = false, signInFailed = false, roundStarted = false;
        Engine::EventToken filledToken = 0, roundToken = 0;
        Marvane::UserAuthenticationManager* auth = nullptr;
        Marvane::GameplayManager* gameplay = nullptr;
        Marvane::KartManager* karts = nullptr;
        Marvane::SceneManager* scenes = nullptr;
        auto nextReport = Clock::now();
        std::optional<Clock::time_point> armAt;
        bool armedWeapon = false;
        std::optional<Clock::time_point> forgeAt;
        std::optional<Engine::Vector3> heldAt;
        bool stickHeld = false;

        const auto until = After(options.seconds);
        while (exitCode == 0 && Clock::now() < until && (!listener->lost || listener->matchEnded) && !signInFailed &&
               !StopAsked()) {
            if (step == Step::Booting && game.booted) {
                auth = Marvane::ServiceLocator::TryGet<Marvane::UserAuthenticationManager>();
                gameplay = Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>();
                karts = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
                scenes = Marvane::ServiceLocator::TryGet<Marvane::SceneManager>();
                if (!auth || !gameplay || !karts || !scenes || !network) {
                    std::fprintf(stderr, "the game's services are missing\n");
                    exitCode = 1;
                    break;
                }
                filledToken = auth->OnPlayerDataUpdatedAfterLogin.Subscribe([&](const GameBackend::LoginResult&) { userFilled = true; });
                roundToken = gameplay->OnRoundStarted.Subscribe([&] {
                    if (roundStarted) return;
                    Say("ROUND-STARTED");
                    roundStarted = true;
                    // A second in, the host has said which players are bots.
                    nextReport = After(1.0);
                    if (options.arm) armAt = After(6.0);
                    if (options.forgeRams || options.teleport || options.underGround) forgeAt = After(8.0);
                });
                // The sign-in screen is open by now; the player signs in there by custom id.
                GameBackend::LoginWithCustomIDRequest request;
                request.CustomId = options.customId;
                request.CreateAccount = true;
                GameBackend::GameBackendClient::LoginWithCustomID(
                    request, [&](const GameBackend::LoginResult& result) { login = result; },
                    [&](const auto&) {
                        Say("SIGN-IN-FAILED");
                        signInFailed = true;
                    });
                step = Step::SigningIn;
            }
            if (step == Step::SigningIn && login) {
                Say("SIGNED-IN " + login->PlayerId);
                if (!options.ticketOut.empty()) {
                    int fd = ::open(options.ticketOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                    if (fd >= 0) {
                        (void)!::write(fd, login->SessionTicket.data(), login->SessionTicket.size());
                        ::close(fd);
                    }
                }
                // As the sign-in screen does on success: the sign-in's work, then the loading
                // screen that ends in the main menu.
                auth->OnSuccessLogin(*login);
                auth->LoadPreloader();
                step = Step::Loading;
            }
            if (step == Step::Loading && userFilled && scenes->LoadedScene() == Marvane::SceneType::Main &&
                !scenes->IsLoading()) {
                step = Step::InLobby;
            }
            if (step == Step::InLobby) {
                if (auto* user = Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()) {
                    // A token that claims another player, or a ticket the backend never gave.
                    if (options.tokenId) user->backendPlayerId = *options.tokenId;
                    if (options.ticket && user->AuthenticationContext) user->AuthenticationContext->SessionTicket = *options.ticket;
                    if (options.tokenKart) {
                        if (auto kart = Marvane::Enumerators::ParseEnum<Marvane::Enumerators::KartId>(*options.tokenKart)) {
                            for (auto& owned : user->KartsDataContainer().Karts) owned->selected = false;
                            user->KartsDataContainer().Get(*kart).selected = true;
                        }
                    }
                    if (options.tokenPerk) {
                        if (auto* selected = user->KartsDataContainer().SelectedKart())
                            user->PerksDataContainer().AddPerkLocal(
                                selected->id, static_cast<Marvane::Enumerators::Perk>(*options.tokenPerk));
                    }
                }
                network->RuntimeSettings().ClientBind = Net::Endpoint::Loopback(0);
                network->RuntimeSettings().ForcedExternalEndpoint.reset();
                if (!options.region.empty() &&
                    !Marvane::MatchmakingProcess::ForceMappedRegion(options.region, network->Runtime())) {
                    std::fprintf(stderr, "unknown hosted region %s\n", options.region.c_str());
                    exitCode = 2;
                    break;
                }
                // As matchmaking does once it has the match: the client game scene, then the
                // session's name for the client session object.
                network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingClient);
                scenes->LoadClientGameScene([&] {
                    if (!options.noToken && network->Client()) network->Client()->SetMatchmakingId(options.session);
                });
                step = Step::Joining;
            }
            if (options.noReady) MarvaneTest::SilenceReadyReport();
            // After the match the client goes back to the main scene on its own.
            if (listener->matchEnded && scenes != nullptr && scenes->LoadedScene() == Marvane::SceneType::Main &&
                !scenes->IsLoading()) {
                Say("MAIN-SCENE");
                if (options.showRewards) SayRewardRows();
                break;
            }

            auto now = Clock::now();
            if (listener->leaveAt && now >= *listener->leaveAt) {
                Say("LEAVING");
                break;
            }
            if (listener->readyAgainPending && g_readyAgainSignal != 0) {
                listener->readyAgainPending = false;
                Say("READY-AGAIN");
                network->Runtime().MakeCurrent();
                Marvane::ClientReadyEvent::Post(Marvane::EventTargets::OnlyServer);
            }
            if (options.arm && !armedWeapon && karts)
                if (auto* mine = karts->MyKart(); mine && mine->Weapon) {
                    // Given as the kart spawns, inside its spawn window: later the host would take
                    // a weapon no pickup explains for a forged one and keep its own value.
                    armedWeapon = true;
                    mine->Weapon->Give(Marvane::PowerupType::SodaLauncher, 3, std::string());
                }
            if (roundStarted && karts) {
                // A finger on the stick the player's controls show, held from the first frame the
                // own kart is there; the stick keeps its place, so every later kart drives too.
                if (options.drive && !stickHeld && karts->MyKart() != nullptr)
                    if (auto* widgets = Engine::FindObjectOfType<TarnwellKartPhysics::ControllerTypeManager>())
                        if (auto* stick = MarvaneTest::Finger::ShownStick(*widgets)) {
                            MarvaneTest::Finger::Hold(*stick, {0.66f, 0.75f});
                            stickHeld = true;
                        }
                if (armAt && now >= *armAt)
                    if (auto* mine = karts->MyKart(); mine && mine->Health && mine->Weapon) {
                        armAt.reset();
                        mine->Health->UpdateFromNetwork(mine->Health->CurrentValue() - 63);
                        Say("ARMED " + std::to_string(mine->Health->CurrentValue()) + " " +
                            std::to_string(static_cast<int>(mine->Weapon->Type)));
                    }
                if (forgeAt && now >= *forgeAt)
                    if (auto* mine = karts->MyKart(); mine != nullptr) {
                        forgeAt.reset();
                        ForgeRams(options, *karts, *mine);
                        heldAt = ForgedPlace(options, *mine);
                    }
                // The cheat keeps its kart where it put it.
                if (heldAt)
                    if (auto* mine = karts->MyKart()) PlaceKart(*mine, *heldAt);
                if (now >= nextReport) {
                    nextReport = now + std::chrono::seconds(1);
                    SayKarts(*karts, *gameplay);
                    if (options.selfZoneDamage > 0)
                        if (auto* mine = karts->MyKart(); mine != nullptr && mine->Health && mine->Health->IsAlive()) {
                            Marvane::DamageParameters hit(options.selfZoneDamage,
                                                          Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
                            hit.IgnoreDamageReduction = true;
                            mine->Health->TakeDamage(hit);
                        }
                }
            }
            game.Frame();
        }
        if (auth) auth->OnPlayerDataUpdatedAfterLogin.Unsubscribe(filledToken);
        if (gameplay) gameplay->OnRoundStarted.Unsubscribe(roundToken);
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return exitCode;
}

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
        else if (key == "--drive") o.drive = true;
        else if (key == "--arm") o.arm = true;
        else if (key == "--forge-rams") o.forgeRams = true;
        else if (key == "--teleport") o.teleport = true;
        else if (key == "--under-ground") o.underGround = true;
        else if (key == "--token-id") o.tokenId = value();
        else if (key == "--ticket") o.ticket = value();
        else if (key == "--token-kart") o.tokenKart = value();
        else if (key == "--token-perk") o.tokenPerk = std::atoi(value().c_str());
        else if (key == "--ticket-out") o.ticketOut = value();
        else if (key == "--ready-again-on-signal") o.readyAgainOnSignal = true;
        else if (key == "--load-limit") o.loadLimit = std::strtof(value().c_str(), nullptr);
        else if (key == "--region") o.region = value();
        else if (key == "--leave-after") o.leaveAfter = std::strtod(value().c_str(), nullptr);
        else if (key == "--seconds") o.seconds = std::strtod(value().c_str(), nullptr);
        else if (key == "--self-zone-damage") o.selfZoneDamage = std::atoi(value().c_str());
        else if (key == "--show-rewards") o.showRewards = true;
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
                     "--custom-id ID) [--no-load] [--no-ready] [--token-id ID] [--ticket T] [--no-token] [--token-kart K]\n"
                     "[--token-perk P] [--drive]\n");
        return 2;
    }
    Marvane::AppConfig config;
    std::string error;
    if (!Marvane::AppConfig::LoadFile(options.config, config, error)) {
        std::fprintf(stderr, "settings: %s\n", error.c_str());
        return 2;
    }
    Marvane::AppConfig::SetCurrent(config);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGUSR1, OnReadyAgainSignal);

    Engine::Debug::SetConsoleEnabled(false);
    Engine::Debug::MessageReceived().Subscribe(
        [](const std::string& message, const std::string&, Engine::LogType) { Say("LOG " + message); });
    return options.host ? RunHost(options, argv[0]) : RunGuest(options, argv[0]);
}
