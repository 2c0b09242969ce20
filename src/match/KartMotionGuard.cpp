/*
 * Checks the kart states clients send to the host and overwrites, inside the update itself, a
 * position or speed that the map or the kart's top speed rules out. AdmitSpawn stores the admitted
 * pose; the first state carrying a transform is compared with it in Check and opens a track. Later
 * transforms must pass Judge and then a distance budget that grows with time, and those that pass
 * go through Accept. The track Accept keeps up to date is what ObservedSpeed, LastGood and
 * PassedNear answer from, while refusals are counted per connection and reason.
 */
#include "match/KartMotionGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/OptionalService.h"
#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/UnstuckController.h"
#include "netschema/KartState.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/net/ClientStateUpdate.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"

namespace Marvane {

namespace {

// The fastest ground's speed factor (Kart::GetModifiedGroundSpeed caps it).
constexpr float FastestGround = 1.1f;
// How often a scene without a known ground is looked at again (seconds).
constexpr double MapRetrySeconds = 1.0;

// The phrases complete the sentence Refuse logs after "it claimed".
const char* RefusalName(KartMotionGuard::Refusal why) {
    switch (why) {
        case KartMotionGuard::Refusal::OutOfBounds: return "a position outside the map";
        case KartMotionGuard::Refusal::UnderGround: return "a position under the ground";
        case KartMotionGuard::Refusal::TooFar: return "a move farther than its top speed allows";
        case KartMotionGuard::Refusal::TooFast: return "a speed above its top speed";
    }
    return "?";
}

const TarnwellKartPhysics::Kart* KartOf(const Net::NetworkEntity& entity) {
    Engine::GameObject* object = entity.gameObject();
    return object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
}

// Only leaves whose name contains ROAD_NAME count; a node with children merely passes the search
// down. Points are raised by 1, and UnstuckExplains measures its landing reach from that raised
// height.
void CollectRoadPoints(const Engine::Transform* node, std::vector<Engine::Vector3>& out) {
    if (node->childCount() > 0) {
        for (const Engine::Transform* child : node->Children()) CollectRoadPoints(child, out);
        return;
    }
    if (node->gameObject()->name().find(UnstuckController::ROAD_NAME) != std::string::npos)
        out.push_back(node->position() + Engine::Vector3{0, 1, 0});
}

}  // namespace

double KartMotionGuard::Now() const { return _runtime.Now(); }

float KartMotionGuard::SpeedLimit(const TarnwellKartPhysics::Kart* kart) {
    if (kart == nullptr || kart->maxSpeed <= 0) return UnknownKartSpeed;
    return SpeedFactor * FastestGround * (kart->maxSpeed + std::max(0.0f, kart->boostSpeedAdd)) + KickAllowance;
}

// The map's ground is read once it is there: its bounds, a terrain's heights, and the road points
// an unstuck lands on.
void KartMotionGuard::ReadMap() {
    if (_map.read) return;
    const double now = Now();
    // A negative _mapReadAt means no attempt has been made yet, so the first call searches at
    // once. Later calls wait out the interval, because Judge comes here for each position and a
    // scene search is costly.
    if (_mapReadAt >= 0 && now - _mapReadAt < MapRetrySeconds) return;
    _mapReadAt = now;
    Map map;
    if (auto terrains = Engine::FindObjectsOfType<Engine::TerrainCollider>(); !terrains.empty()) {
        map.ground = terrains.front()->bounds();
        // May be null; Judge then uses the bottom of the bounds as the floor.
        map.terrain = terrains.front()->GetComponent<Engine::Terrain>();
        map.found = true;
    } else if (Engine::GameObject* ground = Engine::GameObject::Find("Ground")) {
        if (auto* mesh = ground->GetComponent<Engine::MeshCollider>()) {
            map.ground = mesh->bounds();
            map.found = true;
        }
    }
    // Nothing is stored without a ground, so _map.read stays false and a later call searches
    // again.
    if (!map.found) return;
    for (auto* surface : Engine::FindObjectsOfType<TarnwellKartPhysics::GroundSurface>())
        if (surface->GetProps()->type == TarnwellKartPhysics::GroundSurfaceType::DefaultRoad)
            for (const Engine::Transform* child : surface->transform()->Children()) CollectRoadPoints(child, map.roadPoints);
    map.read = true;
    _map = std::move(map);
}

// Returns the reason a position is impossible on this map, or nothing when it is acceptable. As
// long as no ground is known there is nothing to measure against, so no reason is given.
std::optional<KartMotionGuard::Refusal> KartMotionGuard::Judge(Engine::Vector3 position) {
    ReadMap();
    if (!_map.found) return std::nullopt;
    // Must precede the range tests: comparisons with NaN are false, so a NaN coordinate would slip
    // through all of them.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return Refusal::OutOfBounds;
    // The box has no lower height limit here; the floor test below covers that side.
    const Engine::Vector3 lo = _map.ground.Min(), hi = _map.ground.Max();
    if (position.x < lo.x - BoundsMargin || position.x > hi.x + BoundsMargin || position.z < lo.z - BoundsMargin ||
        position.z > hi.z + BoundsMargin || position.y > hi.y + CeilingHeight)
        return Refusal::OutOfBounds;
    float floor = lo.y;
    // The sampled height is added to the terrain's own height to get a world height. Over a hill
    // this floor lies above lo.y, so a kart inside the hill is refused although it is within the
    // bounds.
    if (const Engine::Terrain* terrain = _map.terrain.Get())
        floor = terrain->GetPosition().y + terrain->SampleHeight(position);
    if (position.y < floor - GroundTolerance) return Refusal::UnderGround;
    return std::nullopt;
}

// A refused position leaves no entry behind. An admitted one waits in _spawns until Check meets
// the kart's first state with a transform and erases it.
bool KartMotionGuard::AdmitSpawn(ConnectionId client, NetworkId kart, Engine::Vector3 position, bool replacement) {
    if (auto why = Judge(position)) {
        Refuse(client, *why, kart, position);
        return false;
    }
    _spawns[kart.Value] = position;
    if (replacement) _replacements.insert(kart.Value);
    return true;
}

// Replaces any track already under this id. It starts with a full burst budget, so the first moves
// are not refused merely because no time has passed.
void KartMotionGuard::StartTrack(NetworkId kart, Engine::Vector3 at, double now, float limit) {
    Track track;
    track.good = track.sampleFrom = track.stillAt = at;
    track.last = track.sampleAt = track.stillSince = now;
    track.budget = limit * BurstSeconds + BurstSlack;
    track.limit = limit;
    track.path.emplace_back(now, at);
    _tracks[kart.Value] = std::move(track);
}

// Makes a position the new fallback for later holds. The speed is an average over at least
// SpeedSampleSeconds: 12 units in 0.6 s give 20, which smooths out unevenly arriving updates.
void KartMotionGuard::Accept(Track& track, Engine::Vector3 position, double now) {
    track.good = position;
    track.held = false;
    if (now - track.sampleAt >= SpeedSampleSeconds) {
        track.speed = Engine::Vector3::Distance(position, track.sampleFrom) / static_cast<float>(now - track.sampleAt);
        track.sampleFrom = position;
        track.sampleAt = now;
    }
    // Distance is measured from where the standstill began, not from the previous position, so
    // slow creeping adds up and restarts the wait.
    if (Engine::Vector3::Distance(position, track.stillAt) > UnstuckStillReach) {
        track.stillAt = position;
        track.stillSince = now;
    }
    if (track.path.empty() || now - track.path.back().first >= SpeedSampleSeconds) {
        // The new sample has age 0, so the trimming loop below stops at it at the latest and never
        // empties the path.
        track.path.emplace_back(now, position);
        while (now - track.path.front().first > PathSeconds) track.path.pop_front();
    }
}

// The owner moves its kart onto a road point after standing still through the unstuck's wait.
bool KartMotionGuard::UnstuckExplains(const Track& track, Engine::Vector3 position, double now) const {
    // Without a gameplay service the wait falls back to 6 seconds.
    auto* gameplay = OptionalService<GameplayManager>();
    const float wait = static_cast<float>(gameplay != nullptr ? gameplay->Settings().unstuckDuration : 6);
    if (now - track.stillSince < wait - UnstuckWaitAllowance) return false;
    return std::any_of(_map.roadPoints.begin(), _map.roadPoints.end(), [&](const Engine::Vector3& point) {
        return Engine::Vector3::Distance(point, position) <= UnstuckLandingReach;
    });
}

// Corrects the update in place. `jumpExplained` waives the distance budget only: the claimed place
// must still pass Judge.
void KartMotionGuard::Check(Net::ClientStateUpdate& update, bool jumpExplained) {
    const NetworkId kart = update.Entity().NetworkId();
    const ConnectionId client = update.Sender().Id();
    const double now = Now();
    const float limit = SpeedLimit(KartOf(update.Entity()));
    // Refreshed on each update because the kart's speed stats can change; PassedNear reads this
    // stored limit later.
    if (auto known = _tracks.find(kart.Value); known != _tracks.end()) known->second.limit = limit;

    if (update.First()) {
        // No track starts here, so a later transform takes the branch for karts without one.
        if (!update.Carries(KartState::TransformProperty)) return;
        Engine::Vector3 claimed = update.PositionValue(KartState::TransformProperty);
        auto spawn = _spawns.find(kart.Value);
        if (spawn != _spawns.end()) {
            if (Engine::Vector3::Distance(claimed, spawn->second) > FirstStateReach) {
                Refuse(client, Refusal::TooFar, kart, claimed);
                claimed = spawn->second;
                update.SetPositionValue(KartState::TransformProperty, claimed);
            }
            _spawns.erase(spawn);
        } else if (auto why = Judge(claimed)) {
            // Without the creation's pose there is nothing better to hold it at than the ground's middle.
            Refuse(client, *why, kart, claimed);
            // Judge gives a reason only once a ground was found, so these bounds are filled in.
            claimed = _map.ground.center;
            update.SetPositionValue(KartState::TransformProperty, claimed);
        }
        StartTrack(kart, claimed, now, limit);
        return;
    }

    if (update.Carries(KartState::VelocityMagnitudeProperty)) {
        const float speed = update.FloatValue(KartState::VelocityMagnitudeProperty);
        // The sign is kept: with a limit of 60, a claim of -80 becomes -60. NaN and infinity
        // become 0, since clamping NaN would return NaN.
        if (!std::isfinite(speed) || std::fabs(speed) > limit) {
            Refuse(client, Refusal::TooFast, kart, {});
            update.SetFloatValue(KartState::VelocityMagnitudeProperty,
                                 std::isfinite(speed) ? std::clamp(speed, -limit, limit) : 0.0f);
        }
    }
    if (!update.Carries(KartState::TransformProperty)) return;
    const Engine::Vector3 claimed = update.PositionValue(KartState::TransformProperty);
    auto found = _tracks.find(kart.Value);
    if (found == _tracks.end()) {
        // A kart the host took no first state of (it came before this guard): its first place.
        if (auto why = Judge(claimed)) {
            Refuse(client, *why, kart, claimed);
            // The value the entity currently holds is written back. No track starts, so the next
            // claim is judged the same way.
            const auto& held = update.Current().Descriptor().Property(KartState::TransformProperty);
            update.SetPositionValue(KartState::TransformProperty,
                                    update.Current().Cells()[static_cast<std::size_t>(held.FirstCell)].Vector);
            return;
        }
        StartTrack(kart, claimed, now, limit);
        return;
    }
    Track& track = found->second;
    // Never negative, so a clock reading earlier than the last one cannot shrink the budget.
    const double elapsed = std::max(0.0, now - track.last);
    track.last = now;
    // At a limit of 40, a gap of 0.25 s adds 10 units; an accepted move of 8 then takes 8 away.
    track.budget += limit * static_cast<float>(elapsed);
    const float cap = limit * BurstSeconds + BurstSlack;
    // The cap keeps a waiting kart from saving up for one long leap. It is lifted while held,
    // because track.good stands still then and the real kart may be farther away than the cap; the
    // budget has to grow until it covers that gap.
    if (!track.held) track.budget = std::min(track.budget, cap);

    // The budget is not charged for a refused move, and track.good stays as the point the next
    // claim is measured from.
    auto hold = [&](Refusal why) {
        Refuse(client, why, kart, claimed);
        update.SetPositionValue(KartState::TransformProperty, track.good);
        track.held = true;
    };
    if (auto why = Judge(claimed)) return hold(*why);
    const float moved = Engine::Vector3::Distance(claimed, track.good);
    if (jumpExplained || (moved > track.budget && UnstuckExplains(track, claimed, now))) {
        // The jump itself is not charged; the kart goes on from its new place with a full budget.
        track.budget = cap;
        // A jump starts the speed sample afresh.
        track.sampleFrom = claimed;
        // With the sample restarted now, Accept finds no elapsed time and computes no speed;
        // otherwise the jump's distance would show up as a huge speed.
        track.sampleAt = now;
        track.speed = 0;
        Accept(track, claimed, now);
        return;
    }
    if (moved > track.budget) return hold(Refusal::TooFar);
    track.budget -= moved;
    Accept(track, claimed, now);
}

// Nothing means the kart has no track, while 0 means it stands or has had no fresh sample for too
// long.
std::optional<float> KartMotionGuard::ObservedSpeed(NetworkId kart) const {
    auto it = _tracks.find(kart.Value);
    if (it == _tracks.end()) return std::nullopt;
    // A kart that stopped sending stands where it was last seen.
    const double since = Now() - it->second.sampleAt;
    return since > 2 * SpeedSampleSeconds + 1.0 ? 0.0f : it->second.speed;
}

std::optional<Engine::Vector3> KartMotionGuard::LastGood(NetworkId kart) const {
    auto it = _tracks.find(kart.Value);
    if (it == _tracks.end()) return std::nullopt;
    return it->second.good;
}

// Tells whether the kart may have been within reach of the point since that time. Positions
// between two path samples are unknown, so the reach is widened by the distance coverable in one
// interval: a limit of 40 and 0.5 s would add 20.
bool KartMotionGuard::PassedNear(NetworkId kart, Engine::Vector3 point, float reach, double since) const {
    auto it = _tracks.find(kart.Value);
    if (it == _tracks.end()) return false;
    const Track& track = it->second;
    const float between = track.limit * static_cast<float>(SpeedSampleSeconds);
    if (Engine::Vector3::Distance(track.good, point) <= reach + between) return true;
    return std::any_of(track.path.begin(), track.path.end(), [&](const std::pair<double, Engine::Vector3>& sample) {
        // One interval earlier is included, since the kart may have passed the point after a
        // sample taken just before `since`.
        return sample.first >= since - SpeedSampleSeconds && Engine::Vector3::Distance(sample.second, point) <= reach + between;
    });
}

void KartMotionGuard::Refuse(ConnectionId client, Refusal why, NetworkId kart, Engine::Vector3 claimed) {
    // A missing entry starts at 0, so only the first refusal per connection and reason is logged;
    // a kart held on every update would otherwise flood the log.
    if (++_refusals[{client.Number, why}] == 1) {
        std::string where;
        if (why != Refusal::TooFast) {
            char text[96];
            std::snprintf(text, sizeof text, " (%.1f, %.1f, %.1f)", claimed.x, claimed.y, claimed.z);
            where = text;
        }
        Engine::Debug::LogWarning("Held the kart " + kart.ToString() + " of connection " + std::to_string(client.Number) +
                                  " at the host's value: it claimed " + RefusalName(why) + where +
                                  "; further ones are only counted");
    }
}

// Uses find rather than indexing, so asking adds no entry.
int KartMotionGuard::Refusals(ConnectionId client, Refusal why) const {
    auto it = _refusals.find({client.Number, why});
    return it == _refusals.end() ? 0 : it->second;
}

}  // namespace Marvane
