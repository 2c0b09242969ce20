#pragma once

#include <map>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkId.h"
#include "platform/tween/Tween.h"

namespace TarnwellKartPhysics {
class Kart;
}
namespace Net {
class NetworkRuntime;
}
namespace Marvane::UI::Map {
class MapsController;
}

namespace Marvane {

class GameplayManager;
class KartManager;
class MatchPlayerBehaviour;
class ReceivePolicy;
class Objective;
class WZStation;
class WZStationDialogContext;
class WZStationLeaveEvent;
class WZStationSettings;
class WZStationSlotWasCreated;
class WZStationSlotWasSetted;
class WZStationSlotWasUsed;

// The slot list text a host sends after a purchase: {"SlotItemIDs":[3,101,100]}.
struct StationSlotsSerializableData {
    std::vector<int> SlotItemIDs;
};

// Runs once, the frame after a kart leaves a station: the kart's invincibility buff, and from
// its owner the leave event that lets every other peer show the same.
class InvincibilityAfterWZStationCommand {
public:
    InvincibilityAfterWZStationCommand(TarnwellKartPhysics::Kart* kart, const WZStationSettings* settings)
        : _kart(kart), _settings(settings) {}
    void Execute();

private:
    TarnwellKartPhysics::Kart* _kart;
    const WZStationSettings* _settings;
};

// The match's service stations: numbers them alike on every peer, takes the own kart in and out
// of them, runs the shared entrance cooldown and keeps every peer's slot contents equal to the
// host's. The host alone judges purchases.
class WZStationsController {
public:
    // The kart left a station within the last half second: its weapon slot keeps a running
    // cooldown through the item change a leave brings.
    static bool LeftStationRecently(const TarnwellKartPhysics::Kart* kart);
    // Marks the kart as just having left (or no longer); the leave's timer clears the mark.
    static void SetLeftStationRecently(TarnwellKartPhysics::Kart* kart, bool value);

    WZStationsController();
    ~WZStationsController();
    WZStationsController(const WZStationsController&) = delete;
    WZStationsController& operator=(const WZStationsController&) = delete;

    // Raised after the own kart left a station, with the invincibility in seconds.
    Engine::Event<float> OnLeaveWZStation;
    Engine::Event<const std::vector<WZStation*>&> OnSetListStation;

    // Round start: numbers and fills the stations of the world registry and listens to them.
    void Init(WZStationSettings* settings);
    // Round end: drops every subscription and timer and ends the cooldown.
    void Dispose();

    void EnterStation(WZStation* station, bool respawning);
    void TryOpenDialog(bool respawning);
    // The dialog's enter action: the stay begins unless the cooldown runs.
    void OnEnterButtonClickedHandler();
    // `customCooldown` seconds of entrance cooldown; 0 or less means the settings' own.
    void LeaveStation(int customCooldown);
    void SetOnCooldown(int seconds);
    void ResetCooldown();
    void OnObjectiveStartedHandler(Objective& objective);

    // The station nearest to `position`; on a tie the later one; none without stations.
    WZStation* GetClosesWZStation(Engine::Vector3 position) const;
    WZStation* GetRandomWZStation() const;
    // The first exit point with no kart strictly within 6 m; all taken: the last; none: the kart's place.
    Engine::Vector3 GetFreeSpawnPoint(WZStation* station, TarnwellKartPhysics::Kart* kart) const;
    void SetupTutorialStation(WZStation* station);
    void UpdateSlots();

    // Host: a purchase. Ignored unless the slot is free, holds that item and the buyer is inside
    // that station on its first purchase of the visit; the slot then re-rolls and cools.
    void OnSlotWasUsedEventHandler(const WZStationSlotWasUsed& evnt);
    // Clients: the host's re-roll and cooldown of a used slot.
    void OnSlotWasSettedEventHandler(const WZStationSlotWasSetted& evnt);
    // Clients: the host's fill of one slot.
    void OnSlotWasCreatedHandler(const WZStationSlotWasCreated& evnt);
    // Any peer: another peer's kart left a station. The host takes it only after a stay of that
    // kart, and only then relays what it implies.
    void OnLeaveEventHandler(const WZStationLeaveEvent& evnt);

    int GetNewItemForSlot(WZStation* station) const;
    void SetNewItemForSlot(WZStation* station, int slotNumber, int item);
    void DisableCurrentSlot(WZStation* station, int slotNumber, int cooldown);
    bool MyKartIsDead() const;

    const std::vector<WZStation*>& Stations() const { return _stations; }
    WZStation* CurrentStation() const { return _currentStation.Get(); }
    WZStation* EnteredStation() const { return _enteredStation.Get(); }
    bool IsCooldown() const { return _isCooldown; }
    // Whole seconds of entrance cooldown left.
    int CooldownTime() const { return _cooldownTime; }
    // The station dialog is up (without a dialog service, as on a headless peer, only marked so).
    bool IsDialogOpen() const { return _dialogOpen; }
    // The open station dialog; none when closed or without a dialog service.
    WZStationDialogContext* Dialog() const { return _wzStationDialog.Get(); }
    // The slot list text of a station, as the host sends it.
    static std::string SlotListText(const WZStation& station);
    // The station with that id, or none.
    WZStation* FindStation(int id) const;

    // Host: the kart of that client connection is in its visit of that station (its copy drove
    // into the entrance zone outside its entrance cooldown) and has not left yet.
    bool InStayWindow(std::uint32_t connection, int stationId) const;
    // Host, each fixed step of a station: opens a visit, with the guard's stay and switch
    // windows, for every client kart copy that comes into its entrance zone.
    void HostWatch(WZStation& station);
    // Host: a client's leave event of its kart; true (the leave window opens) only after a stay.
    bool AcceptLeave(ConnectionId sender, NetworkId kart);
    // The station controller of that host runtime, or none.
    static WZStationsController* OfHost(const Net::NetworkRuntime* runtime);
    // The host drops a leave event without a stay, so it is neither applied nor relayed.
    static constexpr const char* LimitOwner = "stations";
    static void RegisterWireLimits(ReceivePolicy& policy, const Net::NetworkRuntime& runtime);

private:
    struct HostVisit {
        int stationId = -1;
        bool bought = false;
        bool left = false;
        double stayUntil = 0;
        double cooldownUntil = 0;
    };

    static std::map<const Net::NetworkRuntime*, WZStationsController*>& HostControllers();
    static std::vector<Engine::Ref<TarnwellKartPhysics::Kart>>& LeftRecently();
    // The match player who bought: the one the sender controls; the host's own: one no connection controls.
    MatchPlayerBehaviour* FindBuyer(ConnectionId sender) const;

    void OnEnteredStationArea(WZStation* station);
    void OnLeftStationArea(WZStation* station);
    void CloseDialog();
    // While the own kart stands in a station area: the big map closes the station screen, the
    // mini map opens it again.
    void ListenToMapSwitches(bool listen);
    // The open dialog's enter button follows the entrance cooldown.
    void ShowEnterCooldown(bool running);
    void CooldownTick();
    TarnwellKartPhysics::Kart* MyKart() const;
    // Host: the kart another peer owns, by the owning connection.
    TarnwellKartPhysics::Kart* KartOfConnection(std::uint32_t connection) const;

    WZStationSettings* _settings = nullptr;
    std::vector<WZStation*> _stations;
    std::vector<Engine::Ref<WZStation>> _stationRefs;
    Engine::Ref<WZStation> _currentStation;
    Engine::Ref<WZStation> _enteredStation;
    bool _isCooldown = false;
    int _cooldownTime = 0;
    bool _dialogOpen = false;
    Engine::Ref<WZStationDialogContext> _wzStationDialog;
    Engine::EventToken _enterClickToken = 0;
    Engine::Ref<UI::Map::MapsController> _mapsController;
    Tweening::SequenceHandle _cooldown;
    Tweening::SequenceHandle _leftStationRecently;
    Engine::EventToken _objectiveToken = 0;
    Engine::EventToken _pauseToken = 0;
    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    // The runtime this controller hosts, from round start; none on a client.
    Net::NetworkRuntime* _hostRuntime = nullptr;
    // Host: what each client connection did at a station in its current visit.
    std::map<std::uint32_t, HostVisit> _hostVisits;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
