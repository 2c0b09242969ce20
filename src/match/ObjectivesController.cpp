/*
 * Drives a match through its chain of reach and stay objectives. Init builds the list from the
 * scene's zones and has to come before Start, which on the host arms the first timer; every expiry
 * then calls SetCurrentObjective for the next entry until the list is empty. The host draws the
 * zones, takes each objective off its list as it starts and posts its id, while the other peers
 * keep a full list and look that id up. Alongside the objective timer, one repeating check damages
 * karts outside the zone during a stay objective, and another updates the arrow and the fulfilled
 * state. Timer callbacks are wrapped by Guarded, so they run under the match's own runtime and not
 * after the controller is gone.
 */
#include "match/ObjectivesController.h"

#include <algorithm>
#include <string>

#include "app/LocalizationManager.h"
#include "app/MissingParts.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/extensions/ListExtensions.h"
#include "app/sound/SoundManager.h"
#include "backend/GameConfigManager.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "match/MatchPlayerData.h"
#include "match/ObjectiveZone.h"
#include "match/ObjectiveZonesSettings.h"
#include "matchui/ObjectiveArrow.h"
#include "matchui/ObjectiveCountdown.h"
#include "platform/engine/Engine.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/ObjectiveChanged.h"
#include "netschema/RefreshObjectiveData.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Time.h"
#include "platform/net/INetworkRuntime.h"
#include "platform/net/NetworkRuntime.h"
#include "progression/QuestManager.h"
#include "progression/PerksManager.h"

#ifdef MARVANE_DEV_TOOLS
#include "app/devtools/DevDialogContext.h"
#endif

namespace Marvane {

namespace {

using Enumerators::ObjectiveType;
using TarnwellKartPhysics::Kart;

std::string Bool(bool value) { return value ? "True" : "False"; }

// Replaces the first occurrence only; a text without the placeholder comes back unchanged. "Reach
// {0}" with "Harbor" gives "Reach Harbor".
std::string Replace(std::string text, const std::string& placeholder, const std::string& value) {
    const auto at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

// A timer that can tell its full duration and the time it has run: a sequence of one interval,
// in game time.
Tweening::SequenceHandle Timer(std::function<void()> call, float seconds) {
    auto sequence = Tweening::TweenManager::NewSequence();
    sequence->AppendInterval(seconds);
    sequence->OnComplete(std::move(call));
    sequence->Play();
    return sequence;
}

// Makes the match's runtime current while a timer of the controller runs (several peers may
// share one process), and puts the previous one back.
class RuntimeScope {
public:
    explicit RuntimeScope(INetworkRuntime* runtime) : _previous(CurrentNetworkRuntime()) {
        auto* running = dynamic_cast<Net::NetworkRuntime*>(runtime);
        // Nothing is switched for a missing or stopped runtime, or one that is current already.
        // The previous runtime then stays current and the destructor has nothing to undo.
        if (runtime == nullptr || runtime == _previous || running == nullptr || !running->IsRunning()) return;
        SetCurrentNetworkRuntime(runtime);
        _switched = true;
    }
    ~RuntimeScope() {
        if (_switched) SetCurrentNetworkRuntime(_previous);
    }
    // A copy would put the previous runtime back a second time, possibly after someone else had
    // set another.
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;

private:
    INetworkRuntime* _previous;
    bool _switched = false;
};

}  // namespace

// Each of these may be null, and the methods check before they use one. Without the game config 3
// zones are kept, without localization the descriptions are empty, and without the kart manager no
// kart is checked.
ObjectivesController::ObjectivesController()
    : _kartManager(OptionalService<KartManager>()),
      _gameplayManager(OptionalService<GameplayManager>()),
      _perksManager(OptionalService<PerksManager>()),
      _soundManager(OptionalService<SoundManager>()),
      _localizationManager(OptionalService<LocalizationManager>()),
      _gameConfigManager(OptionalService<Core::Managers::GameConfigManager>()) {}

ObjectivesController::~ObjectivesController() { KillTimers(); }

// The wrapped call holds a raw this together with a weak reference to _alive, and tests that
// reference before it touches any member. The runtime is read when the call runs, not when it is
// wrapped, so a runtime set again by Start is the one used.
std::function<void()> ObjectivesController::Guarded(std::function<void()> call) {
    std::weak_ptr<int> alive = _alive;
    return [this, alive, call = std::move(call)] {
        if (alive.expired()) return;
        RuntimeScope scope(_runtime);
        call();
    };
}

// With no runtime at all the peer counts as host, so objectives also run without a network
// session.
bool ObjectivesController::IsHost() const {
    INetworkRuntime* runtime = _runtime != nullptr ? _runtime : CurrentNetworkRuntime();
    return runtime == nullptr || runtime->IsServer();
}

// Decides what the status check does: a match server looks after the first-in-zone quest, while
// any other peer, a playing host included, tests its own kart.
bool ObjectivesController::IsMatchServer() const { return NetworkManager::IsMatchmakingServer() && IsHost(); }

// Spectating joins with the spectator mode; until then a peer always shows its own kart.
bool ObjectivesController::IsSpectating() const { return false; }

// ---- Life -------------------------------------------------------------------------------------

void ObjectivesController::Init(ObjectiveZonesSettings* settings) {
    _settings = settings;
    // Has to be set before UpdateObjectives, which asks IsHost() whether this peer draws the
    // zones.
    _runtime = CurrentNetworkRuntime();
    if (settings == nullptr) {
        // Without settings the list stays empty, so the host still ends the match (and reports
        // it) when the objectives start, instead of leaving the round without an end.
        Engine::Debug::LogError("<color=red>ObjectivesController Initialization failed! ObjectiveZonesSettings is NULL!</color>");
        _objectives.clear();
        return;
    }
    if (settings->commonZones.empty())
        Engine::Debug::LogError("ObjectivesController: the scene has no objective zones; the match ends when the objectives start");
    UpdateObjectives();
}

void ObjectivesController::Start(float delay) {
#ifdef MARVANE_DEV_TOOLS
    // Returns before anything is enabled or armed, so no first objective is ever started from
    // here.
    if (DevDialogContext::FreeRideEnabled) {
        Engine::Debug::Log("***FREE RIDE ENABLED, NO OBJECTIVES!***");
        return;
    }
#endif
    _runtime = CurrentNetworkRuntime();
    _objectivesEnabled = true;
    // Other peers arm nothing here; they follow the objectives the host announces.
    if (!IsHost()) return;
    // Kept as an absolute time, so that later objectives are counted from the planned moment and
    // not from the frame in which a timer happened to fire.
    _objectiveDueAt = Engine::Time::TimeSinceStart() + delay;
    _startTimer = Utilities::KillSequence(_startTimer);
    _startTimer = Utilities::DoActionDelayed(Guarded([this] {
                                                 // The handle is dropped first because
                                                 // SetCurrentObjective kills all timers, and this one
                                                 // is in the middle of its own callback.
                                                 _startTimer = {};
                                                 // Tells SetCurrentObjective that a timer made the
                                                 // call, so the new objective follows on from the due
                                                 // time. It is reset straight afterwards, so calls
                                                 // from elsewhere count from now.
                                                 _onTime = true;
                                                 SetCurrentObjective(ObjectivePtr{});
                                                 _onTime = false;
                                             }),
                                             delay);
}

// The state is cleared before the event, so handlers already see no current objective. The list
// itself is left alone.
void ObjectivesController::Stop() {
    KillTimers();
    _objectiveDueAt = -1.0;
    _currentObjective.reset();
    OnObjectivesStopped.Raise();
}

void ObjectivesController::Dispose() { Stop(); }

// Also runs at the start of every objective change, so that no expiry or check of the previous
// objective fires into the new one.
void ObjectivesController::KillTimers() {
    _objectiveTimer = Utilities::KillSequence(_objectiveTimer);
    _zoneCheckTimer = Utilities::KillSequence(_zoneCheckTimer);
    _statusCheckTimer = Utilities::KillSequence(_statusCheckTimer);
    _startTimer = Utilities::KillSequence(_startTimer);
}

bool ObjectivesController::IsTimerRunning() const { return _objectiveTimer && _objectiveTimer->IsActive(); }
bool ObjectivesController::IsStartTimerRunning() const { return _startTimer && _startTimer->IsActive(); }

// ---- The list -----------------------------------------------------------------------------------

std::vector<ObjectiveZone*> ObjectivesController::NumberedZones() const {
    std::vector<ObjectiveZone*> zones;
    if (_settings == nullptr) return zones;
    int id = 0;
    for (ObjectiveZone* zone : _settings->commonZones) {
        if (zone == nullptr) continue;
        // Ids go up in twos, 0, 2, 4, in the order of the scene's list; the odd number after each
        // belongs to the zone's stay objective. Peers with the same scene arrive at the same ids,
        // which is what lets a bare id travel in a message. A null entry uses up no number.
        zone->Id = id;
        id += 2;
        zones.push_back(zone);
    }
    return zones;
}

// An objective whose zone is gone still gets its sentence, with an empty name in it.
std::string ObjectivesController::Describe(const Objective& objective) const {
    if (_localizationManager == nullptr) return {};
    const std::string key = objective.type == ObjectiveType::ReachZone ? "gameplay_ui_reach" : "gameplay_ui_stay_within";
    const ObjectiveZone* zone = objective.zone.Get();
    const std::string name = zone != nullptr ? _localizationManager->GetTranslation(zone->LocalizationKey) : std::string();
    return Replace(_localizationManager->GetTranslation(key), "{0}", name);
}

ObjectivePtr ObjectivesController::AddObjective(ObjectiveZone* zone, int duration, bool reach) {
    auto objective = std::make_shared<Objective>();
    // A zone with id 4 has reach objective 4 and stay objective 5.
    objective->id = zone->Id + (reach ? 0 : 1);
    objective->zone = Engine::Ref<ObjectiveZone>(zone);
    objective->duration = duration;
    objective->type = reach ? ObjectiveType::ReachZone : ObjectiveType::StayInZone;
    objective->description = Describe(*objective);
    _objectives.push_back(objective);
    return objective;
}

void ObjectivesController::LogObjectives(bool withDurations) const {
    Engine::Debug::Log("<color=magenta>Objectives:</color>");
    for (const ObjectivePtr& objective : _objectives) {
        std::string line = "objective: " + std::to_string(objective->id) + " - " + objective->description;
        if (withDurations) line += ", duration: " + std::to_string(objective->duration);
        Engine::Debug::Log(line);
    }
}

void ObjectivesController::UpdateObjectives() {
    _objectives.clear();
    // The zones must be numbered before the shuffle below, or the ids would follow the host's
    // random order and mean other zones on other peers.
    std::vector<ObjectiveZone*> zones = NumberedZones();
    if (IsHost()) {
        // Only the host draws. The others keep all zones, as they cannot know the draw and must
        // find whichever id arrives.
        Extensions::ListExtensions::Shuffle(zones);
        // Dropping from the front of a shuffled list leaves a random choice. With 5 zones and a
        // limit of 3, two go and the list ends up with 6 objectives.
        const int keep = _gameConfigManager != nullptr ? _gameConfigManager->MaxCommonZones : 3;
        while (!zones.empty() && static_cast<int>(zones.size()) > keep) zones.erase(zones.begin());
    }
    if (_settings != nullptr) {
        // The reach objective comes directly before the stay objective of the same zone, and the
        // host plays the list from the front.
        for (ObjectiveZone* zone : zones) {
            AddObjective(zone, _settings->reachZoneTimeframe, true);
            AddObjective(zone, _settings->stayInZoneTimeframe, false);
        }
    }
    OnObjectivesUpdated.Raise(_objectives);
    LogObjectives(false);
}

// ---- The current objective ----------------------------------------------------------------------

void ObjectivesController::SetCurrentObjective(int id, int duration, bool isLast) {
    Engine::Debug::Log("<color=magenta>SetCurrentObjective: " + std::to_string(id) + ", duration: " +
                       std::to_string(duration) + ", isLast: " + Bool(isLast) + "</color>");
    // The id -1 stands for no objective; on a client the null pointer passed on ends the
    // objectives.
    if (id == -1) {
        SetCurrentObjective(ObjectivePtr{});
        return;
    }
    auto found = std::find_if(_objectives.begin(), _objectives.end(), [id](const ObjectivePtr& o) { return o->id == id; });
    if (found == _objectives.end()) {
        // A host on another map, or a damaged message: the objective this peer follows stays.
        Engine::Debug::LogWarning("SetCurrentObjective: no objective " + std::to_string(id) +
                                  " in this scene; the current one stays");
        return;
    }
    (*found)->duration = duration;
    (*found)->isLast = isLast;
    // The received duration was stored in the listed objective first, because the timer is set
    // from that field and not from this peer's own settings.
    SetCurrentObjective(*found);
}

// Null means two things: on the host it asks for the next objective in the list, on any other peer
// it ends the objectives. An empty list ends them for both.
void ObjectivesController::SetCurrentObjective(ObjectivePtr objective) {
    KillTimers();
    const bool host = IsHost();
    if (_objectives.empty() || (objective == nullptr && !host)) {
        _currentObjective.reset();
        OnObjectivesFinished.Raise();
    } else {
        CreateObjectiveArrow();
        // The zone just finished may have no entry left in the host's list, so the loop over the
        // list further down would not reach it.
        if (_currentObjective && _currentObjective->zone) _currentObjective->zone->SetAsTarget(false);
        if (objective == nullptr) objective = _objectives.front();
        _currentObjective = objective;
        float seconds = static_cast<float>(objective->duration);
        if (host) {
            const double now = Engine::Time::TimeSinceStart();
            // A timer fires a little late, and the delay must not add up over the match. Due at
            // 100.0 and fired at 100.3, a 60 second objective is due at 160.0 and its timer runs
            // 59.7 seconds. A change that no timer caused, or a due time still ahead, counts from
            // now.
            const double start = _onTime && _objectiveDueAt >= 0.0 && _objectiveDueAt <= now ? _objectiveDueAt : now;
            _objectiveDueAt = start + objective->duration;
            seconds = static_cast<float>(_objectiveDueAt - now);
        }
        _objectiveTimer = Timer(Guarded([this] {
                                    // Cleared before the expiry is handled, since the next
                                    // objective starts by killing all timers and this one is still
                                    // running its callback.
                                    _objectiveTimer = {};
                                    _onTime = true;
                                    OnObjectiveExpired();
                                    _onTime = false;
                                }),
                                seconds);
        // Switches off every listed zone, on clients also the current one. It has to come before
        // ActivateCurrentZone, which switches the right one on again.
        for (const ObjectivePtr& listed : _objectives)
            if (listed->zone) listed->zone->SetAsTarget(false);
        if (host) {
            // The parameter is a shared pointer of its own, so the objective survives leaving the
            // list. Clients do not erase, because their list has to answer for any id the host may
            // send.
            std::erase(_objectives, objective);
            objective->isLast = _objectives.empty();
        }
        ActivateCurrentZone();
        // Only stay objectives are checked for karts outside. The first check comes one interval
        // after the start, so nobody is hurt in the very first moment.
        if (objective->type == ObjectiveType::StayInZone) {
            const float interval = _settings != nullptr ? _settings->checkZoneInterval : 1.0f;
            _zoneCheckTimer = Utilities::DoActionDelayed(Guarded([this] { CheckZone(); }), interval);
        } else if (auto* quests = OptionalService<QuestManager>()) {
            // A new zone to reach: whoever was first in the last one is forgotten.
            quests->CheckFirstInTrophyZone(true, _gameplayManager);
        }
        ArmStatusCheck();
        if (_soundManager != nullptr) {
            auto parameters = std::make_shared<SoundParameters>();
            if (const SoundSettings* settings = _soundManager->Settings())
                parameters->Priority = settings->priorities.ambientPriority;
            _soundManager->PlaySound(SoundType::ObjectiveChanged, parameters);
        }
        // Raised once zone, timers and arrow are set up, so handlers can query them. The local
        // pointer keeps the objective alive even if a handler stops the objectives.
        OnObjectiveStarted.Raise(*objective);
    }
    // Runs after both branches, so the end of the objectives is announced as well as each new one.
    if (host) SendObjectiveChanged();
}

// Without a current objective the message carries id -1 and duration 0. The last argument is true
// once the host's list is empty, which is the case as soon as the final objective has been taken
// off it.
void ObjectivesController::SendObjectiveChanged() {
    const Objective* current = _currentObjective.get();
    if (!ObjectiveChanged::Post(EventTargets::AllClients, current != nullptr ? current->id : -1,
                                current != nullptr ? current->duration : 0, _objectives.empty()))
        Engine::Debug::LogError("ObjectiveChanged could not be sent: no running runtime");
}

void ObjectivesController::ActivateCurrentZone() {
    if (_currentObjective && _currentObjective->zone) _currentObjective->zone->SetAsTarget(true);
}

void ObjectivesController::OnObjectiveExpired() {
    // A client whose timer runs out first does nothing and waits for the host, so it never moves
    // on by itself.
    if (IsHost()) SetCurrentObjective(ObjectivePtr{});
}

float ObjectivesController::GetRemainingDuration() const {
    if (!IsTimerRunning()) return 0.0f;
    // A 60 second timer that has run 12.5 seconds gives 47.5. The result is never negative, and it
    // is 0 when no timer is active.
    return std::max(0.0f, _objectiveTimer->Duration() - _objectiveTimer->Elapsed());
}

// ---- Checks -------------------------------------------------------------------------------------

void ObjectivesController::ArmStatusCheck() {
    // The check is a single delayed call that is armed anew each time. Killing the old one first
    // keeps it to one: if a status handler starts another objective, that arms a check too, and
    // the one armed at the end of the running check replaces it.
    _statusCheckTimer = Utilities::KillSequence(_statusCheckTimer);
    _statusCheckTimer = Utilities::DoActionDelayed(Guarded([this] {
                                                       _statusCheckTimer = {};
                                                       CheckObjectiveStatusRecursively();
                                                   }),
                                                   CHECK_OBJECTIVE_INTERVAL);
}

void ObjectivesController::CheckObjectiveStatusRecursively() {
    Objective* current = _currentObjective.get();
    if (current == nullptr) {
        Engine::Debug::LogError("CheckObjectiveStatusRecursively: CurrentObjective is NULL!");
        // Each early return in this method skips the arming at the end, so the checks rest until
        // the next objective starts them again.
        return;
    }
    ObjectiveZone* zone = current->zone.Get();
    if (zone == nullptr) {
        Engine::Debug::LogError("CheckObjectiveStatusRecursively: CurrentObjective.zone is NULL!");
        return;
    }
    if (IsMatchServer()) {
        if (auto* quests = OptionalService<QuestManager>()) quests->CheckFirstInTrophyZone(false, _gameplayManager);
    } else {
        Kart* kart = GetKart();
        if (kart == nullptr) {
            Engine::Debug::LogWarning("CheckObjectiveStatusRecursively: target kart is NULL!");
            return;
        }
        // A handler of the event below may reset _currentObjective; this second owner keeps the
        // raw pointer valid for the arrow line after it.
        ObjectivePtr keep = _currentObjective;
        current->isFulfilled = zone->ContainsPoint(kart->transform()->position());
        OnObjectiveStatusChanged.Raise(*current);
        // The arrow points the way to the zone, so it is hidden while the kart is inside, and also
        // whenever SetArrowVisible has turned it off.
        UpdateArrow(_isArrowVisible && !current->isFulfilled && !IsSpectating());
    }
    // A handler may have ended the objectives: then there is nothing left to check.
    if (_currentObjective) ArmStatusCheck();
}

void ObjectivesController::CheckZone() {
    _zoneCheckTimer = {};
    if (_kartManager != nullptr) {
        // A copy, because damage dealt in the loop may change the manager's own list while this
        // one is being walked.
        const std::vector<Engine::Ref<Kart>> karts = _kartManager->Karts();
        bool removed = false;
        for (std::size_t i = 0; i < karts.size(); ++i) {
            Kart* kart = karts[i].Get();
            if (kart == nullptr) {
                Engine::Debug::Log("<color=orange>Kart is null, index: " + std::to_string(i) + ", total count: " +
                                   std::to_string(_kartManager->Karts().size()) + ", removing it.</color>");
                removed = true;
                continue;
            }
            // Wrecked karts take no zone damage.
            if (!kart->Health || !kart->Health->IsAlive()) continue;
            // Read again for every kart: the damage to one may end the objectives, and the
            // remaining karts are then left alone.
            Objective* current = _currentObjective.get();
            ObjectiveZone* zone = current != nullptr ? current->zone.Get() : nullptr;
            if (zone != nullptr && !zone->ContainsPoint(kart->transform()->position())) OnKartOutOfZoneHandler(kart);
        }
        // Null entries are removed only after the loop, once for all of them.
        if (removed) _kartManager->RemoveNulls();
    }
    // Damage may have ended the objectives during the loop; without this test the check would go
    // on arming itself.
    if (!_currentObjective) return;
    const float interval = _settings != nullptr ? _settings->checkZoneInterval : 1.0f;
    _zoneCheckTimer = Utilities::DoActionDelayed(Guarded([this] { CheckZone(); }), interval);
}

// Applied by every peer to its own copy of the kart and never sent: every peer runs the same
// check on the same positions, and the owner's health reaches the others through the kart state.
void ObjectivesController::OnKartOutOfZoneHandler(Kart* kart) {
    if (kart == nullptr || !kart->Health) return;
    int amount = _settings != nullptr ? _settings->outOfZoneDamage : 0;
    float survivor = 0.0f;
    // The perk takes its value off the damage, cut to a whole number first: 10 damage with a perk
    // value of 4.7 leaves 6.
    if (_perksManager != nullptr && _perksManager->TryCheckKartForPerk(kart, Enumerators::Perk::Survivor, survivor))
        amount -= static_cast<int>(survivor);
    DamageParameters parameters(amount, DamageReason(DamageReasonId::OutOfZone));
    // The perk's share has already been taken off above, so the damage is marked to go past other
    // reductions.
    parameters.IgnoreDamageReduction = true;
    kart->Health->TakeDamage(parameters);
}

// ---- The kart shown, the arrow, the pause ---------------------------------------------------------

Kart* ObjectivesController::GetKart() const { return _kartManager != nullptr ? _kartManager->MyKart() : nullptr; }

Marvane::ObjectiveArrow* ObjectivesController::ObjectiveArrow() const { return _objectiveArrow.Get(); }

void ObjectivesController::CreateObjectiveArrow() {
    // Tried at every new objective, because the own kart may not exist yet at the first one. Once
    // an arrow lives, further calls do nothing.
    if (_objectiveArrow || _gameplayManager == nullptr || GetKart() == nullptr) return;
    const std::string& name = _gameplayManager->Settings().objectiveArrowTemplate;
    Engine::Engine* engine = Engine::Engine::Current();
    if (name.empty() || engine == nullptr) return;
    if (!engine->Scenes().HasTemplate(name)) {
        Engine::Debug::LogError("The objective arrow template " + name + " is not registered");
        return;
    }
    Engine::GameObject* object = engine->Scenes().Instantiate(name);
    Marvane::ObjectiveArrow* arrow = object != nullptr ? object->GetComponent<Marvane::ObjectiveArrow>() : nullptr;
    if (arrow == nullptr) {
        Engine::Debug::LogError("The objective arrow template " + name + " has no ObjectiveArrow");
        // The instance is already in the scene, so without this a useless object would be left
        // there.
        if (object != nullptr) Engine::Object::Destroy(object);
        return;
    }
    _objectiveArrow = Engine::Ref<Marvane::ObjectiveArrow>(arrow);
    // SetArrowVisible may have been called before there was an arrow, so the remembered state is
    // applied now.
    object->SetActive(_isArrowVisible);
}

// A tracking arrow shows or hides as told; one that does not track (the own kart is dead) stays
// as the objective panel left it.
void ObjectivesController::UpdateArrow(bool show) {
    Marvane::ObjectiveArrow* arrow = _objectiveArrow.Get();
    if (arrow != nullptr && arrow->IsTracking()) arrow->gameObject()->SetActive(show);
}

void ObjectivesController::SetArrowVisible(bool visible) {
    // Remembered even without an arrow, for its creation and for the status checks.
    _isArrowVisible = visible;
    if (Marvane::ObjectiveArrow* arrow = _objectiveArrow.Get()) arrow->gameObject()->SetActive(visible);
}

void ObjectivesController::Pause() {
    // A second Pause keeps the first time, so the whole break is counted when Resume comes.
    if (_pausedAt < 0.0) _pausedAt = Engine::Time::TimeSinceStart();
    if (_objectiveTimer) _objectiveTimer->Pause();
    if (_objectiveCountdown != nullptr) _objectiveCountdown->SetPauseState(true);
}

void ObjectivesController::Resume() {
    // Moves the due time by the length of the break: due at 160, paused from 120 to 135, it
    // becomes 175. Otherwise the next objective would count from 160 and lose 15 seconds. Nothing
    // moves without a due time, or when Resume comes without a Pause.
    if (_objectiveDueAt >= 0.0 && _pausedAt >= 0.0) _objectiveDueAt += Engine::Time::TimeSinceStart() - _pausedAt;
    _pausedAt = -1.0;
    if (_objectiveTimer) _objectiveTimer->Play();
    if (_objectiveCountdown != nullptr) _objectiveCountdown->SetPauseState(false);
}

// Only the flag changes and the event is raised; timers and the current objective go on until
// Stop().
void ObjectivesController::DisableObjectives() {
    _objectivesEnabled = false;
    OnObjectivesDisabled.Raise();
}

// ---- Focus refresh ------------------------------------------------------------------------------

void ObjectivesController::ClientFocusRestoredHandler(const ClientFocusRestored& evnt) {
    // Only the host answers, and only a request that names the player who sent it, since the reply
    // goes to that player alone.
    if (!IsHost() || evnt.RaisedBy().IsNone()) return;
    const int id = _currentObjective ? _currentObjective->id : -1;
    if (!RefreshObjectiveData::Post(evnt.RaisedBy(), id, GetRemainingDuration()))
        Engine::Debug::LogError("RefreshObjectiveData could not be sent: no running runtime");
}

void ObjectivesController::ObjectiveDataRefreshedHandler(const RefreshObjectiveData& evnt) {
    const int id = evnt.id();
    const float time = evnt.time();
    Engine::Debug::Log("ObjectiveDataRefreshedHandler");
    Engine::Debug::Log("Recieved Zone id: " + std::to_string(id));
    Engine::Debug::Log("Time: " + std::to_string(time));
    if (id == -1) {
        // The host has no objective any more: as ObjectiveChanged with -1, the objectives end.
        SetCurrentObjective(ObjectivePtr{});
        return;
    }
    // Tested before anything else happens, so a time that belongs to an unknown objective never
    // reaches the refresh event.
    const bool known = std::any_of(_objectives.begin(), _objectives.end(), [id](const ObjectivePtr& o) { return o->id == id; });
    if (!known) {
        Engine::Debug::LogWarning("ObjectiveDataRefreshedHandler: no objective " + std::to_string(id) +
                                  " in this scene; the current one stays");
        return;
    }
    // Another objective is taken over with the remaining time as its duration, rounded to whole
    // seconds: 47.6 starts a timer of 48. For the objective already followed no timer is
    // restarted. Either way the event below passes on the exact time.
    if (!_currentObjective || _currentObjective->id != id) SetCurrentObjective(id, Engine::Mathf::RoundToInt(time), false);
    OnObjectiveTimeRefreshed.Raise(time);
}

}  // namespace Marvane
