#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "match/MatchPlayerData.h"
#include "netschema/MatchPlayerState.h"
#include "platform/engine/Event.h"
#include "platform/net/EntityBehaviour.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Net {
class Connection;
class NetworkEntity;
}  // namespace Net

namespace Marvane {

class ClientProtocolToken;
class GameplayManager;
class KartManager;
class MatchPlayerCommand;
class PlayerStaticValuesInitialized;
class PlayersRegistry;

// The host's watch over the round trip of the connection that controls a player. Bad time is
// counted while the round trip is above PING_THRESHOLD or while no new round-trip sample has
// arrived since the previous evaluation (a link that stopped answering); any other evaluation
// clears it. Nothing is judged during the grace time after control was given.
class PingWatchdog {
public:
    // Seconds of round trip above which a frame counts as bad.
    static constexpr float PING_THRESHOLD = 0.5f;
    // Seconds of accumulated bad time that must be exceeded (strictly) for a drop.
    static constexpr float PING_THRESHOLD_TIMEOUT = 5.0f;
    // Seconds of game time without judgement once a connection controls the player.
    static constexpr float DISCONNECT_COOLDOWN = 10.0f;

    // One frame: the connection's smoothed round trip (seconds), the real time of its last sample
    // (negative before the first), the frame's scaled and unscaled delta. True when the player is
    // to be dropped for high ping.
    bool Evaluate(float roundTrip, double lastSampleTime, float scaledDelta, float unscaledDelta);
    // Back to the state of a fresh connection (grace time included).
    void Reset() { *this = PingWatchdog{}; }

    // Accumulated bad time, seconds.
    float PingTimeout() const { return _pingTimeout; }
    float DisconnectCooldown() const { return _disconnectCooldown; }

private:
    float _pingTimeout = 0.0f;
    // The sample time seen at the previous evaluation; none yet.
    double _previousSampleTime = -2.0;
    float _disconnectCooldown = DISCONNECT_COOLDOWN;
};

// The component on every match player entity. It gives the entity its player id on the host,
// fills the record (Data) of the participant that takes the place, binds it to the kart it drives,
// moves the counters between peers (flags and deaths from the controlling peer in its command;
// points and kills from the host in the state; every peer mirrors the state into its statistics),
// runs the host's ping watchdog and the client's poor-connection flag, and announces a departure.
class MatchPlayerBehaviour : public Net::EntityBehaviour<IMatchPlayerState> {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // A client's round trip at or above this (seconds) is a poor connection.
    static constexpr float POOR_PING_THRESHOLD = 0.2f;
    static constexpr float PING_THRESHOLD = PingWatchdog::PING_THRESHOLD;
    static constexpr float PING_THRESHOLD_TIMEOUT = PingWatchdog::PING_THRESHOLD_TIMEOUT;
    // The largest number of lives a controlling peer may claim.
    static constexpr int MAX_RESPAWNS = 3;

    MatchPlayerBehaviour();
    ~MatchPlayerBehaviour() override;

    // Raised with the player whenever any player's replicated defeated flag changes.
    static inline Engine::Event<MatchPlayerBehaviour&> OnPlayerDefeatedUpdated;
    // On a client, when this player's poor-connection flag flips.
    Engine::Event<bool> OnPoorConnectionChanged;
    // The new value, when this player's replicated defeated flag changes.
    Engine::Event<bool> OnIsDefeatedUpdated;

    MatchPlayerData& Data() { return *_data; }
    const MatchPlayerData& Data() const { return *_data; }
    // The record, shared so it outlives the entity for whoever keeps it (the registry's own record).
    const std::shared_ptr<MatchPlayerData>& SharedData() const { return _data; }

    // The entity was given to a participant; free places have it false.
    bool IsInitialized() const { return _isInitialized; }
    bool IsSpectator = false;
    bool IsBot = false;
    // The kart the participant drives now; none between karts.
    Kart* CurrentKart() const;
    // The connect token the host seated the player with; none elsewhere and for bots.
    const std::shared_ptr<ClientProtocolToken>& Token() const { return _token; }
    // A client's view of its link to the host is poor (round trip at or above 0.2 s).
    bool IsPoorConnection() const { return _isPoorConnection; }
    // Refreshed each frame: a remote connection controls the entity; the entity came from a remote peer.
    bool IsControlled() const { return _isControlled; }
    bool IsRemote() const { return _isRemote; }
    // Last measured round trip, seconds; -1 until measured.
    float Ping() const { return _ping; }
    const PingWatchdog& Watchdog() const { return _watchdog; }

    // This is the registry's own player.
    bool IsMyPlayer() const;

    // Host: seats a client (or, with no connection, the in-app host's own player) from its token.
    // With version enforcement on, a token of another build or environment drops the connection
    // with VersionMismatch and leaves the place free for a bot: false then, and nothing is filled.
    bool Initialize(const std::shared_ptr<ClientProtocolToken>& token, Net::Connection* connection);
    // Host: a seated client's ticket check was answered after the seat was given; the record
    // takes the verified id, ticket and continent.
    void AdoptVerifiedToken(const std::shared_ptr<ClientProtocolToken>& token);
    // A locally known participant: the own player (the user's name, no kart, 0 points) and bots.
    void Initialize(const std::string& name, Kart* kart, int victoryPoints);
    // Makes this place a bot driving the kart; on the owner it takes control and tells the peers.
    void InitializeAsBot(Kart* botKart);
    // The static values another peer sent for this player.
    void Initialize(const PlayerStaticValuesInitialized& values);
    // Binds the participant to a kart (none clears the kart and keeps the name).
    void Bind(Kart* kart);
    // A peer told us this player's kart entity (none for no kart).
    void ChangeKart(Net::NetworkEntity* kartEntity);
    // Sends PlayerStaticValuesInitialized to the other peers.
    void SendStaticValues();
    // Marks the participant as left and tells the other peers.
    void Leave();
    // Writes the state's TotalKills directly.
    void SetTotalKills(int kills);

    // ---- Runtime callbacks ----
    void Attached() override;
    void Detached() override;
    void SimulateOwner() override;
    void SimulateController() override;
    void ControlGained() override;
    void ExecuteCommand(NetObject* command, bool resetState) override;

    void Update() override;

private:
    // Kinds of command values a controlling client may not claim; each is logged once per player.
    enum Violation : std::uint8_t {
        ClaimedBot = 1,
        UndefeatedItself = 2,
        LoweredDeathCount = 4,
        LivesOutOfRange = 8,
        FewerDeathsThanSeen = 16,
        UndefeatedWithoutLives = 32,
    };

    void RegisterStateCallbacks();
    void OnVictoryPointsChanged();
    void OnIsDefeatedChanged();
    // The values of a remote controller's command that the host accepts into the state.
    void ApplyCommandToState(MatchPlayerCommand& command);
    void NoteViolation(Violation kind, const std::string& what);
    void WatchConnection();
    void ForceDisconnect(Net::Connection& connection);
    PlayersRegistry* Registry() const;
    std::string Describe() const;

    std::shared_ptr<MatchPlayerData> _data = std::make_shared<MatchPlayerData>();
    std::shared_ptr<ClientProtocolToken> _token;
    Engine::Ref<Kart> _kart;
    bool _isInitialized = false;
    // Seated by the host for itself (its own player), not for a connection.
    bool _seatedLocally = false;
    bool _isPoorConnection = false;
    bool _isControlled = false;
    bool _isRemote = false;
    float _ping = -1.0f;
    PingWatchdog _watchdog;
    // The controlling connection the watchdog judges (its number), and whether it dropped it.
    std::uint32_t _watchedConnection = 0;
    bool _watchdogFired = false;
    std::uint8_t _violationsLogged = 0;
    PlayersRegistry* _registry = nullptr;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
