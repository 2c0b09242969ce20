/*
 * Keeps one kart's running match figures and adds up those of several karts into a summary. Init
 * ties the record to a kart by subscribing to its kill, death and destruction events, and Leave
 * undoes those ties. Distances come from fixed-step calls that compare the kart's position with
 * the one stored by the step before, so both tracking methods end by storing the new position. A
 * kill takes two routes: the killer's own event makes the host update the player's counters and
 * send the kill out, while RegisterKill books streak, points and last death. Damage, destroyed
 * objects and kills also reach the lifetime figures when the kart is the local player's.
 */
#include "match/KartStatistics.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/OptionalService.h"
#include "app/DataManager.h"
#include "backend/model/UserStatisticsController.h"
#include "combat/LootboxGiver.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/GroundSurface.h"
#include "karts/Kart.h"
#include "karts/KartWheel.h"
#include "match/GameplayManager.h"
#include "match/KartStateGuard.h"
#include "matchui/BattleNotificationManager.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/PerksManager.h"
#include "netschema/KillEvent.h"
#include "netsession/NetworkGameplayManager.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/INetworkRuntime.h"

namespace Marvane {

namespace {

// Halves go to the even neighbour, as the game's other rounded figures do.
int RoundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

::Model::UserStatisticsController* LifetimeFigures(const TarnwellKartPhysics::Kart* owner) {
    // Null for a kart that is not the local player's and when no data manager exists; callers then
    // change the match figures only.
    if (owner == nullptr || !owner->IsMyVehicle) return nullptr;
    auto* data = OptionalService<DataManager>();
    return data != nullptr ? data->UserStatistics() : nullptr;
}

// An empty result means no surface under the kart, which IsRoad treats as not road, so such a step
// lands in the offroad figure.
std::optional<TarnwellKartPhysics::GroundSurfaceType> TypeOf(const TarnwellKartPhysics::GroundSurface* surface) {
    if (surface == nullptr) return std::nullopt;
    return surface->GetProps()->type;
}

bool IsRoad(const std::optional<TarnwellKartPhysics::GroundSurfaceType>& type) {
    return type && *type == TarnwellKartPhysics::GroundSurfaceType::DefaultRoad;
}

// Two decimals; snprintf cuts a longer text to the buffer, terminator included.
std::string Format(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Format(Engine::Vector3 v) { return "(" + Format(v.x) + ", " + Format(v.y) + ", " + Format(v.z) + ")"; }

}  // namespace

// The lambdas capture this record's address, so it has to stay in place and alive for as long as
// it is subscribed to the kart.
void KartStatistics::Init(Kart* owner) {
    // Must come before the reset: the assignment clears _owner, and without that pointer the old
    // kart's subscriptions could no longer be found and removed.
    Leave();
    *this = KartStatistics();
    _owner = owner;
    if (owner == nullptr) return;
    // Starting from the kart's present position keeps the first step from measuring a distance
    // from the world origin.
    _previousPosition = OwnerPosition();
    owner->OnKill.Subscribe([this](const KartKillEventsParam& kill) { OnOwnKill(kill); }, this);
    owner->OnDestroyed.Subscribe([this](Kart*) { Leave(); }, this);
    if (owner->Health) owner->Health->OnDie.Subscribe([this](Kart*, Kart*) { OnOwnDeath(); }, this);
}

// The copy must not keep _owner, since it may outlive the kart. The subscriptions stay with the
// original, whose address their lambdas hold.
KartStatistics KartStatistics::Figures() const {
    KartStatistics figures(*this);
    figures._owner = nullptr;
    figures.OnKillRegistered.Clear();
    return figures;
}

// Subscriptions are made with this record as their owner, so a kart whose health was replaced in
// the meantime loses nothing of anyone else's.
void KartStatistics::Leave() {
    if (_owner == nullptr) return;
    _owner->OnKill.UnsubscribeOwner(this);
    _owner->OnDestroyed.UnsubscribeOwner(this);
    if (_owner->Health) _owner->Health->OnDie.UnsubscribeOwner(this);
    _owner = nullptr;
}

// The runtime of the kart's own network behaviour goes first, the current one is the fallback.
// With no runtime at all this peer counts as the host, so an offline match still books its points.
bool KartStatistics::IsHost() const {
    auto* behaviour = _owner != nullptr ? _owner->GetComponent<NetworkKartBehaviour>() : nullptr;
    INetworkRuntime* runtime = behaviour != nullptr && behaviour->Runtime() != nullptr ? behaviour->Runtime()
                                                                                       : CurrentNetworkRuntime();
    return runtime == nullptr || runtime->IsServer();
}

// Without a kart or transform the position is the zero vector.
Engine::Vector3 KartStatistics::OwnerPosition() const {
    if (_owner == nullptr || _owner->transform() == nullptr) return {};
    return _owner->transform()->position();
}

// The limit itself still counts: a step of 100 m is taken, one of 100.5 m is dropped whole and
// logged under the player's name, or the kart's name if it has no player data.
bool KartStatistics::Countable(float distance) const {
    if (distance <= MAX_AVAILABLE_DISTANCE) return true;
    const std::string name = _owner != nullptr && _owner->PlayerData != nullptr ? _owner->PlayerData->Name
                             : _owner != nullptr                              ? _owner->KartName()
                                                                              : std::string();
    Engine::Debug::LogWarning("User " + name + " moved too fast or teleported, so the distance " + Format(distance) +
                              " was not tracked.");
    return false;
}

// One step can enter two figures: 3 m on the road with the cast wheel off the ground adds 3 to the
// highway metres and 3 to the flown metres. The figures therefore need not add up to the path
// travelled.
void KartStatistics::CountOnSurface(SurfaceType surface, float distance) {
    if (distance <= 0 || !Countable(distance)) return;
    if (IsRoad(surface))
        MetersDrivenHighway += distance;
    else
        MetersDrivenOffroad += distance;
    if (_owner != nullptr && !_owner->IsCastWheelGrounded()) MetersFlyed += distance;
}

void KartStatistics::CountFlown(float distance) {
    if (!Countable(distance)) return;
    MetersFlyed += distance;
}

void KartStatistics::TrackDrivenDistance() {
    if (_owner == nullptr) return;
    const Engine::Vector3 position = OwnerPosition();
    if (_owner->wheels.size() > 2) {
        const TarnwellKartPhysics::KartWheel* first = _owner->wheels.front();
        const SurfaceType current = TypeOf(first != nullptr ? first->CurrentSurface() : nullptr);
        // The straight line between two fixed steps, not the path along the ground.
        const float distance = Engine::Vector3::Distance(position, _previousPosition);
        if (_owner->grounded || _owner->airGrounded) {
            SurfaceType counted = current;
            if (IsRoad(_previousSurface) && !IsRoad(current) && _surfaceTimer < SURFACE_THRESHOLD) {
                counted = _previousSurface;
            } else if (current != _previousSurface) {
                _surfaceTimer = 0;
            }
            CountOnSurface(counted, distance);
            // A teleport is no drift either.
            if (_owner->drifting && distance > 0 && distance <= MAX_AVAILABLE_DISTANCE) MetersDrifted += distance;
        } else {
            CountFlown(distance);
        }
        _previousSurface = current;
        _surfaceTimer += Engine::Time::FixedDeltaTime();
    }
    // Stored for karts of two wheels or fewer as well, although nothing is counted for them.
    _previousPosition = position;
}

void KartStatistics::TrackDrivenDistanceOnServer() {
    if (_owner == nullptr) return;
    const Engine::Vector3 position = OwnerPosition();
    // A kart without a gameplay manager is treated as if the round had started.
    auto* gameplay = _owner->_gameplayManager;
    if ((gameplay == nullptr || gameplay->RoundStarted()) && _owner->active) {
        CountOnSurface(TypeOf(_owner->Surface.Get()), Engine::Vector3::Distance(position, _previousPosition));
    } else {
        Engine::Debug::LogWarning("Prev position reassigned " + Format(_previousPosition) + " to " + Format(position));
    }
    // Also done when the step was not counted. If an inactive kart is moved 50 m and then drives 1
    // m once active, only that 1 m is counted.
    _previousPosition = position;
}

void KartStatistics::AddDamageDealt(int amount) {
    DamageDealt += amount;
    if (auto* lifetime = LifetimeFigures(_owner)) lifetime->AddDamageDealt(amount);
}

void KartStatistics::AddObjectsDestroyed(int amount) {
    ObjectsDestroyed += amount;
    if (auto* lifetime = LifetimeFigures(_owner)) lifetime->AddObjectsDestroyed(amount);
}

void KartStatistics::AddPickedItem(const LootboxGiver& lootbox) {
    // Comes before the own-kart check because the host has to credit the karts of other players
    // too; what follows is for the local player's kart alone.
    LocalChangeVictoryPoints(lootbox.Reward);
    if (_owner == nullptr || !_owner->IsMyVehicle) return;
    GameEvents[lootbox.LootBoxType] += lootbox.Reward;
    if (auto* notifications = OptionalService<::UI::BattleNotification::BattleNotificationManager>()) {
        ::UI::BattleNotification::BattleNotificationState request;
        request.EventSource = _owner;
        request.BoxPoints = lootbox.Reward;
        notifications->Add(request);
    }
}

void KartStatistics::AddVehicleDestroyed(int amount) {
    VehiclesDestroyed += amount;
    if (auto* lifetime = LifetimeFigures(_owner)) lifetime->AddVehiclesDestroyed(amount);
}

// Runs on the host only, so the player's kill counters are raised in one place. _owner needs no
// check here, as the subscription exists only while it is set.
void KartStatistics::OnOwnKill(const KartKillEventsParam& kill) {
    if (!IsHost()) return;
    if (_owner->PlayerData != nullptr) {
        ++_owner->PlayerData->PlayerStatistics.totalKills;
        ++_owner->PlayerData->PlayerStatistics.killsInRow;
    }
    // The killer's client heals itself by its Scavenger perk when the kill reaches it.
    float scavenger = 0;
    auto* perks = OptionalService<PerksManager>();
    auto* behaviour = _owner->GetComponent<NetworkKartBehaviour>();
    auto* runtime = behaviour != nullptr ? dynamic_cast<const Net::NetworkRuntime*>(behaviour->Runtime()) : nullptr;
    // Only the yes or no of the perk check matters here; the value it fills in is not used. The
    // one-second Heal window lets the state guard accept the health rise the client will claim;
    // without a window to explain it, the rise would be refused.
    if (perks != nullptr && perks->TryCheckKartForPerk(_owner, Enumerators::Perk::Scavenger, scavenger))
        if (KartStateGuard* guard = KartStateGuard::Find(runtime))
            guard->OpenWindow(NetworkId{_owner->NetworkId}, KartStateGuard::WindowKind::Heal, 1.0f);
    SendKillEventToClient(kill);
}

// Not limited to the host: each peer that sees the death ends the streak, both in this record and
// in the player's data.
void KartStatistics::OnOwnDeath() {
    KillsInARow = 0;
    if (_owner != nullptr && _owner->PlayerData != nullptr) _owner->PlayerData->PlayerStatistics.killsInRow = 0;
}

void KartStatistics::SendKillEventToClient(const KartKillEventsParam& kill) {
    if (auto* network = NetworkGameplayManager::Current()) network->SendKillEvent(kill);
}

void KartStatistics::RegisterKillFromServer(const KillEvent& evnt, Kart* killer, Kart* victim) {
    std::optional<std::vector<KillEventTypeId>> events = KartKillEventsParam::EventsFromText(evnt.Events());
    if (!events) return;
    RegisterKill(KartKillEventsParam(std::move(*events), static_cast<DamageReasonId>(evnt.DamageReasonId()), killer,
                                     victim));
}

// Called on records of karts that had no part in the kill as well; those change no figure and only
// pass the kill on to their listeners.
void KartStatistics::RegisterKill(const KartKillEventsParam& kill) {
    const bool killer = _owner != nullptr && kill.Killer == _owner;
    if (_owner != nullptr && kill.Victim == _owner) LastDeathInfo = kill;
    if (killer) {
        ++KillsInARow;
        AddVehicleDestroyed(1);
    }
    // A kill that does not score stops here. It has already counted for the streak, the destroyed
    // karts and the last death, but it brings no points and OnKillRegistered is not raised.
    if (!kill.Scores()) return;

    auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    if (killer && data != nullptr) {
        auto& process = data->GamePlayProcess();
        VictoryPointsForKillItem points = process.GetKillPoints(kill.Events, kill.Victim, kill.Killer, true);
        if (points.Total() > 0) {
            // Read for the log line only; the real addition is made by LocalChangeVictoryPoints,
            // and only on the host. With 120 points and a kill worth 30 the log shows 120+30=150.
            const int current = _owner->PlayerData ? _owner->PlayerData->PlayerStatistics.victoryPoints : 0;
            Engine::Debug::Log("SCORE: LocalChangeVictoryPoints: " + std::to_string(current) + "+" +
                               std::to_string(points.Total()) + "=" + std::to_string(current + points.Total()));
            std::string composition = "SCORE: ";
            for (std::size_t i = 0; i < points.Events().size(); ++i) {
                if (i > 0) composition += "+";
                composition += std::to_string(static_cast<int>(points.Events()[i].first)) + ":" +
                               std::to_string(points.Events()[i].second);
            }
            Engine::Debug::Log("SCORE: killsInRow: " + std::to_string(KillsInARow) + " ");
            Engine::Debug::Log(composition + "=" + std::to_string(points.Total()));
            LocalChangeVictoryPoints(points.Total());
            // Theft points are booked under their own kind and do not change the victory points
            // here; a kind not yet in the map starts at 0.
            if (points.Get(KillEventTypeId::Kill))
                GameEvents[GameEventTypeId::TheftPoints] +=
                    Engine::Mathf::RoundToInt(process.GetTheftPoints(kill.Victim));
            KartKillEvents.push_back(points);
        }
    }
    // Raised last, so listeners find the streak, points and last death already updated.
    OnKillRegistered(kill);
}

// Off the host, or without player data, this does nothing, so code that runs on every peer may
// call it freely.
void KartStatistics::LocalChangeVictoryPoints(int value) {
    if (_owner != nullptr && _owner->PlayerData != nullptr && IsHost())
        _owner->PlayerData->PlayerStatistics.victoryPoints += value;
    // The points feedback joins here once the feedback controller exists.
}

KartStatisticsSummary KartStatisticsSummary::Build(const std::vector<const KartStatistics*>& karts) {
    KartStatisticsSummary summary;
    // Summed as doubles, so adding up many karts loses less than the float figures would.
    double offroad = 0, highway = 0, drifted = 0, flown = 0;
    for (const KartStatistics* kart : karts) {
        if (kart == nullptr) continue;
        summary.damageDealt += kart->DamageDealt;
        summary.objectsDestroyed += kart->ObjectsDestroyed;
        summary.vehiclesDestroyed += kart->VehiclesDestroyed;
        // Streaks are added together, not compared: karts with 2 and 3 kills in a row give 5.
        summary.killsInARow += kart->KillsInARow;
        offroad += kart->MetersDrivenOffroad;
        highway += kart->MetersDrivenHighway;
        drifted += kart->MetersDrifted;
        flown += kart->MetersFlyed;
    }
    summary.milesDrivenOffroad = RoundToInt(offroad / 1609.0);
    summary.milesDrivenHighway = RoundToInt(highway / 1609.0);
    // Adds the rounded figures so that the total matches the two parts: 0.6 miles offroad and 0.6
    // on the road give 1 + 1 = 2, although 1.2 miles would round to 1.
    summary.milesDrivenTotal = summary.milesDrivenOffroad + summary.milesDrivenHighway;
    summary.yardsDrifted = RoundToInt(drifted * 1.094);
    summary.yardsFlyed = RoundToInt(flown * 1.094);
    return summary;
}

}  // namespace Marvane
