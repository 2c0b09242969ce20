/*
 * Runs the own kart's visits to the stations and, on the host, judges the visits and purchases of
 * the other connections. Init numbers the world's stations and hooks their zone events; coming in
 * opens the dialog, its enter click starts the stay, and LeaveStation ends it with an exit point,
 * a vehicle status and an entrance cooldown. Apart from that, HostWatch records a visit for each
 * connection as its kart comes in, and AcceptLeave and the purchase handler decide by that record.
 * An accepted purchase changes the host's slot first and is then posted to the clients, which
 * apply the cooldown and the item list.
 */
#include "match/WZStationsController.h"

#include <algorithm>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/UIObjects.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "backend/staticdata/StaticData.h"
#include "combat/InvincibilityBuff.h"
#include "combat/ItemManager.h"
#include "karts/Kart.h"
#include "karts/KartAudio.h"
#include "combat/KartBooster.h"
#include "combat/KartWeapon.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/KartStateGuard.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "match/ObjectivesController.h"
#include "match/PauseController.h"
#include "match/WZStation.h"
#include "match/WZStationSettings.h"
#include "match/WorldObjects.h"
#include "matchui/Countdown.h"
#include "matchui/WZStationDialogContext.h"
#include "matchui/WZStationViews.h"
#include "matchui/map/MapsController.h"
#include "netschema/WZStationLeaveEvent.h"
#include "netschema/WZStationSlotWasCreated.h"
#include "netschema/WZStationSlotWasSetted.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/NetworkKartBehaviour.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/json/BoundedJson.h"
#include "platform/net/Connection.h"
#include "platform/net/NetworkEntity.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/ReceivePolicy.h"
#include "platform/ui/Selectable.h"

namespace Marvane {

namespace {

using TarnwellKartPhysics::Kart;

// A kart nearer than this blocks an exit point. Stations made from map markers have their points 7
// m apart, so a kart standing exactly on one point leaves its neighbours free.
constexpr float kSpawnPointRadius = 6.0f;
// How long LeftStationRecently stays true for the own kart after LeaveStation.
constexpr float kLeftRecentlySeconds = 0.5f;
// What the host allows beyond a stay or an invincibility for the owner's round trip.
constexpr float kWindowMargin = 0.5f;

// Takes null, so loops over the kart references can pass `ref.Get()` without a test of their own.
NetworkKartBehaviour* NetworkOf(const Kart* kart) {
    return kart != nullptr ? kart->GetComponent<NetworkKartBehaviour>() : nullptr;
}

bool IsHost() {
    INetworkRuntime* runtime = CurrentNetworkRuntime();
    return runtime != nullptr && runtime->IsServer();
}

// Gives the concrete runtime, which the host's code needs for its clock and connections. Null on a
// client and under any other kind of runtime.
Net::NetworkRuntime* HostRuntime() {
    auto* runtime = dynamic_cast<Net::NetworkRuntime*>(CurrentNetworkRuntime());
    return runtime != nullptr && runtime->IsServer() ? runtime : nullptr;
}

// Points into the static data and owns nothing; null while the data manager or its data is absent.
// OnLeaveEventHandler uses it for the karts of other peers.
const WZStationSettings* StaticSettings() {
    auto* data = OptionalService<DataManager>();
    if (data == nullptr || data->StaticData() == nullptr) return nullptr;
    return &data->StaticData()->wzStationData.wzStationSettings;
}

}  // namespace

// ---- InvincibilityAfterWZStationCommand ----

void InvincibilityAfterWZStationCommand::Execute() {
    if (_kart == nullptr || _settings == nullptr || TarnwellKartPhysics::ItemManager::Instance() == nullptr) return;
    auto buff = std::make_shared<InvincibilityBuff>(static_cast<float>(_settings->invincibilityDuration), true);
    _kart->Buffs.Add(buff)->Apply(_kart, {});
    NetworkKartBehaviour* network = NetworkOf(_kart);
    // Only the kart's owner announces the leave. The other peers run this same command from
    // OnLeaveEventHandler, where this test keeps them from posting the event again.
    if (network != nullptr && network->IsOwner())
        WZStationLeaveEvent::Post(EventTargets::Others, network->Id());
}

// ---- WZStationsController ----

WZStationsController::WZStationsController() {
    _kartManager = OptionalService<KartManager>();
    _gameplayManager = OptionalService<GameplayManager>();
}

// The services may be gone by now: only what this object holds itself is let go.
WZStationsController::~WZStationsController() {
    for (const auto& ref : _stationRefs) {
        if (WZStation* station = ref.Get()) {
            station->OnEnter.UnsubscribeOwner(this);
            station->OnLeave.UnsubscribeOwner(this);
            station->HostStep = nullptr;
        }
    }
    _cooldown = Utilities::KillSequence(_cooldown);
    _leftStationRecently = Utilities::KillSequence(_leftStationRecently);
    // Entries are compared by controller, not looked up by runtime: a later controller may have
    // taken over the runtime's entry, and that one must stay.
    for (auto it = HostControllers().begin(); it != HostControllers().end();)
        it = it->second == this ? HostControllers().erase(it) : std::next(it);
}

Kart* WZStationsController::MyKart() const {
    auto* karts = _kartManager != nullptr ? _kartManager : OptionalService<KartManager>();
    return karts != nullptr ? karts->MyKart() : nullptr;
}

// A missing kart or one without Health counts as dead, so zone events that come before the kart
// exists are ignored.
bool WZStationsController::MyKartIsDead() const {
    Kart* kart = MyKart();
    return kart == nullptr || kart->Health == nullptr || !kart->Health->IsAlive();
}

void WZStationsController::Init(WZStationSettings* settings) {
    // The constructor may have run before these services were registered, so they are looked up
    // once more.
    if (_kartManager == nullptr) _kartManager = OptionalService<KartManager>();
    if (_gameplayManager == nullptr) _gameplayManager = OptionalService<GameplayManager>();
    _settings = settings;
    if (_settings == nullptr) Engine::Debug::LogError("WZStationsController.Init: WZStationSettings is NULL!");
    WorldObjects* world = _gameplayManager != nullptr ? _gameplayManager->WorldObjects() : nullptr;
    if (world == nullptr) {
        Engine::Debug::LogError("WZ stations not found");
    } else {
        _stations.clear();
        _stationRefs.clear();
        // The id is the station's position in the world's list and is what the slot events carry,
        // so each peer needs the same order. If the second of three stations was destroyed, the
        // others keep 0 and 2.
        int id = 0;
        for (const auto& ref : world->WZStations) {
            WZStation* station = ref.Get();
            // A station destroyed since it woke keeps its place, so the numbers stay alike.
            const int stationId = id++;
            if (station == nullptr) continue;
            // The id goes in before Init, which makes the slots and on the host announces them.
            station->SetStationId(stationId);
            station->Init();
            _stations.push_back(station);
            _stationRefs.emplace_back(station);
        }
        OnSetListStation.Raise(_stations);
    }
    std::weak_ptr<int> alive = _alive;
    for (WZStation* station : _stations) {
        // Dropping this owner's handlers first lets Init run again without a station calling two
        // of them.
        station->OnEnter.UnsubscribeOwner(this);
        station->OnLeave.UnsubscribeOwner(this);
        station->OnEnter.Subscribe([this, alive](WZStation* s) { if (!alive.expired()) OnEnteredStationArea(s); }, this);
        station->OnLeave.Subscribe([this, alive](WZStation* s) { if (!alive.expired()) OnLeftStationArea(s); }, this);
        station->HostStep = [this, alive](WZStation& s) { if (!alive.expired()) HostWatch(s); };
    }
    if (ObjectivesController* objectives = _gameplayManager ? _gameplayManager->ObjectivesController() : nullptr) {
        if (_objectiveToken != 0) objectives->OnObjectiveStarted.Unsubscribe(_objectiveToken);
        _objectiveToken = objectives->OnObjectiveStarted.Subscribe(
            [this, alive](Objective& objective) { if (!alive.expired()) OnObjectiveStartedHandler(objective); }, this);
    }
    // Null on a client, which makes HostWatch return at once and AcceptLeave refuse.
    _hostRuntime = HostRuntime();
    if (_hostRuntime != nullptr) HostControllers()[_hostRuntime] = this;
}

void WZStationsController::Dispose() {
    for (const auto& ref : _stationRefs) {
        if (WZStation* station = ref.Get()) {
            station->OnEnter.UnsubscribeOwner(this);
            station->OnLeave.UnsubscribeOwner(this);
            station->HostStep = nullptr;
        }
    }
    if (_gameplayManager != nullptr) {
        if (ObjectivesController* objectives = _gameplayManager->ObjectivesController()) {
            if (_objectiveToken != 0) objectives->OnObjectiveStarted.Unsubscribe(_objectiveToken);
        }
        if (PauseController* pause = _gameplayManager->PauseController()) pause->IsOnPauseChanged.UnsubscribeOwner(this);
    }
    _objectiveToken = 0;
    ListenToMapSwitches(false);
    // The dialog is closed here only while no station is entered and the own kart is alive; in a
    // stay, `_currentStation` and the dialog are left as they are.
    if (_enteredStation.Get() == nullptr && !MyKartIsDead()) {
        _currentStation = nullptr;
        CloseDialog();
    }
    _leftStationRecently = Utilities::KillSequence(_leftStationRecently);
    // This list is shared by all controllers, so clearing it drops the marks of each of them.
    LeftRecently().clear();
    _cooldownTime = 0;
    ResetCooldown();
    _hostVisits.clear();
    _hostRuntime = nullptr;
    // From here on OfHost no longer finds this controller, and the wire check for leave events
    // answers false.
    for (auto it = HostControllers().begin(); it != HostControllers().end();) {
        it = it->second == this ? HostControllers().erase(it) : std::next(it);
    }
}

// One map for the whole process, keyed by runtime, so that several runtimes in one process each
// find their own controller. The pointers own nothing: Dispose and the destructor must take them
// out.
std::map<const Net::NetworkRuntime*, WZStationsController*>& WZStationsController::HostControllers() {
    static std::map<const Net::NetworkRuntime*, WZStationsController*> controllers;
    return controllers;
}

std::vector<Engine::Ref<Kart>>& WZStationsController::LeftRecently() {
    static std::vector<Engine::Ref<Kart>> karts;
    return karts;
}

bool WZStationsController::LeftStationRecently(const Kart* kart) {
    if (kart == nullptr) return false;
    for (const auto& ref : LeftRecently())
        if (ref.Get() == kart) return true;
    return false;
}

void WZStationsController::SetLeftStationRecently(Kart* kart, bool value) {
    auto& karts = LeftRecently();
    // Removes the kart's old entry along with those of destroyed karts, so marking the same kart
    // twice leaves one entry and the list does not grow with dead references.
    std::erase_if(karts, [kart](const Engine::Ref<Kart>& ref) { return ref.Get() == nullptr || ref.Get() == kart; });
    if (value && kart != nullptr) karts.emplace_back(kart);
}

WZStationsController* WZStationsController::OfHost(const Net::NetworkRuntime* runtime) {
    auto it = HostControllers().find(runtime);
    return it != HostControllers().end() ? it->second : nullptr;
}

// ---- Entrance, stay, leave of the own kart ----

void WZStationsController::OnEnteredStationArea(WZStation* station) {
    if (MyKartIsDead()) return;
    _currentStation = station;
    PauseController* pause = _gameplayManager != nullptr ? _gameplayManager->PauseController() : nullptr;
    if (pause != nullptr && pause->IsOnPause()) {
        // Coming in a second time during the same pause would otherwise leave two handlers
        // waiting.
        pause->IsOnPauseChanged.UnsubscribeOwner(this);
        std::weak_ptr<int> alive = _alive;
        // Waits for the end of the pause and then lets go of itself. TryOpenDialog tests
        // everything again at that moment, and OnLeftStationArea removes the handler if the kart
        // drives out first.
        pause->IsOnPauseChanged.Subscribe(
            [this, alive, pause](bool paused) {
                if (alive.expired() || paused) return;
                pause->IsOnPauseChanged.UnsubscribeOwner(this);
                TryOpenDialog(false);
            },
            this);
        ListenToMapSwitches(true);
        return;
    }
    // Comes before the attempt to open, because TryOpenDialog gives up while the large map is
    // showing; the switch back to the minimap then opens the dialog.
    ListenToMapSwitches(true);
    TryOpenDialog(false);
}

// Lets go of the former maps controller in either case, so repeated calls with true never stack
// handlers, and false only unsubscribes.
void WZStationsController::ListenToMapSwitches(bool listen) {
    if (UI::Map::MapsController* maps = _mapsController.Get()) maps->OnSwitchedMap.UnsubscribeOwner(this);
    _mapsController = nullptr;
    if (!listen) return;
    UIObjects* objects = UIObjects::Instance();
    UI::Map::MapsController* maps = objects != nullptr ? objects->mapsController.Get() : nullptr;
    if (maps == nullptr) return;
    _mapsController = maps;
    std::weak_ptr<int> alive = _alive;
    maps->OnSwitchedMap.Subscribe(
        [this, alive](bool isMiniMap) {
            if (alive.expired()) return;
            // `_dialogOpen` keeps a switch to the minimap from opening the dialog twice. The large
            // map closes it, but `_currentStation` stays, which is what lets it come back.
            if (isMiniMap && !_dialogOpen)
                TryOpenDialog(false);
            else if (!isMiniMap && _dialogOpen)
                CloseDialog();
        },
        this);
}

void WZStationsController::OnLeftStationArea(WZStation*) {
    // During a stay `_enteredStation` is set and leaving the zone means nothing; LeaveStation does
    // the closing then.
    if (_enteredStation.Get() != nullptr || MyKartIsDead()) return;
    _currentStation = nullptr;
    CloseDialog();
    if (_gameplayManager != nullptr)
        if (PauseController* pause = _gameplayManager->PauseController()) pause->IsOnPauseChanged.UnsubscribeOwner(this);
    ListenToMapSwitches(false);
}

// Sets only what LeaveStation looks for, so a tutorial can leave a station that was never entered
// through the dialog.
void WZStationsController::SetupTutorialStation(WZStation* station) { _enteredStation = station; }

void WZStationsController::EnterStation(WZStation* station, bool respawning) {
    _currentStation = station;
    TryOpenDialog(respawning);
}

// With `respawning` the tests for a living kart and for the minimap are skipped, and the enter
// click is made by code at the end. Otherwise the dialog waits for the player.
void WZStationsController::TryOpenDialog(bool respawning) {
    if (_currentStation.Get() == nullptr) return;
    if (!respawning && MyKartIsDead()) return;
    if (UIObjects* objects = UIObjects::Instance(); !respawning && objects != nullptr)
        if (UI::Map::MapsController* maps = objects->mapsController.Get(); maps != nullptr && !maps->IsMiniMap()) return;
    _dialogOpen = true;
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs == nullptr) {
        // With no dialog to click in, a respawning kart still has to begin its stay, so the click
        // handler is called directly. An ordinary entrance ends here.
        if (respawning) OnEnterButtonClickedHandler();
        return;
    }
    WZStationViews::RegisterAll();
    dialogs->CloseAll();
    auto state = std::make_shared<WZStationDialogState>(_settings, respawning);
    auto* dialog = dynamic_cast<WZStationDialogContext*>(dialogs->Open(Dialogs::DialogTypeId::WZStationDialog, state));
    _wzStationDialog = dialog;
    if (dialog == nullptr) return;
    std::weak_ptr<int> alive = _alive;
    _enterClickToken = dialog->OnEnterClick.Subscribe([this, alive] {
        if (!alive.expired()) OnEnterButtonClickedHandler();
    });
    // A dialog may open in the middle of a cooldown: with 9 s left, the button's countdown starts
    // at 9 and the button stays disabled until ResetCooldown enables it.
    if (_cooldownTime > 0) {
        if (Countdown* countdown = dialog->EnterBtnCountdown()) countdown->StartCountdown(static_cast<long>(_cooldownTime));
        if (Engine::UI::Button* enter = dialog->EnterBtn()) enter->SetInteractable(false);
    }
    // Must follow the subscription above, or nobody would hear the click.
    if (respawning) dialog->OnEnterButtonClick();
}

void WZStationsController::CloseDialog() {
    // Cleared before the null test, as TryOpenDialog sets the flag even when no dialog manager
    // exists.
    _dialogOpen = false;
    WZStationDialogContext* dialog = _wzStationDialog.Get();
    // The reference is dropped before the manager closes the dialog, so a nested CloseDialog finds
    // nothing left to do.
    _wzStationDialog = nullptr;
    if (dialog == nullptr) return;
    dialog->OnEnterClick.Unsubscribe(_enterClickToken);
    _enterClickToken = 0;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>())
        dialogs->CloseSpecificDialog(Dialogs::DialogTypeId::WZStationDialog);
}

// Does nothing without a dialog; TryOpenDialog applies a running cooldown to one opened later.
// `_cooldownTime` must already hold the new value when `running` is true.
void WZStationsController::ShowEnterCooldown(bool running) {
    WZStationDialogContext* dialog = _wzStationDialog.Get();
    if (dialog == nullptr) return;
    if (Engine::UI::Button* enter = dialog->EnterBtn()) enter->SetInteractable(!running);
    Countdown* countdown = dialog->EnterBtnCountdown();
    if (countdown == nullptr) return;
    if (running)
        countdown->StartCountdown(static_cast<long>(_cooldownTime));
    else
        countdown->Stop();
}

void WZStationsController::OnEnterButtonClickedHandler() {
    if (_isCooldown || _currentStation.Get() == nullptr) return;
    // Set before the kart is frozen, because OnLeftStationArea ignores zone exits only while this
    // is set.
    _enteredStation = _currentStation;
    Kart* kart = MyKart();
    if (kart != nullptr) {
        const float stay = _settings != nullptr ? static_cast<float>(_settings->stationStayDuration) : 10.0f;
        kart->SetVehicleStatus(Kart::Status(true, false), stay);
        kart->SetActive(false, true);
        if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) audio->Mute();
    }
    UpdateSlots();
}

// Passes the cooling slots to the dialog so that their tiles show it from the start. Without a
// dialog only null slots are reported.
void WZStationsController::UpdateSlots() {
    WZStation* station = _currentStation.Get();
    if (station == nullptr) {
        Engine::Debug::LogError("_currentStation is null");
        return;
    }
    WZStationDialogContext* dialog = _wzStationDialog.Get();
    for (const auto& slot : station->wzStationSlots) {
        if (!slot)
            Engine::Debug::LogError(station->Name() + " slot is null");
        else if (dialog != nullptr && slot->CooldownTime() > 0)
            dialog->UpdateCooldownOnItems(slot->SlotNumber());
    }
}

// Ends the stay of the own kart: it closes the dialog, wakes the kart, moves it to an exit point,
// and starts the entrance and weapon cooldowns. A `customCooldown` above 0 replaces the entrance
// cooldown from the settings; 0 or less means the settings' value, or 15 s without settings.
void WZStationsController::LeaveStation(int customCooldown) {
    CloseDialog();
    Kart* kart = MyKart();
    if (kart != nullptr) kart->SetActive(true, true);
    // A timer from an earlier leave would end the new mark too soon: after leaves at 0 s and 0.3
    // s, the first timer would clear it at 0.5 s instead of 0.8 s.
    _leftStationRecently = Utilities::KillSequence(_leftStationRecently);
    SetLeftStationRecently(kart, true);
    std::weak_ptr<int> alive = _alive;
    // The timer holds a reference and not a bare pointer, since the kart may be destroyed within
    // the half second.
    Engine::Ref<Kart> left(kart);
    _leftStationRecently = Utilities::DoActionDelayed(
        [this, alive, left] {
            if (alive.expired()) return;
            if (Kart* k = left.Get()) SetLeftStationRecently(k, false);
            _leftStationRecently = {};
        },
        kLeftRecentlySeconds);

    const bool tutorial = _gameplayManager != nullptr &&
                          _gameplayManager->GameplayMode() == Enumerators::GameplayMode::Tutorial;
    WZStation* entered = _enteredStation.Get();
    if (tutorial) {
        if (entered == nullptr) {
            Engine::Debug::LogError("_enteredStation is null");
            return;
        }
        Engine::Transform* container = entered->spawnPointsContainer;
        if (kart != nullptr && container != nullptr && !container->Children().empty()) {
            // The tutorial takes the first exit point without asking whether it is free, and also
            // turns the kart the way the point faces.
            Engine::Transform* point = container->Children().front();
            kart->transform()->SetPosition(point->position());
            if (Engine::Transform* rotator = kart->rotator.Get()) rotator->SetRotation(point->rotation());
        }
        if (kart != nullptr) kart->SetVehicleStatus(Kart::Status(false, true), 0);
        _enteredStation = nullptr;
    } else {
        if (entered == nullptr) {
            Engine::Debug::LogError("_enteredStation is null");
        } else if (kart != nullptr) {
            kart->transform()->SetPosition(GetFreeSpawnPoint(entered, kart));
        }
        // Cleared after the move, with or without a station. From now on OnLeftStationArea reacts
        // to zone exits again, so the kart's exit from the entrance zone can clear
        // `_currentStation`.
        _enteredStation = nullptr;
        if (kart != nullptr) {
            const float invincible = _settings != nullptr ? static_cast<float>(_settings->invincibilityDuration) : 5.0f;
            kart->SetVehicleStatus(Kart::Status(true, true), invincible);
            Engine::Ref<Kart> target(kart);
            const WZStationSettings* settings = _settings;
            // A frame later the kart or this controller may be gone, so both are tested before the
            // command runs. For the owner the command also posts the leave event, which the
            // tutorial branch therefore never sends.
            Utilities::DoActionNextFrame([target, settings, alive] {
                if (alive.expired() || target.Get() == nullptr) return;
                InvincibilityAfterWZStationCommand(target.Get(), settings).Execute();
            });
        }
    }
    // A cooldown that began during the stay is kept, not restarted: if an objective set 30 s and
    // 22 are left, the kart waits those 22 and not the usual 15.
    if (!_isCooldown) {
        const int entrance = _settings != nullptr ? _settings->entranceCooldown : 15;
        SetOnCooldown(customCooldown > 0 ? customCooldown : entrance);
    }
    const float invincibility = _settings != nullptr ? static_cast<float>(_settings->invincibilityDuration) : 5.0f;
    if (kart != nullptr && kart->Weapon != nullptr) kart->Weapon->StartCooldown(invincibility);
    if (kart != nullptr)
        if (auto* audio = kart->GetComponent<TarnwellKartPhysics::KartAudio>()) audio->Unmute();
    // Listeners get the seconds of invincibility, not the entrance cooldown.
    OnLeaveWZStation.Raise(invincibility);
}

// ---- Entrance cooldown ----

void WZStationsController::SetOnCooldown(int seconds) {
    // Starts the count over from `seconds`, whatever was running. The old timer is killed first,
    // or two of them would count the same number down at double speed. A value of 0 or less still
    // blocks the entrance until the first tick, one second later.
    _isCooldown = true;
    _cooldown = Utilities::KillSequence(_cooldown);
    _cooldownTime = seconds;
    std::weak_ptr<int> alive = _alive;
    _cooldown = Utilities::DoActionDelayed([this, alive] { if (!alive.expired()) CooldownTick(); }, 1.0f);
    ShowEnterCooldown(true);
}

void WZStationsController::CooldownTick() {
    // This sequence is the one now running, so its handle is dropped before ResetCooldown could
    // try to kill it.
    _cooldown = {};
    // From 3 the ticks leave 2, then 1, and the third reaches 0 and frees the entrance, 3 s after
    // the start.
    if (--_cooldownTime <= 0) {
        ResetCooldown();
        return;
    }
    std::weak_ptr<int> alive = _alive;
    _cooldown = Utilities::DoActionDelayed([this, alive] { if (!alive.expired()) CooldownTick(); }, 1.0f);
}

void WZStationsController::ResetCooldown() {
    _cooldownTime = 0;
    ShowEnterCooldown(false);
    _isCooldown = false;
    _cooldown = Utilities::KillSequence(_cooldown);
}

void WZStationsController::OnObjectiveStartedHandler(Objective& objective) {
    if (objective.type != Enumerators::ObjectiveType::StayInZone) return;
    ObjectiveZonesSettings* zones = ObjectiveZonesSettings::Instance();
    // Replaces a cooldown already running, even a longer one, unlike LeaveStation, which keeps it.
    SetOnCooldown(zones != nullptr ? zones->stayInZoneTimeframe : 30);
}

// ---- Places ----

WZStation* WZStationsController::GetClosesWZStation(Engine::Vector3 position) const {
    WZStation* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : _stationRefs) {
        WZStation* station = ref.Get();
        if (station == nullptr) continue;
        const float d = Engine::Vector3::Distance(station->transform()->position(), position);
        // With `<=` the later of two equally distant stations wins. The result is null when no
        // station is left.
        if (d <= bestDistance) {
            best = station;
            bestDistance = d;
        }
    }
    return best;
}

WZStation* WZStationsController::GetRandomWZStation() const {
    if (_stations.empty()) return nullptr;
    // The draw covers stations destroyed since Init too, so the result can be null even when the
    // list is not empty.
    return _stationRefs[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(_stationRefs.size())))].Get();
}

Engine::Vector3 WZStationsController::GetFreeSpawnPoint(WZStation* station, Kart* kart) const {
    const Engine::Vector3 own = kart != nullptr ? kart->transform()->position() : Engine::Vector3{};
    if (station == nullptr) {
        Engine::Debug::LogError("GetFreeSpawnPoint error, station is null for: " +
                                (kart != nullptr ? kart->gameObject()->name() : std::string()));
        return own;
    }
    // Only reported: the exit points alone decide the place, so the search goes on.
    if (station->exitZone == nullptr)
        Engine::Debug::LogError("exitZone is NULL for WZ Station: " + station->Name() + ". Please, assign it!");
    // Without exit points the kart stays where it is.
    if (station->spawnPointsContainer == nullptr || station->spawnPointsContainer->Children().empty()) return own;
    const auto& points = station->spawnPointsContainer->Children();
    for (Engine::Transform* point : points) {
        const Engine::Vector3 candidate = point->position();
        bool occupied = false;
        if (_kartManager != nullptr) {
            for (const auto& ref : _kartManager->Karts()) {
                Kart* other = ref.Get();
                // The test is strict: a kart 5 m away blocks the point, one exactly 6 m away does
                // not. `kart` itself is among the karts tested.
                if (other != nullptr && Engine::Vector3::Distance(other->transform()->position(), candidate) < kSpawnPointRadius) {
                    occupied = true;
                    break;
                }
            }
        }
        if (!occupied) return candidate;
    }
    // With every point blocked, the last one is used all the same, so karts may end up close
    // together there.
    return points.back()->position();
}

// ---- Slots across the peers ----

WZStation* WZStationsController::FindStation(int id) const {
    for (const auto& ref : _stationRefs)
        if (WZStation* station = ref.Get(); station != nullptr && station->StationId() == id) return station;
    return nullptr;
}

std::string WZStationsController::SlotListText(const WZStation& station) {
    // Ids 3, 7 and 12 give {"SlotItemIDs":[3,7,12]}, in slot order. OnSlotWasSettedEventHandler
    // reads this very key.
    nlohmann::json json = {{"SlotItemIDs", station.SlotItemIds()}};
    return json.dump();
}

int WZStationsController::GetNewItemForSlot(WZStation* station) const {
    return station != nullptr ? static_cast<int>(station->GetSingleRandomItem()) : static_cast<int>(PowerupType::SodaLauncher);
}

void WZStationsController::SetNewItemForSlot(WZStation* station, int slotNumber, int item) {
    if (station != nullptr) station->SetNewItemToSlot(slotNumber, item);
}

void WZStationsController::DisableCurrentSlot(WZStation* station, int slotNumber, int cooldown) {
    if (station != nullptr) station->SetCooldownToSlot(slotNumber, cooldown);
}

Kart* WZStationsController::KartOfConnection(std::uint32_t connection) const {
    if (_kartManager == nullptr) return nullptr;
    for (const auto& ref : _kartManager->Karts()) {
        Kart* kart = ref.Get();
        NetworkKartBehaviour* network = NetworkOf(kart);
        if (network == nullptr || network->Entity() == nullptr) continue;
        // Karts this peer owns are left out, so the host's own kart is never returned.
        if (network->Entity()->OwnerConnection().Number == connection && !network->IsOwner()) return kart;
    }
    return nullptr;
}

// The station steps with whichever runtime is current; the watch is of this host's karts.
void WZStationsController::HostWatch(WZStation& station) {
    Net::NetworkRuntime* host = _hostRuntime;
    if (host == nullptr || _kartManager == nullptr || station.entranceZone == nullptr) return;
    const double now = host->Now();
    for (const auto& ref : _kartManager->Karts()) {
        Kart* kart = ref.Get();
        NetworkKartBehaviour* network = NetworkOf(kart);
        // The host's own kart needs no watch here; it goes through the local zone handlers and the
        // dialog.
        if (network == nullptr || network->Entity() == nullptr || network->IsOwner()) continue;
        const std::uint32_t connection = network->Entity()->OwnerConnection().Number;
        HostVisit& visit = _hostVisits[connection];
        const bool inside = station.entranceZone->ContainsPoint(kart->transform()->position());
        if (!inside) {
            // Each station runs this watch, so most find the kart outside; only the station of the
            // visit may end it, and only after AcceptLeave marked it left. A kart that strays out
            // during its stay keeps its visit. The reset keeps the cooldown alone.
            if (visit.stationId == station.StationId() && visit.left) visit = HostVisit{.cooldownUntil = visit.cooldownUntil};
            continue;
        }
        // A station id of 0 or more means a visit is already recorded. A kart that comes in during
        // its cooldown gets no visit yet, but does as soon as the cooldown ends if it is still
        // inside.
        if (visit.stationId >= 0 || now < visit.cooldownUntil) continue;
        visit.stationId = station.StationId();
        visit.bought = false;
        visit.left = false;
        const float rtt = host->FindConnection(ConnectionId(connection)) != nullptr
                              ? host->FindConnection(ConnectionId(connection))->RoundTripTime()
                              : 0.0f;
        // For a stay of 10 s and a round trip of 0.1 s the host allows 10.6 s.
        const float stay = (_settings != nullptr ? _settings->stationStayDuration : 10) + rtt + kWindowMargin;
        visit.stayUntil = now + stay;
        KartStateGuard& guard = KartStateGuard::Of(*host);
        // The allowances opened from here on share the length of the stay. AcceptLeave calls the
        // same functions again with the times of the leave.
        guard.OpenWindow(network->Id(), KartStateGuard::WindowKind::Station, stay);
        guard.OpenSwitchWindow(ConnectionId(connection), stay);
        guard.OpenStationRepair(network->Id(), stay, true);
        // A kart switch at the leave carries the kinds the kart came in with.
        std::set<int> carried;
        if (kart->Weapon != nullptr && kart->Weapon->Type != PowerupType::None) carried.insert(static_cast<int>(kart->Weapon->Type));
        if (kart->Booster != nullptr && kart->Booster->Type != PowerupType::None) carried.insert(static_cast<int>(kart->Booster->Type));
        guard.AllowStationKinds(ConnectionId(connection), carried, stay);
    }
}

bool WZStationsController::InStayWindow(std::uint32_t connection, int stationId) const {
    auto it = _hostVisits.find(connection);
    // A visit counts until AcceptLeave marks it left; `stayUntil` plays no part here.
    return it != _hostVisits.end() && it->second.stationId == stationId && !it->second.left;
}

bool WZStationsController::AcceptLeave(ConnectionId sender, NetworkId kart) {
    Net::NetworkRuntime* host = _hostRuntime;
    if (host == nullptr) return false;
    auto it = _hostVisits.find(sender.Number);
    // A visit already left does not count, so a second leave event for the same visit passes only
    // if a respawn stay is open.
    const bool visiting = it != _hostVisits.end() && it->second.stationId >= 0 && !it->second.left;
    // A revive puts the kart straight into a station's stay, with no drive through its entrance.
    if (!visiting && !KartStateGuard::Of(*host).TakeRespawnStay(sender)) {
        Engine::Debug::LogWarning("WZStationLeaveEvent from connection " + std::to_string(sender.Number) +
                                  " without a stay: dropped");
        return false;
    }
    // A revived kart may have no record yet, so one is made here to carry its cooldown.
    HostVisit& visit = _hostVisits[sender.Number];
    visit.left = true;
    const float rtt = host->FindConnection(sender) != nullptr ? host->FindConnection(sender)->RoundTripTime() : 0.0f;
    // With 5 s of invincibility and a round trip of 0.1 s this is 5.6 s. The switch, repair and
    // item allowances below get only the 0.6 s of round trip and margin.
    const float invincible = (_settings != nullptr ? _settings->invincibilityDuration : 5) + rtt + kWindowMargin;
    KartStateGuard& guard = KartStateGuard::Of(*host);
    guard.OpenWindow(kart, KartStateGuard::WindowKind::Station, invincible);
    guard.OpenSwitchWindow(sender, rtt + kWindowMargin);
    guard.OpenStationRepair(kart, rtt + kWindowMargin, false);
    guard.AllowStationKinds(sender, {}, rtt + kWindowMargin);
    const int entrance = _settings != nullptr ? _settings->entranceCooldown : 15;
    // Round trip and margin are subtracted here, not added, so that the host's cooldown does not
    // outlast the owner's: 15 s with a round trip of 0.1 s ends after 14.4 s. A longer cooldown
    // running on the host, such as one from an objective, counts instead of the entrance value.
    visit.cooldownUntil = host->Now() + std::max(entrance, _isCooldown ? _cooldownTime : 0) - rtt - kWindowMargin;
    return true;
}

void WZStationsController::OnSlotWasUsedEventHandler(const WZStationSlotWasUsed& evnt) {
    if (!IsHost()) return;
    WZStation* station = FindStation(evnt.IDStation());
    if (station == nullptr) {
        Engine::Debug::LogWarning("WZStationSlotWasUsed names no station: " + std::to_string(evnt.IDStation()));
        return;
    }
    WZStationSlot* slot = station->FindSlot(evnt.SlotNumber());
    if (slot == nullptr) {
        Engine::Debug::LogWarning("WZStationSlotWasUsed names no slot " + std::to_string(evnt.SlotNumber()) + " of " +
                                  station->Name());
        return;
    }
    // The host judges a purchase by its own slots; the event's cooldown is not read.
    if (slot->CooldownTime() > 0 || slot->ItemId() != evnt.CurrentItemID()) {
        Engine::Debug::LogWarning("WZStationSlotWasUsed refused: slot " + std::to_string(evnt.SlotNumber()) + " of " +
                                  station->Name() + " is cooling or holds another item");
        return;
    }
    const ConnectionId sender = evnt.RaisedBy();
    // A purchase with no sender connection is taken as the host's own and needs no recorded visit;
    // FindBuyer follows the same convention.
    if (sender) {
        auto visit = _hostVisits.find(sender.Number);
        if (visit == _hostVisits.end() || visit->second.stationId != station->StationId() || visit->second.left ||
            visit->second.bought) {
            Engine::Debug::LogWarning("WZStationSlotWasUsed refused: connection " + std::to_string(sender.Number) +
                                      " is not in a stay at " + station->Name());
            return;
        }
        // Allows one purchase per visit; HostWatch clears the mark when the next visit begins.
        visit->second.bought = true;
        // The bought item reaches the buyer's kart at its leave, which may come as late as the
        // stay's end.
        if (Net::NetworkRuntime* host = _hostRuntime) {
            // With the stay ending at 120.6 and the clock at 118.1, the item stays allowed for 2.5
            // s; a stay already over gives 0, not a negative time.
            const float untilLeave = static_cast<float>(std::max(0.0, visit->second.stayUntil - host->Now()));
            KartStateGuard::Of(*host).AllowStationKinds(sender, {evnt.CurrentItemID()}, untilLeave);
        }
    }
    // Drawn while the slot still holds the sold item. The draw leaves out items held by any slot,
    // so the same item does not come straight back unless the pool is used up.
    const int item = GetNewItemForSlot(station);
    DisableCurrentSlot(station, slot->SlotNumber(), station->BuyItemCooldown());
    SetNewItemForSlot(station, slot->SlotNumber(), item);
    // Posted after the slot has changed, so the list already holds the new item while the separate
    // item id still names the sold one. The cooldown is clamped for the event: 300 s would go out
    // as 255.
    WZStationSlotWasSetted::Post(EventTargets::AllClients, std::clamp(station->BuyItemCooldown(), 0, 255),
                                 slot->SlotNumber(), station->StationId(), evnt.CurrentItemID(), SlotListText(*station));
    // Quest and achievement counts are kept only on a matchmaking server; elsewhere the purchase
    // is complete at this point.
    if (!NetworkManager::IsMatchmakingServer()) return;
    MatchPlayerBehaviour* buyer = FindBuyer(sender);
    if (buyer == nullptr) return;
    buyer->Data().QuestsProgress[Enumerators::QuestObjective::BuyItems] += 1;
    buyer->Data().AchievementsProgress[Enumerators::AchievementObjective::BuyItems] += 1;
}

MatchPlayerBehaviour* WZStationsController::FindBuyer(ConnectionId sender) const {
    if (_gameplayManager == nullptr || _gameplayManager->PlayersRegistry() == nullptr) return nullptr;
    for (const auto& ref : _gameplayManager->PlayersRegistry()->Players()) {
        MatchPlayerBehaviour* player = ref.Get();
        if (player == nullptr || player->entity() == nullptr) continue;
        const ConnectionId controller = player->entity()->ControllerId();
        // Without a sender the buyer is the player whose entity has no controlling connection.
        if (sender ? controller == sender : !controller) return player;
    }
    return nullptr;
}

void WZStationsController::OnSlotWasSettedEventHandler(const WZStationSlotWasSetted& evnt) {
    WZStation* station = FindStation(evnt.IDStation());
    if (station == nullptr || station->FindSlot(evnt.SlotNumber()) == nullptr) {
        Engine::Debug::LogWarning("WZStationSlotWasSetted names no station " + std::to_string(evnt.IDStation()) +
                                  " or slot " + std::to_string(evnt.SlotNumber()));
        return;
    }
    // Applied before the list is read, so the slot cools even if the list turns out unreadable.
    station->SetCooldownToSlot(evnt.SlotNumber(), evnt.Cooldown());
    nlohmann::json parsed = BoundedJson::Parse(evnt.SlotItemIDs());
    std::vector<int> ids;
    // The object test comes first, because indexing any other JSON value by a key throws.
    bool ok = parsed.is_object() && parsed.contains("SlotItemIDs") && parsed["SlotItemIDs"].is_array();
    if (ok) {
        for (const auto& id : parsed["SlotItemIDs"]) {
            // One entry such as 3.0 or "3" spoils the whole list, so the slots are never filled
            // from part of it.
            if (!id.is_number_integer()) {
                ok = false;
                break;
            }
            ids.push_back(id.get<int>());
        }
    }
    if (!ok) {
        Engine::Debug::LogWarning("WZStationSlotWasSetted: unreadable slot list for " + station->Name());
        return;
    }
    station->SetSlotIDs(ids);
}

void WZStationsController::OnSlotWasCreatedHandler(const WZStationSlotWasCreated& evnt) {
    WZStation* station = FindStation(evnt.StationID());
    // The order matters: FindSlot may be called only once the station is known to exist. An id
    // outside the pool is refused before it reaches the slot.
    if (station == nullptr || station->FindSlot(evnt.SlotNumber()) == nullptr || !WZStation::IsPoolItem(evnt.ItemID())) {
        Engine::Debug::LogWarning("WZStationSlotWasCreated names no station " + std::to_string(evnt.StationID()) +
                                  ", slot " + std::to_string(evnt.SlotNumber()) + " or item " +
                                  std::to_string(evnt.ItemID()));
        return;
    }
    station->SetNewItemToSlot(evnt.SlotNumber(), evnt.ItemID());
}

void WZStationsController::OnLeaveEventHandler(const WZStationLeaveEvent& evnt) {
    if (_kartManager == nullptr) return;
    for (const auto& ref : _kartManager->Karts()) {
        Kart* kart = ref.Get();
        NetworkKartBehaviour* network = NetworkOf(kart);
        if (network == nullptr || network->Id() != evnt.UserNetworkID()) continue;
        // The owner has already run the command in LeaveStation; running it again would add a
        // second buff.
        if (network->IsOwner()) return;
        InvincibilityAfterWZStationCommand(kart, StaticSettings()).Execute();
        return;
    }
}

void WZStationsController::RegisterWireLimits(ReceivePolicy& policy, const Net::NetworkRuntime& runtime) {
    // The check holds the runtime, not a controller, and looks the controller up at each event, so
    // it keeps working as rounds replace their controllers. The runtime has to outlive the
    // policy's use of it.
    const Net::NetworkRuntime* host = &runtime;
    policy.SetLimitCheck(WZStationLeaveEvent::TypeIdValue, LimitOwner, [host](const NetworkEvent& evnt, ConnectionId sender) {
        // Without a station controller (no round) there is no stay to explain a leave.
        WZStationsController* controller = OfHost(host);
        // The check is registered under this event's type id, which is what makes the static cast
        // valid.
        const auto& leave = static_cast<const WZStationLeaveEvent&>(evnt);
        return controller != nullptr && controller->AcceptLeave(sender, leave.UserNetworkID());
    });
}

}  // namespace Marvane
