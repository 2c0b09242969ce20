/*
 * Turns things that happen during a match into telemetry events, each a small JSON object passed
 * as text to Telemetry. The in-match handlers first return in a single-player match, then take the
 * payload MatchPayload has started with the match id and add their own fields. ReplaySelected
 * works without either step. Enum values go out by name through Name, so renaming an entry in an
 * enum's name table changes the reported data.
 */
#include <string>

#include "combat/KartBooster.h"
#include "karts/Kart.h"
#include "netsession/NetworkManager.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/MatchEventNames.h"

namespace Marvane {

namespace {

template <typename E>
std::string Name(E value) {
    return std::string(Enumerators::EnumName(value));
}

}  // namespace

// Empty both when there is no network manager and when the manager has no last session id.
std::optional<std::string> AnalyticsManager::MatchId() {
    NetworkManager* network = NetworkManager::Instance();
    return network ? network->LastSessionId() : std::nullopt;
}

// Without a network manager this is false, so events are still reported then, with a null matchId.
bool AnalyticsManager::InSinglePlayerMatch() {
    NetworkManager* network = NetworkManager::Instance();
    return network != nullptr && network->IsSinglePlayer();
}

AnalyticsManager::OrderedJson AnalyticsManager::MatchPayload() {
    OrderedJson payload;
    std::optional<std::string> id = MatchId();
    // Both branches are wrapped in OrderedJson to give the conditional one type; a bare nullptr
    // beside a std::string would not become JSON null. The key is present even without an id.
    payload["matchId"] = id ? OrderedJson(*id) : OrderedJson(nullptr);
    return payload;
}

void AnalyticsManager::WeaponHit(bool isAlive, const DamageParameters& damage) {
    // Damage for any other reason is dropped, so the event covers hits by another kart's weapon
    // only.
    if (InSinglePlayerMatch() || damage.Reason.Id != DamageReasonId::WeaponFromAnotherKart) return;
    OrderedJson payload = MatchPayload();
    payload["weaponId"] = Name(damage.ProjectyleType);
    payload["damage"] = damage.Damage;
    payload["isKilled"] = !isAlive;
    Telemetry(AnalyticsEvent::WeaponHit, payload.dump());
}

// Shared by weapon and booster pickups, which differ only in the event; a booster's type is
// therefore also sent under weaponId.
void AnalyticsManager::PickedUp(AnalyticsEvent event, const std::string& playerId, PowerupType type) {
    if (InSinglePlayerMatch()) return;
    OrderedJson payload = MatchPayload();
    payload["playerId"] = playerId;
    payload["weaponId"] = Name(type);
    Telemetry(event, payload.dump());
}

void AnalyticsManager::WeaponPicked(const std::string& playerId, PowerupType weaponId) {
    PickedUp(AnalyticsEvent::WeaponPicked, playerId, weaponId);
}

void AnalyticsManager::BoosterPicked(const std::string& playerId, PowerupType weaponId) {
    PickedUp(AnalyticsEvent::BoosterPicked, playerId, weaponId);
}

void AnalyticsManager::BoosterUsed(const KartBooster& booster) {
    if (InSinglePlayerMatch()) return;
    OrderedJson payload = MatchPayload();
    payload["boosterId"] = Name(booster.Type);
    Telemetry(AnalyticsEvent::BoosterUsed, payload.dump());
}

void AnalyticsManager::DamageIgnored(const TarnwellKartPhysics::Kart* kart, DamageIgnoredType type) {
    // The null test must stay ahead of the IsOwner read. Karts without IsOwner set are not
    // reported.
    if (InSinglePlayerMatch() || kart == nullptr || !kart->IsOwner) return;
    OrderedJson payload = MatchPayload();
    payload["type"] = Name(type);
    Telemetry(AnalyticsEvent::DamageIgnored, payload.dump());
}

void AnalyticsManager::VehicleRammed(const TarnwellKartPhysics::KartRammingParam& ram) {
    if (InSinglePlayerMatch()) return;
    OrderedJson payload = MatchPayload();
    payload["playerKartType"] = Name(ram.playerKartType);
    payload["targetId"] = ram.targetId;
    payload["targetkartType"] = Name(ram.targetkartType);
    payload["damage"] = ram.damage;
    payload["killed"] = ram.killed;
    Telemetry(AnalyticsEvent::VehicleRammed, payload.dump());
}

void AnalyticsManager::WzStationVisited(bool isRespawn, const std::string& itemIdTaken, const std::string& kartIdTaken) {
    if (InSinglePlayerMatch()) return;
    OrderedJson payload = MatchPayload();
    payload["isRespawn"] = isRespawn;
    payload["itemIdTaken"] = itemIdTaken;
    payload["kartIdTaken"] = kartIdTaken;
    Telemetry(AnalyticsEvent::WzStationVisited, payload.dump());
}

// Carries no matchId and is sent after single-player matches too.
void AnalyticsManager::ReplaySelected(LootBoxOpeningChainType previousMatchState) {
    OrderedJson payload;
    payload["previousMatchState"] = Name(previousMatchState);
    Telemetry(AnalyticsEvent::ReplaySelected, payload.dump());
}

}  // namespace Marvane
