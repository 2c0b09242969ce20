#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkId.h"

namespace Net {
class ClientStateUpdate;
class NetworkEntity;
class NetworkRuntime;
}  // namespace Net

namespace Engine {
class Terrain;
}

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

// The host's bounds on where a client may say its own kart is and how fast it goes. The owner
// simulates its kart and every peer shows the position it writes, so the host holds each claim to
// what the vehicle can do: inside the map and above its ground, moving no farther than the kart's
// top speed (boosts, pads and pushes allowed for) could take it since the last position the host
// took, and showing no more speed than that. A claim outside them keeps the host's last good
// position (or speed), which is also what the other peers receive. A jump the rules cause (a
// fresh kart, a revive, a station's exit, an unstuck onto a road point after the unstuck wait)
// passes while its window is open, as long as it lands inside the map.
//
// Distance is held to a budget that fills at the speed limit and holds at most BurstSeconds of
// it, so jitter and a packet's late arrival pass while a stream of small jumps does not add up.
// While a kart is held the budget keeps filling without that cap: a real kart the host lost for
// a while is taken again once the limit could have carried it there.
class KartMotionGuard {
public:
    enum class Refusal : std::uint8_t { OutOfBounds, UnderGround, TooFar, TooFast };

    // Metres beyond the ground's edge that still count as the map (the walls stand there).
    static constexpr float BoundsMargin = 10.0f;
    // Metres a kart may sit below the ground's surface (its body's centre dips on a bump).
    static constexpr float GroundTolerance = 2.0f;
    // Metres above the ground's highest point that still count as the map (jumps and ramps).
    static constexpr float CeilingHeight = 80.0f;
    // The limit over the kart's top speed with a full boost on the fastest surface.
    static constexpr float SpeedFactor = 1.5f;
    // Metres per second of pushes, pad kicks and falls on top of that.
    static constexpr float KickAllowance = 10.0f;
    // Speed limit of a kart whose numbers the host does not know yet (m/s).
    static constexpr float UnknownKartSpeed = 80.0f;
    // The most distance the budget holds, in seconds at the limit, and metres on top of that.
    static constexpr float BurstSeconds = 1.0f;
    static constexpr float BurstSlack = 3.0f;
    // The first position may lie this far from the pose the kart was created at.
    static constexpr float FirstStateReach = 2.0f;
    // An unstuck lands within this many metres of a road point's place above the road.
    static constexpr float UnstuckLandingReach = 4.0f;
    // The host's copy stands still to within this many metres while the owner counts the wait.
    static constexpr float UnstuckStillReach = 2.5f;
    // Seconds of the wait the host may see less of than the owner (the owner's word comes late).
    static constexpr float UnstuckWaitAllowance = 1.0f;
    // Seconds over which the host measures a kart's speed from the positions it took.
    static constexpr double SpeedSampleSeconds = 0.25;
    // Seconds of a kart's way the host keeps, one position per speed sample.
    static constexpr double PathSeconds = 10.0;

    explicit KartMotionGuard(Net::NetworkRuntime& runtime) : _runtime(runtime) {}

    // Metres per second that kart may cover: its top speed with a boost on the fastest surface,
    // times SpeedFactor, plus KickAllowance.
    static float SpeedLimit(const TarnwellKartPhysics::Kart* kart);

    // None when a kart may be at that position: inside the map's bounds and above its ground.
    // A scene without a ground the guard knows limits nothing.
    std::optional<Refusal> Judge(Engine::Vector3 position);

    // A client's new kart is created at that pose: false (counted) when it lies outside the map.
    // A replacement (a revive's or a station's new kart) is put where the old one stood right
    // after it is made, so it may jump once its state comes, within its spawn window.
    bool AdmitSpawn(Marvane::ConnectionId client, NetworkId kart, Engine::Vector3 position, bool replacement);
    bool IsReplacement(NetworkId kart) const { return _replacements.count(kart.Value) > 0; }
    // The position and speed of a client's state update of its kart; `jumpExplained`: a window of
    // the rules lets it jump anywhere inside the map now.
    void Check(Net::ClientStateUpdate& update, bool jumpExplained);

    // The speed the host saw the kart cover lately (m/s), from the positions it took; none for a
    // kart it holds no positions of.
    std::optional<float> ObservedSpeed(NetworkId kart) const;
    // The host's last good position of a client's kart.
    std::optional<Engine::Vector3> LastGood(NetworkId kart) const;
    // Whether the kart came within `reach` metres of `point` since that time of the runtime's
    // clock, by the positions the host took (kept for PathSeconds); between two of them it may
    // have been a speed sample's way at its limit from either.
    bool PassedNear(NetworkId kart, Engine::Vector3 point, float reach, double since) const;

    int Refusals(Marvane::ConnectionId client, Refusal why) const;

private:
    struct Track {
        Engine::Vector3 good;
        double last = 0;
        float budget = 0;
        bool held = false;
        // The speed sample: the position and time it is measured from, and the last figure.
        Engine::Vector3 sampleFrom;
        double sampleAt = 0;
        float speed = 0;
        // Where and since when the kart has stood still (for the unstuck's wait).
        Engine::Vector3 stillAt;
        double stillSince = 0;
        // Good positions with their times, the oldest first.
        std::deque<std::pair<double, Engine::Vector3>> path;
        float limit = UnknownKartSpeed;
    };
    struct Map {
        bool read = false;
        bool found = false;
        Engine::Bounds ground;
        Engine::Ref<Engine::Terrain> terrain;
        std::vector<Engine::Vector3> roadPoints;
    };

    void ReadMap();
    // The kart's first position the host takes: its track starts there with a full budget.
    void StartTrack(NetworkId kart, Engine::Vector3 at, double now, float limit);
    void Accept(Track& track, Engine::Vector3 position, double now);
    bool UnstuckExplains(const Track& track, Engine::Vector3 position, double now) const;
    void Refuse(Marvane::ConnectionId client, Refusal why, NetworkId kart, Engine::Vector3 claimed);
    double Now() const;

    Net::NetworkRuntime& _runtime;
    Map _map;
    double _mapReadAt = -1;
    std::map<std::uint64_t, Track> _tracks;
    // The pose each admitted kart was created at, until its first state is judged.
    std::map<std::uint64_t, Engine::Vector3> _spawns;
    std::map<std::pair<std::uint32_t, Refusal>, int> _refusals;
    std::set<std::uint64_t> _replacements;
};

}  // namespace Marvane
