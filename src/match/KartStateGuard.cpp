/*
 * Holds what a client says of its own kart to what the host can account for: health,
 * invincibility, standing frozen, item kinds and the making of new karts. Game events open timed
 * windows per kart or per client, and Check compares each update with the owner's last accepted
 * values, overwriting a refused claim in the update itself. AdmitKart records a client's kart
 * before KartAttached marks it attached, takes its baseline values and opens its spawn window.
 * Position and speed go to _motion once the other values are settled. Refusals are counted per
 * client and reason, and only the first of each is logged.
 */
#include "match/KartStateGuard.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "combat/ItemManager.h"
#include "combat/RepairKit.h"
#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/GameConfigManager.h"
#include "backend/staticdata/StaticData.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/GameplayManager.h"
#include "match/WZStationSettings.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "netsession/ClientProtocolToken.h"
#include "netschema/KartState.h"
#include "netschema/WireEnums.h"
#include "netsession/NetworkKartBehaviour.h"
#include "platform/engine/Log.h"
#include "platform/net/ClientStateUpdate.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"

namespace Marvane {

namespace {

// The guards are held by unique_ptr so that a reference handed out by Of stays valid when the
// vector grows. An entry here and its runtime in GuardRuntimes() must be added and removed
// together, since the index is all that links them.
std::vector<std::unique_ptr<KartStateGuard>>& Guards() {
    static std::vector<std::unique_ptr<KartStateGuard>> guards;
    return guards;
}
// Which runtime each guard of Guards() belongs to, in the same order.
std::vector<const Net::NetworkRuntime*>& GuardRuntimes() {
    static std::vector<const Net::NetworkRuntime*> runtimes;
    return runtimes;
}

const char* JudgedName(KartStateGuard::Judged what) {
    switch (what) {
        case KartStateGuard::Judged::Health: return "a health rise";
        case KartStateGuard::Judged::Invincible: return "invincibility";
        case KartStateGuard::Judged::CanMove: return "a frozen kart";
        case KartStateGuard::Judged::Weapon: return "a weapon";
        case KartStateGuard::Judged::Booster: return "a booster";
    }
    return "?";
}

const char* RefusalName(KartStateGuard::KartRefusal why) {
    switch (why) {
        case KartStateGuard::KartRefusal::NoToken: return "no kart token";
        case KartStateGuard::KartRefusal::OtherSeat: return "another seat";
        case KartStateGuard::KartRefusal::UnknownKart: return "a kart not in the game";
        case KartStateGuard::KartRefusal::UnknownSkin: return "a skin the kart does not have";
        case KartStateGuard::KartRefusal::SecondKart: return "a second kart";
        case KartStateGuard::KartRefusal::NotOwned: return "what its player does not own";
    }
    return "?";
}

// What each kind of window lets the owner change.
bool KindExplains(KartStateGuard::WindowKind kind, KartStateGuard::Judged what) {
    using K = KartStateGuard::WindowKind;
    using J = KartStateGuard::Judged;
    switch (kind) {
        // A fresh kart is set up to full health, frozen and invincible.
        case K::Spawn: return true;
        // The wreck stays frozen and invincible; its health only falls.
        case K::Death: return what != J::Health;
        // Hidden, frozen and invincible for the stay and the leave; its repair is one rise of
        // its own (StationRepairExplains).
        case K::Station: return what != J::Health;
        case K::Revive: return true;
        case K::Heal: return what == J::Health;
        // Kinds come through the pickup's own window, by kind.
        case K::Pickup: return what == J::Health;
    }
    // A window kind without a case explains nothing. A new kind has to be given its case here and
    // also be added to the list in Explains, or its windows have no effect there.
    return false;
}

std::string Id(ConnectionId client) { return std::to_string(client.Number); }

}  // namespace

// Makes the runtime's guard on the first call and returns the same one afterwards. The runtime is
// known by its address and the guard keeps a reference to it, so Release has to be called before
// the runtime goes; a later runtime at the same address would otherwise get the old guard with its
// windows and counts.
KartStateGuard& KartStateGuard::Of(Net::NetworkRuntime& runtime) {
    if (KartStateGuard* found = Find(&runtime)) return *found;
    Guards().push_back(std::make_unique<KartStateGuard>(runtime));
    GuardRuntimes().push_back(&runtime);
    return *Guards().back();
}

// A null runtime finds nothing, because Of stores only addresses of real objects. GuardOfHostCopy
// counts on this when its cast gives null.
KartStateGuard* KartStateGuard::Find(const Net::NetworkRuntime* runtime) {
    auto& runtimes = GuardRuntimes();
    auto it = std::find(runtimes.begin(), runtimes.end(), runtime);
    return it == runtimes.end() ? nullptr : Guards()[static_cast<std::size_t>(it - runtimes.begin())].get();
}

void KartStateGuard::Release(const Net::NetworkRuntime& runtime) {
    auto& runtimes = GuardRuntimes();
    auto it = std::find(runtimes.begin(), runtimes.end(), &runtime);
    if (it == runtimes.end()) return;
    // The guard goes first because its index comes from the iterator, which the erase below
    // invalidates.
    Guards().erase(Guards().begin() + (it - runtimes.begin()));
    runtimes.erase(it);
}

double KartStateGuard::Now() const { return _runtime.Now(); }

// True while the accepted weapon is of that kind, and for the given seconds after the last checked
// update in which it was. With that update at 100.0 and 2 seconds asked, 102.0 still passes and
// 102.5 does not.
bool KartStateGuard::HeldWeaponWithin(NetworkId kart, int kind, double seconds) const {
    if (auto it = _accepted.find(kart.Value); it != _accepted.end() && it->second.weapon == kind) return true;
    auto held = _weaponsHeld.find({kart.Value, kind});
    return held != _weaponsHeld.end() && Now() - held->second <= seconds;
}

const PlayerLoadout* KartStateGuard::Loadout(ConnectionId client) const {
    auto it = _loadouts.find(client.Number);
    return it == _loadouts.end() ? nullptr : &it->second;
}

// ---- Windows ------------------------------------------------------------------------------------

void KartStateGuard::OpenWindow(NetworkId kart, WindowKind kind, float seconds) {
    // A new entry starts at 0, and the later closing time wins, so a window can be lengthened but
    // never cut short. One that closes at 12 still closes at 12 when it is opened at 10 for 1
    // second. Negative seconds count as zero.
    double& closes = _windows[{kart.Value, kind}];
    closes = std::max(closes, Now() + std::max(0.0f, seconds));
}

bool KartStateGuard::WindowOpen(NetworkId kart, WindowKind kind) const {
    auto it = _windows.find({kart.Value, kind});
    // The closing moment itself is already outside, so a new window of zero seconds explains
    // nothing.
    return it != _windows.end() && Now() < it->second;
}

// Kept by client rather than by kart, because the kart that will use it has a new id. AdmitKart
// removes it when it lets a replacement in.
void KartStateGuard::OpenSwitchWindow(ConnectionId client, float seconds) {
    double& closes = _switchWindows[client.Number];
    closes = std::max(closes, Now() + std::max(0.0f, seconds));
}

bool KartStateGuard::SwitchWindowOpen(ConnectionId client) const {
    auto it = _switchWindows.find(client.Number);
    return it != _switchWindows.end() && Now() < it->second;
}

void KartStateGuard::OpenStationRepair(NetworkId kart, float seconds, bool newVisit) {
    StationRepair& repair = _stationRepairs[kart.Value];
    // Only a new visit gives the single repair back. A call that merely prolongs the same visit
    // leaves a spent repair spent.
    if (newVisit) repair.used = false;
    repair.closes = std::max(repair.closes, Now() + std::max(0.0f, seconds));
}

void KartStateGuard::AllowStationKinds(ConnectionId client, const std::set<int>& kinds, float seconds) {
    StationKinds& allowed = _stationKinds[client.Number];
    // Kinds left from a closed window are dropped before new ones join. While the window is open,
    // calls add up and share the latest closing time: kinds 1 and 2 allowed until 20, then kind 3
    // at 15 for 2 seconds, gives all three until 20.
    if (Now() >= allowed.closes) allowed.kinds.clear();
    allowed.kinds.insert(kinds.begin(), kinds.end());
    allowed.closes = std::max(allowed.closes, Now() + std::max(0.0f, seconds));
}

bool KartStateGuard::StationKindAllowed(ConnectionId client, int kind) const {
    auto it = _stationKinds.find(client.Number);
    return it != _stationKinds.end() && Now() < it->second.closes && it->second.kinds.count(kind) > 0;
}

// Answering yes spends the visit's repair, so this is not a plain query and must be asked only
// about a rise nothing else explains.
bool KartStateGuard::StationRepairExplains(const Net::NetworkEntity& entity, int claimed) {
    auto it = _stationRepairs.find(entity.NetworkId().Value);
    if (it == _stationRepairs.end() || it->second.used || Now() >= it->second.closes) return false;
    Engine::GameObject* object = entity.gameObject();
    const auto* kart = object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
    // Tested before the repair is marked used, so a claim above the kart's maximum is turned down
    // without spending it.
    if (kart == nullptr || kart->Health == nullptr || claimed > kart->Health->MaxValue()) return false;
    it->second.used = true;
    return true;
}

// Gives the guard only for a networked kart that another peer owns, and null otherwise. `window`
// is written only when a guard is returned. It covers the round trip to the owner, whose word of
// the same event comes late, plus the margin.
KartStateGuard* KartStateGuard::GuardOfHostCopy(const TarnwellKartPhysics::Kart* kart, float& window) {
    if (kart == nullptr || kart->IsOwner || kart->NetworkEntity == nullptr) return nullptr;
    const auto* behaviour = kart->GetComponent<NetworkKartBehaviour>();
    auto* runtime = behaviour != nullptr ? dynamic_cast<const Net::NetworkRuntime*>(behaviour->Runtime()) : nullptr;
    KartStateGuard* guard = Find(runtime);
    if (guard == nullptr) return nullptr;
    Net::Connection* owner = guard->_runtime.FindConnection(kart->NetworkEntity->OwnerConnection());
    window = (owner != nullptr ? owner->RoundTripTime() : 0.0f) + SpawnWindowMargin;
    return guard;
}

// Does nothing for the machine's own kart or for a runtime without a guard, so game code shared by
// host and clients may call it without asking where it runs.
void KartStateGuard::OpenForHostCopy(const TarnwellKartPhysics::Kart* kart, WindowKind kind) {
    float window = 0;
    if (KartStateGuard* guard = GuardOfHostCopy(kart, window))
        guard->OpenWindow(kart->NetworkEntity->NetworkId(), kind, window);
}

void KartStateGuard::OpenPickupWindow(NetworkId kart, int powerupType, float seconds) {
    // Keyed by kart and kind together, so picking up one kind does not let the owner claim
    // another. CheckKind reads it.
    double& closes = _pickupWindows[{kart.Value, powerupType}];
    closes = std::max(closes, Now() + std::max(0.0f, seconds));
}

bool KartStateGuard::PickupWindowOpen(NetworkId kart, int powerupType) const {
    auto it = _pickupWindows.find({kart.Value, powerupType});
    return it != _pickupWindows.end() && Now() < it->second;
}

void KartStateGuard::OpenPickupForHostCopy(const TarnwellKartPhysics::Kart* kart, int powerupType) {
    float window = 0;
    if (KartStateGuard* guard = GuardOfHostCopy(kart, window))
        guard->OpenPickupWindow(kart->NetworkEntity->NetworkId(), powerupType, window);
}

// The owner's state with a repair kit's heal arrives in the packet of the use, or before it, and
// is checked on arrival, before the host replays the use and opens its window: while the host's
// copy still holds the kit, one rise of at most what the kit heals that kart is the kit's.
bool KartStateGuard::HeldKitExplains(const Net::NetworkEntity& entity, int accepted, int claimed) {
    Engine::GameObject* object = entity.gameObject();
    const auto* kart = object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
    if (kart == nullptr || kart->Booster == nullptr || kart->Booster->Type != PowerupType::RepairKit) return false;
    const auto* items = TarnwellKartPhysics::ItemManager::Instance();
    const auto* kit = items != nullptr ? dynamic_cast<const RepairKit*>(items->GetItem(PowerupType::RepairKit)) : nullptr;
    // The rise is measured from the owner's last accepted value, not from the health of the host's
    // copy. With 40 accepted and a kit that heals 30, a claim of 70 passes and 71 does not.
    return kit != nullptr && claimed - accepted <= kit->HealAmount(kart);
}

// A fresh kart may still take a kind its owner gave it as it was made, but only one of the
// catalogue's kinds that fits the slot.
bool KartStateGuard::SlotHolds(Judged what, int kind) {
    // The booster test is a range over the enum, both ends included, so it depends on the order of
    // PowerupType: a booster kind added outside Nitro to StatModifier would be turned down.
    const bool fits = what == Judged::Weapon ? IsWeaponPowerup(kind)
                                             : kind >= static_cast<int>(PowerupType::Nitro) &&
                                                   kind <= static_cast<int>(PowerupType::StatModifier);
    if (!fits) return false;
    const auto* items = TarnwellKartPhysics::ItemManager::Instance();
    // Without an item manager there is no catalogue to ask, and fitting the slot is enough.
    return items == nullptr || items->GetItem(static_cast<PowerupType>(kind)) != nullptr;
}

bool KartStateGuard::Explains(NetworkId kart, Judged what) const {
    for (WindowKind kind : {WindowKind::Spawn, WindowKind::Death, WindowKind::Station, WindowKind::Revive,
                            WindowKind::Heal, WindowKind::Pickup}) {
        if (KindExplains(kind, what) && WindowOpen(kart, kind)) return true;
    }
    return false;
}

// ---- New karts ----------------------------------------------------------------------------------

void KartStateGuard::KartDied(NetworkId kart, bool ownersWord) {
    // One death can be reported twice, by the host's copy and by the owner's word, in either
    // order. The time is stamped on both calls, while the two sets below make the count and the
    // respawn handling happen once per life.
    _deaths[kart.Value] = Now();
    const Net::NetworkEntity* entity = _runtime.FindEntity(kart);
    if (entity == nullptr || !entity->OwnerConnection()) return;
    // The owner decides its kart's health: a death its own word never confirms (the host's copy
    // ran ahead of it) is no death of the player.
    std::vector<double>& seen = _deathsSeen[entity->OwnerConnection().Number];
    // Must come before the _deadKarts test: when the host's copy died first, that test returns
    // early, and the owner's later word would never be counted.
    if (ownersWord && _countedLives.insert(kart.Value).second) seen.push_back(Now());
    if (!_deadKarts.insert(kart.Value).second) return;
    Engine::GameObject* object = entity->gameObject();
    const auto* copy = object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
    if (copy == nullptr || copy->_gameplayManager == nullptr ||
        copy->_gameplayManager->GameplayMode() != Enumerators::GameplayMode::Immortal)
        return;
    const int lives = copy->Player != nullptr ? copy->Player->Data().PlayerStatistics.maxDeathCount
                                              : DeathControllerImmortal::MAX_RESPAWNS;
    // `seen` already holds this death when the owner reported it; a death seen only by the host is
    // added here. With 3 lives and one confirmed death, a host-only death makes 2 and a respawn is
    // prepared; with two confirmed it makes 3, and no windows open.
    const int deaths = static_cast<int>(seen.size()) + (ownersWord ? 0 : 1);
    if (deaths >= lives) return;
    OpenRespawnWindows(kart, RespawnSeconds());
    // This mark outlasts the windows opened above: AdmitKart accepts the replacement by it even
    // after they close.
    _respawning.insert(kart.Value);
    _respawnStays.insert(entity->OwnerConnection().Number);
}

int KartStateGuard::DeathsSeen(ConnectionId client) const {
    auto it = _deathsSeen.find(client.Number);
    return it == _deathsSeen.end() ? 0 : static_cast<int>(it->second.size());
}

int KartStateGuard::DeathsSettled(ConnectionId client) const {
    auto it = _deathsSeen.find(client.Number);
    if (it == _deathsSeen.end()) return 0;
    Net::Connection* owner = _runtime.FindConnection(client);
    // A death counts here only once it is at least a round trip plus the margin old, so a recent
    // one shows in DeathsSeen first. An owner without a connection adds no round trip.
    const double settled = Now() - (owner != nullptr ? owner->RoundTripTime() : 0.0f) - SpawnWindowMargin;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [settled](double at) { return at <= settled; }));
}

// Asking uses the stay up: a second call is false until another death with a life left records a
// new one.
bool KartStateGuard::TakeRespawnStay(ConnectionId client) { return _respawnStays.erase(client.Number) > 0; }

// Adds up the recap, the invincibility and the station stay. Each service has a fallback (5 for
// the invincibility, the default settings for the stay), so a length comes out even when neither
// is there.
float KartStateGuard::RespawnSeconds() {
    auto* config = OptionalService<::Core::Managers::GameConfigManager>();
    auto* data = OptionalService<DataManager>();
    const int stay = data != nullptr && data->StaticData() != nullptr
                         ? data->StaticData()->wzStationData.wzStationSettings.stationStayDuration
                         : WZStationSettings{}.stationStayDuration;
    return static_cast<float>(DeathControllerImmortal::RECAP_SECONDS) +
           static_cast<float>(config != nullptr ? config->KartInvincibilityDuration : 5) + static_cast<float>(stay);
}

void KartStateGuard::OpenRespawnWindows(NetworkId kart, float seconds) {
    const Net::NetworkEntity* entity = _runtime.FindEntity(kart);
    if (entity == nullptr || !entity->OwnerConnection()) return;
    Net::Connection* owner = _runtime.FindConnection(entity->OwnerConnection());
    // The wait runs on the owner's side and word of it arrives late, hence the round trip and
    // margin on top. The Death window then lets the wreck stay frozen and invincible, and the
    // switch window lets one new kart in.
    const float window = seconds + (owner != nullptr ? owner->RoundTripTime() : 0.0f) + SpawnWindowMargin;
    OpenWindow(kart, WindowKind::Death, window);
    OpenSwitchWindow(entity->OwnerConnection(), window);
}

// Looks only at the kart the client was last admitted with. Once AdmitKart has put a replacement
// in its place, the old kart's death no longer counts here.
bool KartStateGuard::KartDiedWithin(ConnectionId client, double seconds) const {
    auto live = _liveKarts.find(client.Number);
    if (live == _liveKarts.end()) return false;
    auto death = _deaths.find(live->second.kart.Value);
    return death != _deaths.end() && Now() - death->second <= seconds;
}

// A new kart is admitted when the client has no live one, when its live one is dead and waiting
// for a respawn, or when a switch window is open. A refusal leaves the client's entry as it was.
bool KartStateGuard::AdmitKart(ConnectionId client, NetworkId kart) {
    auto live = _liveKarts.find(client.Number);
    // A kart that was admitted but has not attached yet counts as live all the same.
    bool hasLive = live != _liveKarts.end() &&
                   (!live->second.attached || _runtime.FindEntity(live->second.kart) != nullptr);
    // A kart dead with a life left is replaced however long its player took over the recap.
    if (hasLive && _respawning.erase(live->second.kart.Value) > 0) {
        // The death opened this window too. If it were left, the player could swap once more right
        // after the respawn.
        _switchWindows.erase(client.Number);
        hasLive = false;
    }
    if (hasLive) {
        if (!SwitchWindowOpen(client)) {
            RefuseKart(client, KartRefusal::SecondKart, live->second.kart.ToString() + " is still live");
            return false;
        }
        // One replacement per window.
        _switchWindows.erase(client.Number);
    }
    // Recorded before the kart attaches, so a second request arriving in between is judged against
    // this one and not against the kart it replaces.
    _liveKarts[client.Number] = ClientKart{kart, false};
    return true;
}

void KartStateGuard::RefuseKart(ConnectionId client, KartRefusal why, const std::string& detail) {
    if (++_kartRefusals[{client.Number, why}] == 1) {
        Engine::Debug::LogWarning("Refused a new kart of connection " + Id(client) + ": " + RefusalName(why) + " (" +
                                  detail + "); further ones are only counted");
    }
}

void KartStateGuard::RefuseProjectile(ConnectionId client, ProjectileRefusal why, const std::string& detail) {
    if (++_projectileRefusals[{client.Number, why}] == 1) {
        const char* name = why == ProjectileRefusal::NoToken ? "no projectile token" : "a caster that is not its kart";
        Engine::Debug::LogWarning("Refused a new projectile of connection " + Id(client) + ": " + name + " (" + detail +
                                  "); further ones are only counted");
    }
}

// ---- Kart values --------------------------------------------------------------------------------

void KartStateGuard::KartAttached(Net::NetworkEntity& entity) {
    // Entities whose state is not a kart's pass through here untouched.
    const Marvane::NetworkState* state = entity.State();
    if (state == nullptr || state->TypeId() != KartState::TypeIdValue) return;
    // These values are the baseline Check measures the owner's later claims against.
    _accepted[entity.NetworkId().Value] =
        Accepted{state->IntValue(KartState::HealthProperty), state->BoolValue(KartState::InvincibleProperty),
                 state->BoolValue(KartState::CanMoveProperty), state->IntValue(KartState::WeaponProperty),
                 state->IntValue(KartState::BoosterProperty)};
    auto live = _liveKarts.find(entity.OwnerConnection().Number);
    // The ids are compared so that an older kart attaching late does not mark a newer admitted one
    // as attached.
    if (live != _liveKarts.end() && live->second.kart == entity.NetworkId()) live->second.attached = true;
    // The owner's protection ends its own 4.2 s after its set-up; its word of that reaches us up
    // to a round trip later.
    Net::Connection* owner = _runtime.FindConnection(entity.OwnerConnection());
    float roundTrip = owner != nullptr ? owner->RoundTripTime() : 0.0f;
    OpenWindow(entity.NetworkId(), WindowKind::Spawn, SpawnProtectionSeconds + roundTrip + SpawnWindowMargin);
}

void KartStateGuard::CheckFirst(Net::ClientStateUpdate& update) {
    const auto* token = dynamic_cast<const ClientProtocolToken*>(update.Entity().AttachToken().get());
    const auto* loader = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* record =
        token != nullptr && loader != nullptr ? loader->KartsData().Get(static_cast<Enumerators::KartId>(token->kartId)) : nullptr;
    if (record != nullptr && update.Carries(KartState::HealthProperty)) {
        // The first state has no earlier value to be compared with, so the kart's own data sets
        // the ceiling. A kart with health 100 and durability 3 may start with 130; a claim of 150
        // is lowered to 130 and counted.
        const int full = record->vehicleStats.health + record->vehicleStats.durability * 10;
        if (update.IntValue(KartState::HealthProperty) > full) {
            update.SetIntValue(KartState::HealthProperty, full);
            Refuse(update.Sender().Id(), Judged::Health, update.Entity().NetworkId());
        }
    }
    for (auto [property, what] : {std::pair{KartState::WeaponProperty, Judged::Weapon},
                                  std::pair{KartState::BoosterProperty, Judged::Booster}}) {
        if (!update.Carries(property)) continue;
        const int kind = update.IntValue(property);
        // A kind of -1 passes without a lookup, and it is also what a refused kind is replaced
        // with.
        if (kind == -1 || SlotHolds(what, kind)) continue;
        update.SetIntValue(property, -1);
        Refuse(update.Sender().Id(), what, update.Entity().NetworkId());
    }
    _motion.Check(update, false);
}

void KartStateGuard::Check(Net::ClientStateUpdate& update) {
    // The first state has its own rules and returns before _accepted is read or filled.
    if (update.First()) {
        CheckFirst(update);
        return;
    }
    const NetworkId kart = update.Entity().NetworkId();
    const ConnectionId client = update.Sender().Id();
    const Marvane::NetworkState& current = update.Current();
    auto found = _accepted.find(kart.Value);
    // A kart with no baseline from KartAttached takes one from update.Current(), so that this
    // update already has something to be measured against.
    if (found == _accepted.end()) {
        found = _accepted
                    .emplace(kart.Value,
                             Accepted{current.IntValue(KartState::HealthProperty),
                                      current.BoolValue(KartState::InvincibleProperty),
                                      current.BoolValue(KartState::CanMoveProperty),
                                      current.IntValue(KartState::WeaponProperty),
                                      current.IntValue(KartState::BoosterProperty)})
                    .first;
    }
    // The reference is held across the call to KartDied below, so nothing in that call may erase
    // from _accepted.
    Accepted& accepted = found->second;

    // Against the owner's own last value: the host's downward fix of its copy is not the owner's.
    if (update.Carries(KartState::HealthProperty)) {
        int claimed = update.IntValue(KartState::HealthProperty);
        // Only a rise needs a reason. With 60 accepted, a claim of 45 is taken at once, while 80
        // needs a window, a held kit or a station repair. The station repair is asked last because
        // its yes uses it up; asked earlier, it would be spent on a rise that a heal window
        // already explains.
        if (claimed > accepted.health && !Explains(kart, Judged::Health) &&
            !HeldKitExplains(update.Entity(), accepted.health, claimed) &&
            !StationRepairExplains(update.Entity(), claimed)) {
            // The accepted health stays as it was, so repeating the claim brings it no closer.
            update.SetIntValue(KartState::HealthProperty, accepted.health);
            Refuse(client, Judged::Health, kart);
        } else {
            // The owner's word of its death can reach the host before the hit does.
            if (claimed <= 0 && accepted.health > 0) KartDied(kart, true);
            // Its word of the kart alive again after its death starts the kart's next life.
            if (claimed > 0 && accepted.health <= 0) {
                // All three marks belong to the life that ended. Left in place, the first two
                // would keep the next death from opening respawn windows and from being counted,
                // and the third would let AdmitKart replace a living kart without a switch window.
                _deadKarts.erase(kart.Value);
                _countedLives.erase(kart.Value);
                _respawning.erase(kart.Value);
            }
            accepted.health = claimed;
        }
    }
    // A wreck takes no damage and goes nowhere: at 0 the owner may hold it invincible and frozen
    // for as long as its player stays on the recap and in the respawn stay. After the round (its
    // end stops every kart) no hit lands and nothing scores either.
    Engine::GameObject* object = update.Entity().gameObject();
    const auto* copy = object != nullptr ? object->GetComponent<TarnwellKartPhysics::Kart>() : nullptr;
    const GameplayManager* gameplay = copy != nullptr ? copy->_gameplayManager : nullptr;
    // Without a host copy or its gameplay manager the round counts as still running, and only
    // health decides below.
    const bool roundOver = gameplay != nullptr && !gameplay->RoundStarted() && gameplay->RoundFinishedRecently();
    // Reads the health accepted just above, so an update that brings health 0 together with the
    // frozen and invincible flags passes as a whole. The health step therefore has to stay first.
    const bool wreck = accepted.health <= 0 || roundOver;
    // A flag the owner set inside a window and never cleared is held off once the window closes,
    // on the next update the owner sends.
    bool invincible = update.Carries(KartState::InvincibleProperty) ? update.BoolValue(KartState::InvincibleProperty)
                                                                     : accepted.invincible;
    // Judged on each update, even one that does not carry the flag. If the owner became invincible
    // in the spawn window and later sends only a position, the accepted true is judged again here
    // once no window explains it.
    if (invincible && !wreck && !Explains(kart, Judged::Invincible)) {
        // Put into the update because this branch also runs when the update lacks the property.
        // Clearing the accepted value as well keeps one stale flag from being refused again on
        // each later update.
        update.PutBoolValue(KartState::InvincibleProperty, false);
        accepted.invincible = false;
        Refuse(client, Judged::Invincible, kart);
    } else {
        accepted.invincible = invincible;
    }
    CheckKind(update, KartState::WeaponProperty, Judged::Weapon, accepted.weapon);
    // Comes after CheckKind so that a refused claim is not noted as held. Updates without a weapon
    // renew the time too, for as long as the accepted one stays.
    if (accepted.weapon > 0) _weaponsHeld[{kart.Value, accepted.weapon}] = Now();
    CheckKind(update, KartState::BoosterProperty, Judged::Booster, accepted.booster);
    bool canMove = update.Carries(KartState::CanMoveProperty) ? update.BoolValue(KartState::CanMoveProperty)
                                                              : accepted.canMove;
    // The mirror of the invincibility test: here false is the value that needs a reason, so a
    // refusal writes true.
    if (!canMove && !wreck && !Explains(kart, Judged::CanMove)) {
        update.PutBoolValue(KartState::CanMoveProperty, true);
        accepted.canMove = true;
        Refuse(client, Judged::CanMove, kart);
    } else {
        accepted.canMove = canMove;
    }
    // A station's exit, a revive and a replacement kart's placing put the kart down elsewhere.
    _motion.Check(update, WindowOpen(kart, WindowKind::Station) || WindowOpen(kart, WindowKind::Revive) ||
                              (_motion.IsReplacement(kart) && WindowOpen(kart, WindowKind::Spawn)));
}

void KartStateGuard::CheckKind(Net::ClientStateUpdate& update, int property, Judged what, int& accepted) {
    if (!update.Carries(property)) return;
    const int claimed = update.IntValue(property);
    const ConnectionId client = update.Sender().Id();
    const NetworkId kart = update.Entity().NetworkId();
    // Explains is not used for kinds, because its Death and Station windows would let any kind
    // through. Here a station or a pickup allows only the kinds it named, and only a fresh or
    // revived kart may bring any kind that fits the slot.
    const bool fresh = WindowOpen(kart, WindowKind::Spawn) || WindowOpen(kart, WindowKind::Revive);
    if (claimed == accepted || claimed == -1 || StationKindAllowed(client, claimed) || PickupWindowOpen(kart, claimed) ||
        (fresh && SlotHolds(what, claimed))) {
        // `accepted` is the caller's weapon or booster field, so this also moves the baseline for
        // the next update.
        accepted = claimed;
        return;
    }
    // With kind 2 accepted and an unexplained claim of 5, the update goes on with 2.
    update.SetIntValue(property, accepted);
    Refuse(client, what, kart);
}

// Counts only; the caller has already corrected the update and the accepted value.
void KartStateGuard::Refuse(ConnectionId client, Judged what, NetworkId kart) {
    if (++_valueRefusals[{client.Number, what}] == 1) {
        Engine::Debug::LogWarning("Held the kart " + kart.ToString() + " of connection " + Id(client) +
                                  " at the host's value: it claimed " + JudgedName(what) +
                                  " no window explains; further ones are only counted");
    }
}

// Looks up without inserting, so asking about a client never refused gives 0 and leaves no entry.
// The enum type of the second argument picks which of the three counts is read.
int KartStateGuard::Refusals(ConnectionId client, Judged what) const {
    auto it = _valueRefusals.find({client.Number, what});
    return it == _valueRefusals.end() ? 0 : it->second;
}

int KartStateGuard::Refusals(ConnectionId client, ProjectileRefusal why) const {
    auto it = _projectileRefusals.find({client.Number, why});
    return it == _projectileRefusals.end() ? 0 : it->second;
}

int KartStateGuard::Refusals(ConnectionId client, KartRefusal why) const {
    auto it = _kartRefusals.find({client.Number, why});
    return it == _kartRefusals.end() ? 0 : it->second;
}

}  // namespace Marvane
