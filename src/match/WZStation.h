#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "netschema/WireEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Marvane {

class GameplayManager;
class KartManager;
class ObjectiveZone;
class WZStation;
class WZStationSettings;

// One item slot of a station: the item offered and the cooldown after a purchase.
class WZStationSlot {
public:
    WZStationSlot(int slotNumber, WZStation* station);

    // Raised when the cooldown has run out.
    Engine::Event<> OnFinishCooldown;
    // Shows the remaining cooldown while the dialog's tile is up; set by the tile.
    Engine::Ref<Engine::UI::Text> countdownText;

    int SlotNumber() const { return _slotNumber; }
    // A `PowerupType` number.
    int ItemId() const { return _itemId; }
    void SetItemId(int id) { _itemId = id; }
    // Seconds left; 0 or less means the slot is free.
    float CooldownTime() const { return _cooldownTime; }
    int StationId() const { return _stationId; }
    WZStation* Station() const { return _station.Get(); }
    const Engine::RoutineHandle& CoolDownCrt() const { return _coolDownCrt; }

    // Sends the purchase of this slot's current item to the host.
    void Use();
    // To the host only: the station's id, this slot, the station's slot cooldown and `currentItemId`.
    void SendSlotWasUsedEvent(int currentItemId);
    // Counts the slot's cooldown down in 1 s steps of game time, writing it into countdownText.
    // Holds the slot weakly: a slot replaced by a refill ends its routine.
    static Engine::Routine CooldownCrt(std::weak_ptr<WZStationSlot> slot);
    // Sets the cooldown; the routine is started by the station.
    void SetCooldown(float seconds) { _cooldownTime = seconds; }
    void CooldownFinishedHandler();
    // Writes the seconds left into countdownText, when there is one.
    void WriteCountdown();

private:
    friend class WZStation;

    int _slotNumber = 0;
    int _itemId = static_cast<int>(PowerupType::None);
    float _cooldownTime = 0;
    int _stationId = 0;
    Engine::Ref<WZStation> _station;
    Engine::RoutineHandle _coolDownCrt;
};

// A service station of a map: its entrance and exit zones, its exit points and its item slots.
// It tells when the own kart comes into or goes out of its entrance zone.
class WZStation : public Engine::Component {
public:
    // Raised by every station as it wakes; the match's world registry collects them.
    static Engine::Event<WZStation*>& OnAwaken();
    Engine::Event<WZStation*> OnEnter;
    Engine::Event<WZStation*> OnLeave;

    ObjectiveZone* entranceZone = nullptr;
    // Expected from the map; without one, the entrance zone serves.
    ObjectiveZone* exitZone = nullptr;
    std::vector<std::shared_ptr<WZStationSlot>> wzStationSlots;
    // Its children, in order, are the exit points.
    Engine::Transform* spawnPointsContainer = nullptr;
    int itemsCount = 3;
    // Set by the host's station controller: its watch of the clients' karts, each fixed step.
    std::function<void(WZStation&)> HostStep;

    int StationId() const { return _stationId; }
    void SetStationId(int id) { _stationId = id; }
    // Seconds a slot cools after a purchase; taken from the settings at wake.
    int BuyItemCooldown() const { return _buyItemCooldown; }
    void SetBuyItemCooldown(int seconds) { _buyItemCooldown = seconds; }
    bool IsEntered() const { return _isEntered; }

    // Turns the map's "station" markers into stations: an entrance circle of the marker's radius
    // (8 m without one), an exit circle 20 m ahead of the marker and three exit points across it
    // 7 m apart, three slots. The stations wake in marker order.
    static std::vector<WZStation*> FromMapMarkers(Engine::GameObject* mapRoot);

    // New slots filled without repeats; on the host each is announced to the others.
    void Init();
    void SetLocalItemsInSlots();
    // The items a station can offer (12), in ascending number.
    static std::vector<PowerupType> GetPowerups();
    // Draws an item uniformly and removes it from `pool`; the pool must not be empty.
    static PowerupType GetRandomItem(std::vector<PowerupType>& pool);
    // An item no slot holds now; SodaLauncher when every item is taken.
    PowerupType GetSingleRandomItem() const;
    // As GetSingleRandomItem, also leaving out `except`.
    PowerupType GetSingleRandomItemExcept(const std::set<PowerupType>& except) const;
    void SendSlotWasCreatedEvent(const WZStationSlot& slot);
    // Restarts that slot's cooldown routine with `cooldown` seconds; no such slot: nothing.
    void SetCooldownToSlot(int slotNumber, int cooldown);
    void SetNewItemToSlot(int slotNumber, int item);
    void UpdateItemInSlot(int slotNumber, int item) { SetNewItemToSlot(slotNumber, item); }
    // Slot i takes ids[i]. A shorter list changes nothing; so does an id no station offers.
    bool SetSlotIDs(const std::vector<int>& ids);
    void SetupTutorialItemsInSlots();
    // The slot with that number, or none.
    WZStationSlot* FindSlot(int slotNumber) const;
    // The slot items in slot order.
    std::vector<int> SlotItemIds() const;
    // A `PowerupType` number a station may offer.
    static bool IsPoolItem(int item);

    std::string Name() const;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // The station's settings (the static data's, unless a test gave others before wake).
    WZStationSettings* Settings() const { return _wzStationSettings; }
    void SetSettings(WZStationSettings* settings) { _wzStationSettings = settings; }

private:
    void MakeSlots(int count);
    void StopSlotRoutines();

    int _stationId = 0;
    bool _isEntered = false;
    int _buyItemCooldown = 30;
    WZStationSettings* _wzStationSettings = nullptr;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    Engine::EventToken _announceToken = 0;
};

}  // namespace Marvane
