/*
 * Searches for an online match through the backend queue and, once one is found, moves the game
 * into its scene. Execute starts a chain in which each step runs from the reply to the one before:
 * ping the regions, cancel older tickets, create a ticket, then poll in WaitForMatch. A match from
 * the creation reply or from a poll goes through MatchUpdate, which sets the region, starts the
 * scene load and raises the events. Both Cancel and a found match set the shared _halt flag, which
 * the steps test before going on.
 */
#include "netsession/matchmaking/MatchmakingProcess.h"

#include <chrono>
#include <ctime>

#include "app/AppModel.h"
#include "app/DataManager.h"
#include "app/DebugSettings.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/PlayerNameValidation.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "match/KartManager.h"
#include "netsession/ClientNetworkManager.h"
#include "netsession/MatchmakingHelper.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/PlayerSession.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/RegionPinger.h"

namespace Marvane {

namespace {

constexpr const char kEntityType[] = "title_player_account";

// Queue give-up time in seconds. Without an app model or its settings, a default-constructed
// DebugSettings supplies the value.
int MatchmakingTimeout() {
    Model::AppModel* app = Model::AppModel::InstanceIfAny();
    DebugSettings* settings = app ? app->DebugSettings() : nullptr;
    return settings ? settings->MatchmakingTimeout : DebugSettings().MatchmakingTimeout;
}

std::string UtcText(Engine::WallTime time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(time));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // Year to second takes 19 characters plus the terminator, so 32 is enough.
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace

std::string_view MatchmakingProcess::MappedRegion(std::string_view hostedRegion) {
    // The returned view points at a literal in the constant table, so it stays valid after the
    // call. "EastUs2" gives "US", while "eastus2" matches nothing and gives the empty view.
    for (const auto& [hosted, runtime] : RegionsMap)
        if (hosted == hostedRegion) return runtime;
    return {};
}

bool MatchmakingProcess::ForceMappedRegion(const std::string& hostedRegion) {
    NetworkManager* network = NetworkManager::Instance();
    return ForceMappedRegion(hostedRegion, network ? network->Runtime() : Net::NetworkRuntime::Main());
}

bool MatchmakingProcess::ForceMappedRegion(const std::string& hostedRegion, Net::NetworkRuntime& runtime) {
    const std::string_view region = MappedRegion(hostedRegion);
    if (region.empty()) return false;
    runtime.SetPreferredRegion(std::string(region));
    Engine::Debug::Log("Network region forced to " + std::string(region) + " for the hosted region " + hostedRegion);
    return true;
}

std::shared_ptr<MatchmakingProcess> MatchmakingProcess::Create(::Model::User* user) {
    // The process has to be owned by a shared_ptr before Execute runs, because its steps call
    // weak_from_this and shared_from_this; the latter throws on an object without such an owner.
    return std::make_shared<MatchmakingProcess>(user);
}

MatchmakingProcess::MatchmakingProcess(::Model::User* user) : _user(user) {}

MatchmakingProcess::~MatchmakingProcess() = default;

MatchmakingPlayerDataModel MatchmakingProcess::BuildPlayerData(::Model::User* user,
                                                               const std::vector<RegionLatency>& latencies,
                                                               int playerCount) {
    MatchmakingPlayerDataModel data;
    data.latencies = latencies;
    data.PlayerCount = playerCount;
    // Without a user the name stays empty and the kart, skin and suit ids stay 0; the bot roster
    // is still filled in below.
    if (user) {
        data.PlayerName = PlayerNameValidation::ShownName(user->Name, user->backendPlayerId);
        if (::Model::UserKartData* kart = user->KartsDataContainer().SelectedKart()) {
            data.SelectedKartID = static_cast<int>(kart->id);
            data.SelectedKartSkinID = kart->skinData.CurrentKartSkin().id;
        }
        data.SelectedSuitID = static_cast<int>(user->Customization().SelectedSettings.suit);
    }
    // The kart manager's helper when there is one; a roster of our own otherwise.
    auto* karts = OptionalService<KartManager>();
    if (MatchmakingHelper* helper = karts ? karts->MatchmakingHelper() : nullptr) {
        data.expectedBots = MatchmakingHelper::Convert(helper->GetBotsData());
    } else {
        // This helper lives only for the call; what outlasts it is the roster text stored in the
        // data. Each ticket proposes a roster, and the wait screen uses the first member's.
        MatchmakingHelper local(OptionalService<DataManager>());
        data.expectedBots = MatchmakingHelper::Convert(local.GetBotsData());
    }
    return data;
}

void MatchmakingProcess::RefreshTitleData() {
    if (auto* titleData = OptionalService<TitleDataManager>()) {
        titleData->FetchTitleData(nullptr, [](const std::string& error) { Engine::Debug::LogError(error); }, false);
    }
}

Engine::Routine MatchmakingProcess::WaitForSession() {
    for (int i = 0; i < 4; ++i) {
        co_await Engine::WaitForSeconds(3);
        // Looked up again on each pass, since the network manager may come or go while the routine
        // is suspended.
        NetworkManager* network = NetworkManager::Instance();
        const Net::NetworkRuntime& runtime = network ? network->Runtime() : Net::NetworkRuntime::Main();
        const auto& sessions = runtime.SessionList();
        Engine::Debug::Log("Found sessions [" + std::to_string(sessions.size()) + "]");
        for (const Net::SessionInfo& session : sessions) {
            Engine::Debug::Log(session.Id + ": " + session.HostName + " (" + std::to_string(session.ConnectionsCurrent) +
                               "/" + std::to_string(session.ConnectionsMax) + ")");
        }
    }
}

void MatchmakingProcess::LoadClientGameScene(const std::string& matchmakingId, bool logSessions) {
    auto* scenes = OptionalService<SceneManager>();
    if (!scenes) {
        Engine::Debug::LogError("LoadClientGameScene: no scene service");
        return;
    }
    // The id and the flag are captured by value, so the completion can run after this function has
    // returned. The network client is looked up only then.
    scenes->LoadClientGameScene([matchmakingId, logSessions] {
        NetworkManager* network = NetworkManager::Instance();
        if (ClientNetworkManager* client = network ? network->Client() : nullptr) client->SetMatchmakingId(matchmakingId);
        if (logSessions) Utilities::StartCoroutine(WaitForSession());
    });
}

void MatchmakingProcess::Execute() {
    _halt = false;
    RefreshTitleData();
    OnLogAdded.Raise("Matchmaking process started...");
    _pinger = std::make_unique<Net::RegionPinger>();
    std::weak_ptr<MatchmakingProcess> weak = weak_from_this();
    // The pinger belongs to this process, so a strong pointer in its callback could form a cycle
    // that keeps both alive. The weak one lets a ping that answers after the process is gone do
    // nothing.
    _pinger->Ping([weak](const std::vector<RegionLatency>& latencies) {
        auto self = weak.lock();
        if (!self) return;
        self->CancelAllTickets([weak, latencies] {
            if (auto again = weak.lock()) again->CreateMatchmakingTicket(latencies);
        });
    });
}

void MatchmakingProcess::CancelAllTickets(std::function<void()> callback) {
    if (_halt) return;
    OnLogAdded.Raise("Requesting to Cancel all older tickets...");
    DTO::CancelAllMatchmakingTicketsForPlayerRequest request;
    request.QueueName = MmQueueName;
    // The strong pointer in both replies keeps the process alive until the backend answers. On
    // failure the callback is not run, so no ticket is made and the search ends with OnError.
    auto self = shared_from_this();
    BackendDirectAPI::CancelAllMatchmakingTicketsForPlayer(
        request,
        [self, callback](const EmptyResult&) {
            self->_ticketCreated = false;
            self->OnLogAdded.Raise("Cancelled all older tickets...");
            if (callback) callback();
        },
        [self](const BackendError& error) {
            self->OnLogAdded.Raise("<color=red>" + error.ErrorMessage + "</color>");
            self->GenericErrorHandler(error);
        });
}

void MatchmakingProcess::CreateMatchmakingTicket(const std::vector<RegionLatency>& latencies) {
    if (_halt) return;
    MatchmakingPlayerDataModel data = BuildPlayerData(_user, latencies, 0);
    DTO::CreateMatchmakingTicketRequest request;
    request.QueueName = MmQueueName;
    request.GiveUpAfterSeconds = MatchmakingTimeout();
    const std::string playerId = _user && _user->AuthenticationContext ? _user->AuthenticationContext->PlayerId
                                                                        : GameBackend::PlayerSession::PlayerId();
    request.Creator.Entity.Id = playerId;
    request.Creator.Entity.Type = kEntityType;
    request.Creator.Attributes = DTO::MatchmakingPlayerAttributes{data.ToJson(), std::nullopt};
    _creating = true;
    auto self = shared_from_this();
    BackendDirectAPI::CreateMatchmakingTicket(
        request,
        [self](const std::optional<MatchmakingMatch>& match) {
            self->_creating = false;
            self->OnLogAdded.Raise("Created matchmaking ticket...");
            self->_ticketCreated = true;
            if (self->_halt) {
                // Cancelled while the ticket was being made: without this it would wait in the
                // queue as a no-show until its give-up time.
                self->CancelTicketsOnBackend();
                return;
            }
            // The creation reply may already carry a match; then neither an expiry nor a poller is
            // needed.
            if (self->MatchUpdate(match)) return;
            // Counted from the reply, not from the request: a timeout of 100 s gives an expiry 112
            // s from now. It is set before the poller starts, because the default value, the
            // clock's epoch, would read as expired.
            self->_ticketExpires = Engine::Time::UtcNow() +
                                   std::chrono::seconds(MatchmakingTimeout() + EXPIRY_MARGIN_SECONDS);
            self->_ticketPoller = Utilities::StartCoroutine(WaitForMatch(self));
            Engine::Debug::Log("Ticket will expire at " + UtcText(self->_ticketExpires));
        },
        [self](const BackendError& error) {
            self->_creating = false;
            self->OnLogAdded.Raise("<color=red>" + error.ErrorMessage + "</color>");
            if (self->_halt) return;
            self->GenericErrorHandler(error);
        });
}

Engine::Routine MatchmakingProcess::WaitForMatch(std::shared_ptr<MatchmakingProcess> self) {
    // Shared with the replies, which may come after this routine ended.
    auto stop = std::make_shared<bool>(false);
    auto waiting = std::make_shared<bool>(false);
    while (true) {
        co_await Engine::WaitForSeconds(REQUEST_INTERVAL);
        // The order matters: IsExpiredLocally raises OnTimeOut itself, so a search that has
        // stopped or halted must leave the loop before that call.
        if (*stop || self->_halt || self->IsExpiredLocally()) break;
        // Keeps one GetMatch in flight at a time. If the request sent at 6 s is answered at 20 s,
        // the wake-ups at 12 and 18 s only check for the end, and the next request goes out at 24
        // s.
        if (*waiting) continue;
        *waiting = true;
        std::weak_ptr<MatchmakingProcess> weak = self;
        BackendDirectAPI::GetMatch(
            MmQueueName,
            [weak, stop, waiting](const std::optional<MatchmakingMatch>& match) {
                *waiting = false;
                auto process = weak.lock();
                if (!process || process->_halt) return;
                *stop = process->MatchUpdate(match);
            },
            [weak, stop](const BackendError& error) {
                *stop = true;
                // A single failed poll ends the search. The stop flag is already set, so the
                // routine leaves at its next wake-up without also raising OnTimeOut.
                if (auto process = weak.lock()) process->GenericErrorHandler(error);
            });
    }
}

bool MatchmakingProcess::IsExpiredLocally() {
    if (!(_ticketExpires < Engine::Time::UtcNow())) return false;
    Engine::Debug::Log("Ticket expired locally");
    OnTimeOut.Raise();
    return true;
}

bool MatchmakingProcess::MatchUpdate(const std::optional<MatchmakingMatch>& match) {
    if (!match || _halt) return false;
    OnLogAdded.Raise("Match found");
    // Set before the events, so a second reply cannot load the scene twice and the poller ends at
    // its next wake-up.
    _halt = true;
    // Done before the scene load, as the preferred region is used from the runtime's next start.
    // An unknown region leaves the preference as it was, and loading goes on.
    ForceMappedRegion(match->ServerDetails.Region);
    LoadClientGameScene(match->SessionId, true);
    OnMembersGet.Raise(match->Members);
    OnLogAdded.Raise("Match received. Loading gameplay scene...");
    OnSceneStartedLoading.Raise();
    return true;
}

void MatchmakingProcess::GenericErrorHandler(const GameBackend::BackendError& error) {
    Engine::Debug::LogError(error.ErrorMessage);
    OnError.Raise();
}

void MatchmakingProcess::CancelTicketsOnBackend() {
    DTO::CancelAllMatchmakingTicketsForPlayerRequest request;
    request.QueueName = MmQueueName;
    // Unlike CancelAllTickets, this captures nothing and raises no event, so it does not keep the
    // process alive and listeners hear nothing of the result.
    BackendDirectAPI::CancelAllMatchmakingTicketsForPlayer(
        request, nullptr, [](const BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
}

void MatchmakingProcess::Cancel() {
    // Set first, so that a reply arriving from here on finds the search halted and a late match is
    // ignored by MatchUpdate.
    _halt = true;
    _pinger.reset();
    _ticketPoller = Utilities::KillCoroutine(_ticketPoller);
    // A creation still in flight is withdrawn when its reply comes.
    if (_ticketCreated) CancelTicketsOnBackend();
}

}  // namespace Marvane
