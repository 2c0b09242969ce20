#pragma once

#include <memory>
#include <string>
#include <vector>

#include "netsession/matchmaking/MatchmakingProcessBase.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace Net {
class RegionPinger;
}
namespace Model {
class User;
}
namespace GameBackend {
struct BackendError;
}

namespace Marvane {

// The player's handle on the hosted multiplayer service during one search: whose tickets they
// are (the service takes the player from the entity token) and what the search has learnt.
struct BackendMatchmakingPlayer {
    std::string entityId;
    std::string entityType = "title_player_account";
    std::string mmTicketId;
    std::string mmMatchId;
};

// The older matchmaking process: a ticket on the hosted multiplayer service, polled every 6 s;
// once the give-up time has passed without a match it asks the backend function
// RequestSingleplayerServer for a match server of the player's own, filled with bots. Made by
// Create; its routines run on the application root and keep it alive while they run.
class LegacyMatchmakingProcess : public MatchmakingProcessBase,
                                 public std::enable_shared_from_this<LegacyMatchmakingProcess> {
public:
    static constexpr const char MmQueueName[] = "PROD1_default";
    static constexpr float REQUEST_INTERVAL = 6.0f;
    // Seconds the service keeps a ticket past the local cancel instant.
    static constexpr int TICKET_CLEARANCE_TIME = 15;
    static constexpr int EXPIRY_MARGIN_SECONDS = 12;

    static std::shared_ptr<LegacyMatchmakingProcess> Create(::Model::User* user);
    explicit LegacyMatchmakingProcess(::Model::User* user);
    ~LegacyMatchmakingProcess() override;

    void Execute() override;
    // Stops the polling and withdraws the ticket; a creation still in flight is withdrawn when
    // its reply comes. Raises no event.
    void Cancel() override;

    static bool ForceMappedRegion(const std::string& hostedRegion);

    const BackendMatchmakingPlayer& Player() const { return _player; }
    const std::string& TicketId() const { return _ticketId; }
    Engine::WallTime TicketCancels() const { return _ticketCancels; }
    Engine::WallTime TicketExpires() const { return _ticketExpires; }
    bool Halted() const { return _halt; }

private:
    void CancelAllTickets(std::function<void()> callback);
    void CreateMatchmakingTicket(const std::vector<RegionLatency>& latencies);
    static Engine::Routine WaitForTicket(std::shared_ptr<LegacyMatchmakingProcess> self);
    bool TicketUpdate(const std::string& status, const std::string& matchId);
    void GetFinalMatch();
    bool BelievedToBeCancelled();
    bool IsExpiredLocally();
    void GenericErrorHandler(const GameBackend::BackendError& error);
    void WithdrawTicket(const std::string& ticketId);

    ::Model::User* _user = nullptr;
    std::unique_ptr<Net::RegionPinger> _pinger;
    Engine::RoutineHandle _ticketPoller;
    Engine::WallTime _ticketCancels{};
    Engine::WallTime _ticketExpires{};
    bool _halt = false;
    BackendMatchmakingPlayer _player;
    MatchmakingPlayerDataModel _playerDataObject;
    std::string _ticketId;
};

}  // namespace Marvane
