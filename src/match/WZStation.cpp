/*
 * Builds shop stations from map markers and keeps each one's item slots, their cooldowns and the
 * local kart's coming and going. A station wakes first, taking its services, settings and zones;
 * Init then fills the slots with different random items, and a server announces them to the other
 * peers, at once or when the start countdown ends. Using a slot only sends a message to the
 * server; cooldowns and new items come back in through the station's setters. The station runs the
 * slots' coroutines, so slots are replaced only after those are stopped.
 */
#include "match/WZStation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/staticdata/StaticData.h"
#include "karts/Kart.h"
#include "karts/MapLoader.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/ObjectiveZone.h"
#include "match/WZStationSettings.h"
#include "netschema/WZStationSlotWasCreated.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/ui/Text.h"

namespace Marvane {

namespace {

// Every item a station can offer, each listed once. The length, 12, also caps the number of slots.
constexpr PowerupType kPool[] = {
    PowerupType::SodaLauncher,        PowerupType::PizzaShield, PowerupType::RollerGrillArtillery,
    PowerupType::DonutMinesDispenser, PowerupType::IceCannon,   PowerupType::MachineGum,
    PowerupType::PopcornShotgun,      PowerupType::Nitro,       PowerupType::RepairKit,
    PowerupType::Invincibility,       PowerupType::MonsterWheels, PowerupType::Bloodlust,
};

// GetRandomItem needs a pool that is not empty, so the empty case is caught here with a warning
// and a fixed item.
PowerupType DrawFrom(std::vector<PowerupType>& pool, const char* what) {
    if (pool.empty()) {
        Engine::Debug::LogWarning(std::string(what) + ", list count = 0");
        return PowerupType::SodaLauncher;
    }
    return WZStation::GetRandomItem(pool);
}

}  // namespace

// ---- Map stations ----

std::vector<WZStation*> WZStation::FromMapMarkers(Engine::GameObject* mapRoot) {
    constexpr float kEntranceRadius = 8.0f;
    constexpr float kExitAhead = 20.0f;
    constexpr float kExitRadius = 8.0f;
    constexpr float kExitSpacing = 7.0f;
    constexpr float kExitHeight = 0.7f;
    std::vector<Engine::Transform*> markers;
    if (mapRoot != nullptr) {
        Engine::Transform* root = mapRoot->transform();
        // Only direct children of the map root are looked at; a marker nested deeper gives no
        // station.
        for (int i = 0; i < root->childCount(); ++i) {
            Engine::Transform* child = root->GetChild(i);
            auto* marker = child->gameObject()->GetComponent<TarnwellKartPhysics::MapMarker>();
            if (marker != nullptr && marker->kind == "station") markers.push_back(child);
        }
    }
    std::vector<WZStation*> stations;
    for (Engine::Transform* at : markers) {
        Engine::GameObject* object = at->gameObject();
        const float radius = object->GetComponent<TarnwellKartPhysics::MapMarker>()->radius;
        // Asleep until its zones and points are set, so it wakes complete.
        object->SetActive(false);
        const Engine::Vector3 origin = at->position();
        // The marker's own axes, so the exit and the spawn points turn with it.
        const Engine::Vector3 forward = at->rotation() * Engine::Vector3{0, 0, 1};
        const Engine::Vector3 right = at->rotation() * Engine::Vector3{1, 0, 0};
        auto* entrance = Engine::GameObject::Create("EntranceZone", at)->AddComponent<ObjectiveZone>();
        entrance->zoneName = object->name();
        entrance->radius = radius > 0 ? radius : kEntranceRadius;
        Engine::GameObject* exitObject = Engine::GameObject::Create("ExitZone", at);
        exitObject->transform()->SetPosition(origin + forward * kExitAhead);
        auto* exit = exitObject->AddComponent<ObjectiveZone>();
        exit->zoneName = object->name() + " exit";
        exit->radius = kExitRadius;
        Engine::GameObject* points = Engine::GameObject::Create("SpawnPoints", at);
        // Three points in a row across the exit, at -7, 0 and 7 m along the marker's right axis,
        // raised by 0.7 m and facing as the marker does.
        for (int i = -1; i <= 1; ++i) {
            Engine::GameObject* point = Engine::GameObject::Create("SpawnPoint", points->transform());
            point->transform()->SetPosition(origin + forward * kExitAhead + right * (kExitSpacing * static_cast<float>(i)) +
                                            Engine::Vector3{0, kExitHeight, 0});
            point->transform()->SetRotation(at->rotation());
        }
        auto* station = object->AddComponent<WZStation>();
        station->entranceZone = entrance;
        station->exitZone = exit;
        station->spawnPointsContainer = points->transform();
        station->itemsCount = 3;
        stations.push_back(station);
    }
    // A separate loop, so that no station wakes, and raises OnAwaken, before all of them are
    // built.
    for (WZStation* station : stations) station->gameObject()->SetActive(true);
    return stations;
}

// ---- WZStationSlot ----

WZStationSlot::WZStationSlot(int slotNumber, WZStation* station)
    : _slotNumber(slotNumber), _stationId(station != nullptr ? station->StationId() : 0), _station(station) {}

// Changes nothing locally: the item and the cooldown stay as they are until the station's setters
// are called.
void WZStationSlot::Use() { SendSlotWasUsedEvent(_itemId); }

void WZStationSlot::SendSlotWasUsedEvent(int currentItemId) {
    WZStation* station = _station.Get();
    const int cooldown = station != nullptr ? station->BuyItemCooldown() : 0;
    // The cooldown is sent within 0 to 255, so a setting of 300 goes out as 255.
    WZStationSlotWasUsed::Post(EventTargets::OnlyServer, std::clamp(cooldown, 0, 255), _slotNumber, _stationId,
                               currentItemId);
}

void WZStationSlot::WriteCountdown() {
    Engine::UI::Text* text = countdownText.Get();
    if (text == nullptr) return;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(_cooldownTime));
    text->SetText(buffer);
}

// Holds the slot weakly, and never across a wait, so a running countdown doesn't keep a replaced
// slot alive. A cooldown of 3 shows 3, 2, 1 and 0, one second apart, and finishes right after the
// 0; a cooldown of 0 finishes without waiting.
Engine::Routine WZStationSlot::CooldownCrt(std::weak_ptr<WZStationSlot> weak) {
    if (auto slot = weak.lock()) slot->WriteCountdown();
    while (true) {
        {
            auto slot = weak.lock();
            if (!slot) co_return;
            if (slot->_cooldownTime <= 0) {
                slot->CooldownFinishedHandler();
                co_return;
            }
        }
        co_await Engine::WaitForSeconds(1.0f);
        // Locked again because the slot may have been dropped during the wait.
        auto slot = weak.lock();
        if (!slot) co_return;
        slot->_cooldownTime -= 1.0f;
        slot->WriteCountdown();
    }
}

void WZStationSlot::CooldownFinishedHandler() {
    if (Engine::UI::Text* text = countdownText.Get()) text->gameObject()->SetActive(false);
    OnFinishCooldown.Raise();
}

// ---- WZStation ----

Engine::Event<WZStation*>& WZStation::OnAwaken() {
    // One event shared by all stations, created on first use, so it can be subscribed to before
    // any station exists.
    static Engine::Event<WZStation*> event;
    return event;
}

std::string WZStation::Name() const { return gameObject() != nullptr ? gameObject()->name() : std::string(); }

void WZStation::Awake() {
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
    // Settings that are already set are kept; the static data only fills the gap. With neither,
    // the cooldown keeps its initial value.
    if (_wzStationSettings == nullptr) {
        auto* data = OptionalService<DataManager>();
        if (data != nullptr && data->StaticData() != nullptr)
            _wzStationSettings = &data->StaticData()->wzStationData.wzStationSettings;
    }
    if (exitZone == nullptr && entranceZone != nullptr) {
        exitZone = entranceZone;
        Engine::Debug::LogError("exitZone wasn't assigned for " + Name() + ", so it is the same as the entrance zone.");
    }
    if (_wzStationSettings != nullptr) _buyItemCooldown = _wzStationSettings->buyItemCooldown;
    // Raised last, so listeners find the zones and the cooldown already set.
    OnAwaken().Raise(this);
}

void WZStation::FixedUpdate() {
    // Runs before the checks below, so the host's step doesn't depend on there being a local kart.
    if (HostStep) HostStep(*this);
    if (_kartManager == nullptr || entranceZone == nullptr) return;
    TarnwellKartPhysics::Kart* kart = _kartManager->MyKart();
    if (kart == nullptr) return;
    const bool inside = entranceZone->ContainsPoint(kart->transform()->position());
    // _isEntered remembers the last state, so each crossing raises one event and not one per
    // physics step.
    if (inside && !_isEntered) {
        _isEntered = true;
        OnEnter.Raise(this);
    } else if (!inside && _isEntered) {
        _isEntered = false;
        OnLeave.Raise(this);
    }
}

void WZStation::OnDestroy() {
    StopSlotRoutines();
    if (_announceToken != 0 && _gameplayManager != nullptr)
        _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_announceToken);
    _announceToken = 0;
}

// Has to run while the slots still exist, as the handles are kept in them.
void WZStation::StopSlotRoutines() {
    for (auto& slot : wzStationSlots) {
        if (slot && slot->_coolDownCrt.IsRunning()) StopCoroutine(slot->_coolDownCrt);
        if (slot) slot->_coolDownCrt = {};
    }
}

// Replaces all slots with new ones numbered from 0, which hold no item until the caller sets one.
// Pointers from FindSlot are invalid afterwards.
void WZStation::MakeSlots(int count) {
    StopSlotRoutines();
    wzStationSlots.clear();
    for (int i = 0; i < count; ++i) wzStationSlots.push_back(std::make_shared<WZStationSlot>(i, this));
}

void WZStation::Init() {
    // Every peer draws its own items first; on clients they stand until the server's values are
    // set.
    SetLocalItemsInSlots();
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    if (runtime == nullptr || !runtime->IsServer()) return;
    // With the round running, or no gameplay service to wait for, the slots are announced at once.
    if (_gameplayManager == nullptr || _gameplayManager->RoundStarted()) {
        for (const auto& slot : wzStationSlots) SendSlotWasCreatedEvent(*slot);
        return;
    }
    // Before the round runs the clients may still be loading: announce when the countdown ends.
    if (_announceToken != 0) _gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(_announceToken);
    Engine::Ref<WZStation> self(this);
    _announceToken = _gameplayManager->OnRoundStartCountdownFinished.Subscribe([self] {
        // The event may outlast the station, hence the reference. The items are read when the
        // countdown ends, so changes made in the meantime are included.
        WZStation* station = self.Get();
        if (station == nullptr) return;
        station->_gameplayManager->OnRoundStartCountdownFinished.Unsubscribe(station->_announceToken);
        station->_announceToken = 0;
        for (const auto& slot : station->wzStationSlots) station->SendSlotWasCreatedEvent(*slot);
    });
}

void WZStation::SetLocalItemsInSlots() {
    // Keeps the draws below from emptying the pool: an itemsCount of 20 gives 12 slots, a negative
    // one gives none.
    const int count = std::clamp(itemsCount, 0, static_cast<int>(std::size(kPool)));
    MakeSlots(count);
    std::vector<PowerupType> pool = GetPowerups();
    // All slots draw from one shrinking pool, so no two get the same item.
    for (auto& slot : wzStationSlots) slot->_itemId = static_cast<int>(GetRandomItem(pool));
}

std::vector<PowerupType> WZStation::GetPowerups() { return {std::begin(kPool), std::end(kPool)}; }

bool WZStation::IsPoolItem(int item) {
    return std::any_of(std::begin(kPool), std::end(kPool), [item](PowerupType p) { return static_cast<int>(p) == item; });
}

// Removes the drawn item from the caller's pool. The pool must not be empty, since the index would
// then point at nothing.
PowerupType WZStation::GetRandomItem(std::vector<PowerupType>& pool) {
    const int index = Engine::Random::Range(0, static_cast<int>(pool.size()));
    PowerupType item = pool[static_cast<size_t>(index)];
    pool.erase(pool.begin() + index);
    return item;
}

// Leaves out what any slot holds now, including the slot about to be refilled, so the new item
// differs from the old. Three different items leave 9 to draw from.
PowerupType WZStation::GetSingleRandomItem() const {
    std::vector<PowerupType> pool = GetPowerups();
    for (const auto& slot : wzStationSlots)
        std::erase_if(pool, [&](PowerupType p) { return static_cast<int>(p) == slot->ItemId(); });
    return DrawFrom(pool, "GetSingleRandomItem");
}

PowerupType WZStation::GetSingleRandomItemExcept(const std::set<PowerupType>& except) const {
    std::vector<PowerupType> pool = GetPowerups();
    for (const auto& slot : wzStationSlots)
        std::erase_if(pool, [&](PowerupType p) { return static_cast<int>(p) == slot->ItemId(); });
    std::erase_if(pool, [&](PowerupType p) { return except.count(p) != 0; });
    return DrawFrom(pool, "GetSingleRandomItemExcept");
}

void WZStation::SendSlotWasCreatedEvent(const WZStationSlot& slot) {
    // Sent to the others only, as this process already holds the item in its slot.
    WZStationSlotWasCreated::Post(EventTargets::Others, _stationId, slot.ItemId(), slot.SlotNumber());
}

WZStationSlot* WZStation::FindSlot(int slotNumber) const {
    for (const auto& slot : wzStationSlots)
        if (slot && slot->SlotNumber() == slotNumber) return slot.get();
    return nullptr;
}

void WZStation::SetCooldownToSlot(int slotNumber, int cooldown) {
    for (auto& slot : wzStationSlots) {
        if (!slot || slot->SlotNumber() != slotNumber) continue;
        // The old countdown must stop first, or two coroutines would each take a second off the
        // same slot and it would finish early.
        if (slot->_coolDownCrt.IsRunning()) StopCoroutine(slot->_coolDownCrt);
        slot->SetCooldown(static_cast<float>(cooldown));
        slot->_coolDownCrt = StartCoroutine(WZStationSlot::CooldownCrt(slot));
        return;
    }
}

void WZStation::SetNewItemToSlot(int slotNumber, int item) {
    if (WZStationSlot* slot = FindSlot(slotNumber)) slot->_itemId = item;
}

// All or nothing: the whole list is checked before the first slot is written, so a refused list
// leaves the items untouched. Ids beyond the number of slots are neither checked nor used.
bool WZStation::SetSlotIDs(const std::vector<int>& ids) {
    if (ids.size() < wzStationSlots.size()) {
        Engine::Debug::LogWarning("Sending less slots that are required");
        return false;
    }
    for (size_t i = 0; i < wzStationSlots.size(); ++i) {
        if (!IsPoolItem(ids[i])) {
            Engine::Debug::LogWarning("Slot list of " + Name() + " names an item no station offers: " +
                                      std::to_string(ids[i]));
            return false;
        }
    }
    for (size_t i = 0; i < wzStationSlots.size(); ++i) wzStationSlots[i]->_itemId = ids[i];
    return true;
}

void WZStation::SetupTutorialItemsInSlots() {
    // Works only on a station that already has three slots or more. They are then rebuilt as
    // exactly three, which also ends their running cooldowns.
    if (static_cast<int>(wzStationSlots.size()) < 3) {
        Engine::Debug::LogError("Can't setup items for tutorial!!!");
        return;
    }
    const PowerupType items[] = {PowerupType::RepairKit, PowerupType::Nitro, PowerupType::RollerGrillArtillery};
    MakeSlots(3);
    for (int i = 0; i < 3; ++i) wzStationSlots[static_cast<size_t>(i)]->_itemId = static_cast<int>(items[i]);
}

// In slot order, the same order SetSlotIDs expects, so one station's list can be applied to
// another with as many slots.
std::vector<int> WZStation::SlotItemIds() const {
    std::vector<int> ids;
    for (const auto& slot : wzStationSlots) ids.push_back(slot->ItemId());
    return ids;
}

}  // namespace Marvane
