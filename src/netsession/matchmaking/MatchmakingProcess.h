#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netsession/matchmaking/MatchmakingProcessBase.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace Net {
class NetworkRuntime;
class RegionPinger;
}  // namespace Net

namespace Model {
class User;
}

namespace GameBackend {
struct BackendError;
}

namespace Marvane {

// The current matchmaking process: a ticket in the queue through the game's backend functions,
// then GetMatch every 6 s until a match comes, the local expiry passes or a call fails. It also
// owns the table from the hosting service's region names to the match runtime's regions, and the
// forcing of the runtime's region that the matched client and the match server do before their
// runtime starts.
//
// Made by Create (the routines and replies keep it alive while they run, so it outlives the wait
// screen); its routines run on the application root.
class MatchmakingProcess : public MatchmakingProcessBase, public std::enable_shared_from_this<MatchmakingProcess> {
public:
    static constexpr const char MmQueueName[] = "PROD1_default";
    // Seconds between two GetMatch polls (scaled time).
    static constexpr float REQUEST_INTERVAL = 6.0f;
    // Seconds the local expiry lies after the queue's own give-up time.
    static constexpr int EXPIRY_MARGIN_SECONDS = 12;

    struct RegionMapping {
        std::string_view HostedRegion;   // the hosting service's name, matched exactly
        std::string_view RuntimeRegion;  // the match runtime's region code
    };
    // The 23 hosted regions the game serves, in the runtime's eleven regions.
    static constexpr RegionMapping RegionsMap[] = {
        {"AustraliaEast", "AU"},      {"AustraliaSoutheast", "AU"}, {"BrazilSouth", "SA"},
        {"CentralIndia", "IN"},       {"CentralUs", "US"},          {"EastAsia", "ASIA"},
        {"EastUs", "US"},             {"EastUs2", "US"},            {"FranceCentral", "EU"},
        {"JapanEast", "JP"},          {"JapanWest", "JP"},          {"KoreaCentral", "KR"},
        {"NorthCentralUs", "US"},     {"NorthEurope", "EU"},        {"SouthAfricaNorth", "ZA"},
        {"SouthCentralUs", "USW"},    {"SoutheastAsia", "ASIA"},    {"UaeNorth", "TR"},
        {"UkSouth", "EU"},            {"WestCentralUs", "USW"},     {"WestEurope", "EU"},
        {"WestUs", "USW"},            {"WestUs2", "USW"},
    };

    // The runtime region of a hosted region name (exact, case-sensitive); empty when unknown.
    static std::string_view MappedRegion(std::string_view hostedRegion);
    // Sets the runtime's preferred region (used from its next start) to the mapped region of
    // `hostedRegion` and logs both; an unknown name changes nothing and returns false. The runtime
    // is the network service's, else the process's own.
    static bool ForceMappedRegion(const std::string& hostedRegion);
    static bool ForceMappedRegion(const std::string& hostedRegion, Net::NetworkRuntime& runtime);

    // A process for one search of `user` (the signed-in player).
    static std::shared_ptr<MatchmakingProcess> Create(::Model::User* user);
    explicit MatchmakingProcess(::Model::User* user);
    ~MatchmakingProcess() override;

    void Execute() override;
    // Stops the polling and withdraws the ticket when one was created; a creation still in
    // flight is withdrawn when its reply comes. Raises no event.
    void Cancel() override;

    // The ticket attributes of `user`: name, selected kart and skin, suit, a fresh roster of 18
    // bots and the latencies; `playerCount` as the path sends it (0 here, 1 on the legacy one).
    static MatchmakingPlayerDataModel BuildPlayerData(::Model::User* user, const std::vector<RegionLatency>& latencies,
                                                      int playerCount);
    // Refreshes all title data without waiting; a failure is only logged.
    static void RefreshTitleData();
    // The runtime's session list, logged four times 3 s apart (diagnostics only).
    static Engine::Routine WaitForSession();
    // The client game scene, its completion naming the session to join.
    static void LoadClientGameScene(const std::string& matchmakingId, bool logSessions);

    bool TicketCreated() const { return _ticketCreated; }
    bool Halted() const { return _halt; }
    Engine::WallTime TicketExpires() const { return _ticketExpires; }

private:
    void CancelAllTickets(std::function<void()> callback);
    void CreateMatchmakingTicket(const std::vector<RegionLatency>& latencies);
    static Engine::Routine WaitForMatch(std::shared_ptr<MatchmakingProcess> self);
    bool MatchUpdate(const std::optional<MatchmakingMatch>& match);
    bool IsExpiredLocally();
    void GenericErrorHandler(const GameBackend::BackendError& error);
    void CancelTicketsOnBackend();

    ::Model::User* _user = nullptr;
    std::unique_ptr<Net::RegionPinger> _pinger;
    bool _ticketCreated = false;
    bool _creating = false;
    Engine::RoutineHandle _ticketPoller;
    Engine::WallTime _ticketExpires{};
    bool _halt = false;
};

}  // namespace Marvane
