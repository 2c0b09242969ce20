/*
 * Runs a search as a chain of asynchronous steps: ping the regions, cancel the player's older
 * tickets, create a new one, then poll it. Replies to the poll steer the loop through two shared
 * flags, while _ticketCancels and _ticketExpires decide when it turns to asking for a
 * single-player server and when it gives up. Setting _halt keeps a cancelled search from going on
 * to load a match. Results leave as events: members and scene loading on success, a time-out or an
 * error otherwise.
 */
#include "netsession/matchmaking/LegacyMatchmakingProcess.h"

#include <chrono>
#include <ctime>

#include "app/AppModel.h"
#include "app/DebugSettings.h"
#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/model/User.h"
#include "netsession/matchmaking/MatchmakingProcess.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendMultiplayer.h"
#include "platform/gamebackend/PlayerSession.h"
#include "platform/net/RegionPinger.h"

namespace Marvane {

namespace {

// The running app's setting wins; with no app model, or no settings on it, a default-built
// DebugSettings supplies the value.
int MatchmakingTimeout() {
    Model::AppModel* app = Model::AppModel::InstanceIfAny();
    DebugSettings* settings = app ? app->DebugSettings() : nullptr;
    return settings ? settings->MatchmakingTimeout : DebugSettings().MatchmakingTimeout;
}

// Fractions of a second are dropped, so 12:00:03.9 prints as 12:00:03. The format gives 19
// characters for a four-digit year, which fits the buffer with its terminator.
std::string UtcText(Engine::WallTime time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(time));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Keeps the service's order of players and passes on their data objects; the second attribute
// field is left unset.
std::vector<MatchmakingMember> MembersOf(const GameBackend::GetMatchResult& match) {
    std::vector<MatchmakingMember> members;
    for (const GameBackend::MatchmakingPlayer& player : match.Members) {
        MatchmakingMember member;
        member.Entity = player.Entity;
        member.Attributes = DTO::MatchmakingPlayerAttributes{player.Attributes.DataObject, std::nullopt};
        members.push_back(std::move(member));
    }
    return members;
}

}  // namespace

// The process has to be owned by a shared_ptr: its requests call shared_from_this, which throws on
// an object without such an owner.
std::shared_ptr<LegacyMatchmakingProcess> LegacyMatchmakingProcess::Create(::Model::User* user) {
    return std::make_shared<LegacyMatchmakingProcess>(user);
}

LegacyMatchmakingProcess::LegacyMatchmakingProcess(::Model::User* user) : _user(user) {}

LegacyMatchmakingProcess::~LegacyMatchmakingProcess() = default;

bool LegacyMatchmakingProcess::ForceMappedRegion(const std::string& hostedRegion) {
    return MatchmakingProcess::ForceMappedRegion(hostedRegion);
}

void LegacyMatchmakingProcess::Execute() {
    // Cleared first, since the steps below return at once while it is set.
    _halt = false;
    MatchmakingProcess::RefreshTitleData();
    OnLogAdded.Raise("Matchmaking process started...");
    // A fresh record drops the ticket and match ids of an earlier search and restores the default
    // entity type.
    _player = BackendMatchmakingPlayer{};
    _player.entityId = _user && _user->AuthenticationContext ? _user->AuthenticationContext->PlayerId
                                                             : GameBackend::PlayerSession::PlayerId();
    _pinger = std::make_unique<Net::RegionPinger>();
    // The process owns the pinger, so a strong pointer kept in the pinger's callback could hold
    // both alive in a cycle. The latencies are copied for the inner callback because it runs
    // later, when the cancel request is answered.
    std::weak_ptr<LegacyMatchmakingProcess> weak = weak_from_this();
    _pinger->Ping([weak](const std::vector<RegionLatency>& latencies) {
        auto self = weak.lock();
        if (!self) return;
        self->CancelAllTickets([weak, latencies] {
            if (auto again = weak.lock()) again->CreateMatchmakingTicket(latencies);
        });
    });
}

// The callback runs just on success; a failed request raises the error event and the chain ends
// there, with no new ticket made.
void LegacyMatchmakingProcess::CancelAllTickets(std::function<void()> callback) {
    if (_halt) return;
    OnLogAdded.Raise("Requesting to Cancel all older tickets...");
    GameBackend::CancelAllMatchmakingTicketsForPlayerRequest request;
    request.Entity.Id = _player.entityId;
    request.Entity.Type = _player.entityType;
    request.QueueName = MmQueueName;
    // Both replies hold this pointer, so the process outlives the request even if its owner lets
    // go.
    auto self = shared_from_this();
    GameBackend::MultiplayerService::CancelAllMatchmakingTicketsForPlayer(
        request,
        [self, callback](const GameBackend::MatchmakingEmptyResult&) {
            self->OnLogAdded.Raise("Cancelled all older tickets...");
            if (callback) callback();
        },
        [self](const GameBackend::BackendError& error) {
            self->OnLogAdded.Raise("<color=red>" + error.ErrorMessage + "</color>");
            self->GenericErrorHandler(error);
        });
}

void LegacyMatchmakingProcess::CreateMatchmakingTicket(const std::vector<RegionLatency>& latencies) {
    if (_halt) return;
    // Kept in a field because the single-player reply reuses it to describe the player as a
    // member.
    _playerDataObject = MatchmakingProcess::BuildPlayerData(_user, latencies, 1);
    GameBackend::CreateMatchmakingTicketRequest request;
    request.QueueName = MmQueueName;
    request.GiveUpAfterSeconds = MatchmakingTimeout() + TICKET_CLEARANCE_TIME;
    request.Creator.Entity.Id = _player.entityId;
    request.Creator.Entity.Type = _player.entityType;
    request.Creator.Attributes.DataObject = _playerDataObject.ToJson();
    auto self = shared_from_this();
    GameBackend::MultiplayerService::CreateMatchmakingTicket(
        request,
        [self](const GameBackend::CreateMatchmakingTicketResult& result) {
            self->OnLogAdded.Raise("Created matchmaking ticket...");
            self->_player.mmTicketId = result.TicketId;
            // This copy is what Cancel tests and withdraws, while the one in _player feeds the
            // poll request.
            self->_ticketId = result.TicketId;
            if (self->_halt) {
                // Cancelled while the ticket was being made: without this it would wait in the
                // queue as a no-show until its give-up time.
                self->WithdrawTicket(result.TicketId);
                return;
            }
            // Both instants count from this reply. With a timeout of 60, the loop turns to the
            // single-player request after 60 s and gives up after 72 s, against the 75 s the
            // service was asked to keep the ticket.
            self->_ticketCancels = Engine::Time::UtcNow() + std::chrono::seconds(MatchmakingTimeout());
            self->_ticketExpires = self->_ticketCancels + std::chrono::seconds(EXPIRY_MARGIN_SECONDS);
            self->_ticketPoller = Utilities::StartCoroutine(WaitForTicket(self));
            Engine::Debug::Log("Ticket will cancel at " + UtcText(self->_ticketCancels) + " and expire at " +
                               UtcText(self->_ticketExpires));
        },
        [self](const GameBackend::BackendError& error) {
            self->OnLogAdded.Raise("<color=red>" + error.ErrorMessage + "</color>");
            // After a cancel the failure is logged but raises no error event.
            if (self->_halt) return;
            self->GenericErrorHandler(error);
        });
}

// Takes the pointer by value so that the coroutine's frame owns a share; a reference could dangle
// after the first suspension. Each round waits first, then tests for an end, then sends at most
// one request.
Engine::Routine LegacyMatchmakingProcess::WaitForTicket(std::shared_ptr<LegacyMatchmakingProcess> self) {
    GameBackend::GetMatchmakingTicketRequest request;
    request.TicketId = self->_player.mmTicketId;
    request.QueueName = MmQueueName;
    // Shared with the replies, which may come after this routine ended.
    auto stop = std::make_shared<bool>(false);
    auto waiting = std::make_shared<bool>(false);
    std::weak_ptr<LegacyMatchmakingProcess> weak = self;
    while (true) {
        co_await Engine::WaitForSeconds(REQUEST_INTERVAL);
        // The order matters: IsExpiredLocally raises the time-out event, so it is asked last and a
        // search already finished or cancelled does not report a time-out as well.
        if (*stop || self->_halt || self->IsExpiredLocally()) break;
        // One request at a time: if one sent at 6 s is answered at 14 s, the tick at 12 s passes
        // and the one at 18 s asks again.
        if (*waiting) continue;
        *waiting = true;
        // From here on ticks ask for a server instead of the ticket's status; the 12 s margin
        // leaves room for about two of them.
        if (self->BelievedToBeCancelled()) {
            Engine::Debug::Log("-- Trying to request a single-player server...");
            self->_isSinglePlayer = true;
            BackendDirectAPI::RequestSingleplayerServer(
                self->_player.mmTicketId,
                [weak, stop, waiting](const DTO::SingleplayerServerResponse& reply) {
                    auto process = weak.lock();
                    if (!process) return;
                    // An absent part arrives as empty fields. When both are absent neither branch
                    // below runs, so the loop asks again at its next tick until the ticket
                    // expires.
                    const bool hasTicket = !reply.Ticket.TicketId.empty() || !reply.Ticket.Status.empty();
                    const bool hasServer = !reply.Server.SessionId.empty();
                    Engine::Debug::Log(std::string("Ticket received: ") + (hasTicket ? "True" : "False") +
                                       ", server received: " + (hasServer ? "True" : "False"));
                    *waiting = false;
                    if (process->_halt) {
                        *stop = true;
                        return;
                    }
                    if (hasServer) {
                        ForceMappedRegion(reply.Server.Region);
                        MatchmakingProcess::LoadClientGameScene(reply.Server.SessionId, true);
                        // There is no match to fetch members from on this path, so the list is the
                        // player's own entry, built from the data sent with the ticket.
                        MatchmakingMember own;
                        own.Entity.Id = process->_player.entityId;
                        own.Entity.Type = process->_player.entityType;
                        own.Attributes = DTO::MatchmakingPlayerAttributes{process->_playerDataObject.ToJson(), std::nullopt};
                        process->OnMembersGet.Raise(std::vector<MatchmakingMember>{own});
                        process->OnLogAdded.Raise("Singleplayer server allocated. Loading gameplay scene...");
                        process->OnSceneStartedLoading.Raise();
                        *stop = true;
                    } else if (hasTicket) {
                        // A ticket without a server goes through the same status handling as an
                        // ordinary poll, so a match found meanwhile is still taken.
                        process->_isSinglePlayer = false;
                        *stop = process->TicketUpdate(reply.Ticket.Status, reply.Ticket.MatchId);
                    }
                },
                [weak, stop](const BackendError& error) {
                    // The waiting flag can stay set here, because the loop tests stop before it.
                    Engine::Debug::Log("- Single-Player server request failed:(");
                    *stop = true;
                    if (auto process = weak.lock()) process->GenericErrorHandler(error);
                });
        } else {
            GameBackend::MultiplayerService::GetMatchmakingTicket(
                request,
                [weak, stop, waiting](const GameBackend::GetMatchmakingTicketResult& ticket) {
                    *waiting = false;
                    auto process = weak.lock();
                    if (!process || process->_halt) return;
                    *stop = process->TicketUpdate(ticket.Status, ticket.MatchId.value_or(std::string()));
                },
                [weak, stop](const GameBackend::BackendError& error) {
                    *stop = true;
                    if (auto process = weak.lock()) process->GenericErrorHandler(error);
                });
        }
    }
}

// Returns true when polling is to end. "Matched" goes on to fetch the match and "Canceled" raises
// the time-out event; another status, even an empty one, returns false and the polling continues.
bool LegacyMatchmakingProcess::TicketUpdate(const std::string& status, const std::string& matchId) {
    OnLogAdded.Raise("Ticket status updated. Status: " + status);
    if (status == "Matched") {
        _player.mmMatchId = matchId;
        GetFinalMatch();
        return true;
    }
    if (status == "Canceled") {
        OnTimeOut.Raise();
        return true;
    }
    return false;
}

void LegacyMatchmakingProcess::GetFinalMatch() {
    OnLogAdded.Raise("Getting the match request...");
    GameBackend::GetMatchRequest request;
    request.QueueName = MmQueueName;
    request.MatchId = _player.mmMatchId;
    // MembersOf reads these attributes from the reply.
    request.ReturnMemberAttributes = true;
    auto self = shared_from_this();
    GameBackend::MultiplayerService::GetMatch(
        request,
        [self](const GameBackend::GetMatchResult& match) {
            if (self->_halt) return;
            // Marks the search as finished, so a further reply is dropped by the test above.
            // Halted() therefore reports true after a match as well as after Cancel.
            self->_halt = true;
            // Server details are optional; without them an empty region is passed on.
            ForceMappedRegion(match.ServerDetails ? match.ServerDetails->Region : std::string());
            MatchmakingProcess::LoadClientGameScene(match.MatchId, false);
            self->OnMembersGet.Raise(MembersOf(match));
            self->OnLogAdded.Raise("Match received. Loading gameplay scene...");
            self->OnSceneStartedLoading.Raise();
        },
        [self](const GameBackend::BackendError& error) { self->GenericErrorHandler(error); });
}

// Judged by the local clock alone, without asking the service. The comparison is strict, so the
// exact instant still counts as live.
bool LegacyMatchmakingProcess::BelievedToBeCancelled() {
    if (!(_ticketCancels < Engine::Time::UtcNow())) return false;
    Engine::Debug::Log("Ticket cancelled locally");
    return true;
}

// More than a query: it raises the time-out event on each call that finds the ticket expired, so
// the caller has to stop after a true result.
bool LegacyMatchmakingProcess::IsExpiredLocally() {
    if (!(_ticketExpires < Engine::Time::UtcNow())) return false;
    Engine::Debug::Log("Ticket expired locally");
    OnTimeOut.Raise();
    return true;
}

// The message goes to the log alone; listeners learn just that the search failed.
void LegacyMatchmakingProcess::GenericErrorHandler(const GameBackend::BackendError& error) {
    Engine::Debug::LogError(error.ErrorMessage);
    OnError.Raise();
}

// The replies capture nothing of the process, so it may be destroyed before the answer. A failure
// is logged and raises no event.
void LegacyMatchmakingProcess::WithdrawTicket(const std::string& ticketId) {
    GameBackend::CancelMatchmakingTicketRequest request;
    request.TicketId = ticketId;
    request.QueueName = MmQueueName;
    GameBackend::MultiplayerService::CancelMatchmakingTicket(
        request, nullptr, [](const GameBackend::BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
}

// Sets the flag before the teardown, so a reply still to come finds the search halted. The id is
// empty until a ticket has been created, and then there is nothing to withdraw yet.
void LegacyMatchmakingProcess::Cancel() {
    _halt = true;
    _pinger.reset();
    _ticketPoller = Utilities::KillCoroutine(_ticketPoller);
    // A creation still in flight is withdrawn when its reply comes.
    if (!_ticketId.empty()) WithdrawTicket(_ticketId);
}

}  // namespace Marvane
