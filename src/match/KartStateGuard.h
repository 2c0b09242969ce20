#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "match/KartMotionGuard.h"
#include "netsession/PlayerLoadout.h"
#include "platform/net/NetworkId.h"

namespace Net {
class ClientStateUpdate;
class NetworkEntity;
class NetworkRuntime;
}  // namespace Net

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// The host's bounds on what a client may claim about its own kart. A client owns and simulates
// its kart, so every peer applies the health and status flags it writes; the host holds those
// claims to what the match can explain: health never rises, the kart never turns invincible and
// never freezes itself, and it holds no weapon or booster kind the match did not give it, unless
// an open window of that kart explains it (its spawn, a death, a station stay, a revive, a heal or
// a pickup of that kind). Inside a window the owner keeps its authority.
// It also keeps each client to one live kart, a second one only inside an open switch window.
//
// One guard per host runtime; a refused value keeps the last accepted one, which is also what
// the host relays to the other clients.
class KartStateGuard {
public:
    // Why a kart may change a judged value for a while.
    enum class WindowKind : std::uint8_t { Spawn, Death, Station, Revive, Heal, Pickup };
    // The values judged here.
    enum class Judged : std::uint8_t { Health, Invincible, CanMove, Weapon, Booster };
    // Why a client's new kart was refused.
    enum class KartRefusal : std::uint8_t { NoToken, OtherSeat, UnknownKart, UnknownSkin, SecondKart, NotOwned };
    // Why a client's new projectile was refused: its token names no kart of the sender.
    enum class ProjectileRefusal : std::uint8_t { NoToken, NotOwnKart };

    // A fresh kart stays frozen and invincible this long from its set-up.
    static constexpr float SpawnProtectionSeconds = 4.2f;
    // What the spawn window allows beyond that and the owner's round trip.
    static constexpr float SpawnWindowMargin = 0.5f;

    explicit KartStateGuard(Net::NetworkRuntime& runtime) : _runtime(runtime), _motion(runtime) {}

    // The guard of that host runtime, made on first use; Find gives none instead.
    static KartStateGuard& Of(Net::NetworkRuntime& runtime);
    static KartStateGuard* Find(const Net::NetworkRuntime* runtime);
    // Forgets the guard of that runtime (the session is over).
    static void Release(const Net::NetworkRuntime& runtime);

    // ---- Windows ----
    // From now on, for that many seconds, the kart may make the changes the kind explains; a
    // window already open of that kind is only ever lengthened.
    void OpenWindow(NetworkId kart, WindowKind kind, float seconds);
    bool WindowOpen(NetworkId kart, WindowKind kind) const;
    // For that many seconds the client may replace its kart with one new kart.
    void OpenSwitchWindow(ConnectionId client, float seconds);
    bool SwitchWindowOpen(ConnectionId client) const;
    // For that many seconds one rise of the kart's health, up to its maximum, is a station's
    // repair; a new visit arms it again, a longer time only lengthens it.
    void OpenStationRepair(NetworkId kart, float seconds, bool newVisit);
    // For that many seconds the client's karts may take these weapon or booster kinds: what a
    // station visit gives (the bought slot's item, the kinds a kart switch carries over).
    void AllowStationKinds(ConnectionId client, const std::set<int>& kinds, float seconds);
    // Whether a station visit of the client explains its kart taking that kind now.
    bool StationKindAllowed(ConnectionId client, int kind) const;

    // The host's own copy of a client's kart just gained what the kind explains through a use or
    // a buff every peer runs for itself (a replayed repair kit, a heal): the window stays open for
    // the owner's word of the same gain, its round trip and the margin. Nothing on a client, or
    // for a kart the host drives itself.
    static void OpenForHostCopy(const TarnwellKartPhysics::Kart* kart, WindowKind kind);
    // The host gave a client's kart a pickup of that kind: for the owner's round trip and the
    // margin, its weapon or booster may become that kind. Nothing for a kart the host drives.
    static void OpenPickupForHostCopy(const TarnwellKartPhysics::Kart* kart, int powerupType);
    void OpenPickupWindow(NetworkId kart, int powerupType, float seconds);
    bool PickupWindowOpen(NetworkId kart, int powerupType) const;

    // ---- What each player owns ----
    // What the backend's inventory says the client's player owns, read at its verified connect;
    // its later karts are held to it.
    void SetLoadout(ConnectionId client, PlayerLoadout loadout) { _loadouts[client.Number] = std::move(loadout); }
    // None for a client whose inventory the host never read.
    const PlayerLoadout* Loadout(ConnectionId client) const;

    // ---- The host's hooks ----
    // A client's new kart that passed the token checks: whether it may have it (none live, or
    // an open switch window, which it uses up). Counts a refusal.
    bool AdmitKart(ConnectionId client, NetworkId kart);
    // Counts and logs (once per connection and reason) a refused new kart.
    void RefuseKart(ConnectionId client, KartRefusal why, const std::string& detail);
    // Counts the refusal; the first of each kind per connection is logged.
    void RefuseProjectile(ConnectionId client, ProjectileRefusal why, const std::string& detail);
    // The host's copy of a client's kart attached: the values it came with are the first
    // accepted ones, and its spawn window opens.
    void KartAttached(Net::NetworkEntity& entity);
    // A client's state update of its kart, before the host applies and relays it.
    void Check(Net::ClientStateUpdate& update);

    // The host's copy of the kart reached 0 health now, by its own damage pipeline or by its
    // owner's word (Check, `ownersWord`). The wreck's and, in the lives mode with a life left,
    // the respawn's windows open once per life, whichever comes first; the death counts for the
    // client once per life, by its owner's word only (the owner decides its kart's health). The
    // kart's life starts again when its owner's word shows it alive after its death.
    void KartDied(NetworkId kart, bool ownersWord = false);
    // The deaths of the client's karts the host has seen in this match.
    int DeathsSeen(ConnectionId client) const;
    // Those of them seen longer ago than the owner's round trip and the margin: the floor of the
    // count the client may claim. An honest client's own count reaches the host inside that time
    // even when the host saw the death first.
    int DeathsSettled(ConnectionId client) const;
    // The client's kart died with a life left and its respawn stay has not been left yet: its
    // station leave is the end of that stay (the revive puts it in a station the host never saw
    // it drive into). True once per such death.
    bool TakeRespawnStay(ConnectionId client);
    // After a death of a client's kart with a life left: until the revive is over (the recap,
    // the revive's invincibility and the station stay, the owner's round trip and the margin)
    // the wreck may stay invincible and frozen, and the client may take one replacement kart.
    void OpenRespawnWindows(NetworkId kart, float seconds);
    // Seconds from a death to the end of its revive: the recap, the revive's invincibility and
    // the station stay.
    static float RespawnSeconds();
    // The client's kart reached 0 health on the host no longer than `seconds` ago.
    bool KartDiedWithin(ConnectionId client, double seconds) const;

    // The host took the kart's word that it holds that weapon kind now or no longer than
    // `seconds` ago.
    bool HeldWeaponWithin(NetworkId kart, int kind, double seconds) const;

    // Where the client karts may be and how fast they go.
    KartMotionGuard& Motion() { return _motion; }
    const KartMotionGuard& Motion() const { return _motion; }

    int Refusals(ConnectionId client, Judged what) const;
    int Refusals(ConnectionId client, KartRefusal why) const;
    int Refusals(ConnectionId client, ProjectileRefusal why) const;

private:
    // The guard of the host copy of a client's kart and how long a window it opens for it stays
    // open (the owner's round trip and the margin); none for an own kart or without a guard.
    static KartStateGuard* GuardOfHostCopy(const TarnwellKartPhysics::Kart* kart, float& window);
    struct Accepted {
        int health = 0;
        bool invincible = false;
        bool canMove = true;
        int weapon = -1;
        int booster = -1;
    };
    struct StationRepair {
        double closes = 0;
        bool used = false;
    };
    struct StationKinds {
        double closes = 0;
        std::set<int> kinds;
    };
    struct ClientKart {
        NetworkId kart;
        bool attached = false;
    };

    bool Explains(NetworkId kart, Judged what) const;
    // The values a kart came with: at most its kart's full health, at the pose it was created at.
    void CheckFirst(Net::ClientStateUpdate& update);
    static bool SlotHolds(Judged what, int kind);
    static bool HeldKitExplains(const Net::NetworkEntity& entity, int accepted, int claimed);
    void Refuse(ConnectionId client, Judged what, NetworkId kart);
    // The station's one repair rise of the kart to at most its maximum on the host.
    bool StationRepairExplains(const Net::NetworkEntity& entity, int claimed);
    // A weapon or booster kind the owner claims passes spent (-1), unchanged, or explained by a
    // station visit, a pickup of that kind, a fresh kart or a revive; any other is refused and
    // counted, and the host keeps (and relays) its own value.
    void CheckKind(Net::ClientStateUpdate& update, int property, Judged what, int& accepted);
    double Now() const;

    Net::NetworkRuntime& _runtime;
    KartMotionGuard _motion;
    std::map<std::uint64_t, Accepted> _accepted;
    // Per kart and window kind, when the window closes.
    std::map<std::pair<std::uint64_t, WindowKind>, double> _windows;
    std::map<std::uint32_t, double> _switchWindows;
    std::map<std::uint64_t, StationRepair> _stationRepairs;
    std::map<std::uint32_t, StationKinds> _stationKinds;
    // Per kart and pickup kind, when the window closes.
    std::map<std::pair<std::uint64_t, int>, double> _pickupWindows;
    // Per kart, when its health last reached 0 on the host.
    std::map<std::uint64_t, double> _deaths;
    // Per client, when each of its counted deaths was seen.
    std::map<std::uint32_t, std::vector<double>> _deathsSeen;
    // Karts whose current life has ended on the host, and those of them whose owner said so.
    std::set<std::uint64_t> _deadKarts;
    std::set<std::uint64_t> _countedLives;
    // Karts dead with a life left; their client may take one new kart without a switch window.
    std::set<std::uint64_t> _respawning;
    // Clients owed a respawn stay's leave.
    std::set<std::uint32_t> _respawnStays;
    std::map<std::uint32_t, ClientKart> _liveKarts;
    std::map<std::uint32_t, PlayerLoadout> _loadouts;
    // Per kart and weapon kind, when the host last took the kart holding it.
    std::map<std::pair<std::uint64_t, int>, double> _weaponsHeld;
    std::map<std::pair<std::uint32_t, Judged>, int> _valueRefusals;
    std::map<std::pair<std::uint32_t, KartRefusal>, int> _kartRefusals;
    std::map<std::pair<std::uint32_t, ProjectileRefusal>, int> _projectileRefusals;
};

}  // namespace Marvane
