#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "app/Enumerators.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Core::Managers {
class GameConfigManager;
}

namespace Marvane {

class ClientFocusRestored;
class GameplayManager;
class INetworkRuntime;
class KartManager;
class LocalizationManager;
class ObjectiveArrow;
class ObjectiveCountdown;
class ObjectiveZone;
class ObjectiveZonesSettings;
class PerksManager;
class RefreshObjectiveData;
class SoundManager;

namespace Enumerators {
enum class ObjectiveType : int { None = 0, ReachZone = 1, StayInZone = 2 };
inline constexpr EnumEntry<ObjectiveType> ObjectiveTypeNames[] = {
    {ObjectiveType::None, "None"},
    {ObjectiveType::ReachZone, "ReachZone"},
    {ObjectiveType::StayInZone, "StayInZone"},
};
constexpr std::span<const EnumEntry<ObjectiveType>> EnumTable(ObjectiveType) { return ObjectiveTypeNames; }
}  // namespace Enumerators

// One step of a match's sequence: get into a zone, or stay inside it, for `duration` seconds.
struct Objective {
    // A zone's reach objective has the zone's Id, its stay objective the Id + 1.
    int id = 0;
    Engine::Ref<ObjectiveZone> zone;
    // Whole seconds.
    int duration = 0;
    // The localised text the objective panel shows.
    std::string description;
    Enumerators::ObjectiveType type = Enumerators::ObjectiveType::None;
    // The kart this peer shows was inside the zone at the last status check.
    bool isFulfilled = false;
    // No objective follows this one.
    bool isLast = false;
};

using ObjectivePtr = std::shared_ptr<Objective>;

// The objectives of one match. The host builds the sequence, makes one objective after another
// current as their time runs out and announces each change; every peer keeps its own list,
// highlights the current zone, checks the kart it shows against it and applies the out-of-zone
// damage of stay objectives to its own karts. When the host's list is used up every peer raises
// OnObjectivesFinished, which ends the match. One instance per gameplay scene entry, of the
// mode's variant.
class ObjectivesController {
public:
    // Seconds between two status checks.
    static constexpr float CHECK_OBJECTIVE_INTERVAL = 1.0f;

    // Takes the services of the registry that is current now.
    ObjectivesController();
    virtual ~ObjectivesController();
    ObjectivesController(const ObjectivesController&) = delete;
    ObjectivesController& operator=(const ObjectivesController&) = delete;

    // Round start: keeps the scene's settings and builds the list. Without settings, or with
    // settings that name no zone, the list is empty (logged), so the host ends the match as soon
    // as the objectives start.
    virtual void Init(ObjectiveZonesSettings* settings);
    // Round start, with 3 s: enables the objectives; on the host the first one becomes current
    // after `delay` seconds of game time.
    void Start(float delay);
    // Kills the four timers, clears the current objective and raises OnObjectivesStopped.
    void Stop();
    virtual void Dispose();

    // A client's handling of ObjectiveChanged: follows the host by id; -1 ends the objectives,
    // an id that names no objective here is logged and ignored.
    void SetCurrentObjective(int id, int duration, bool isLast);
    // The host answers a client that regained focus with the current objective and its time left.
    void ClientFocusRestoredHandler(const ClientFocusRestored& evnt);
    // A client: the host's current objective and time left after a focus loss.
    void ObjectiveDataRefreshedHandler(const RefreshObjectiveData& evnt);

    // Seconds left on the current objective's timer; 0 without one.
    float GetRemainingDuration() const;
    // The kart this peer shows: the spectated one while spectating, else the own kart.
    TarnwellKartPhysics::Kart* GetKart() const;
    void CreateObjectiveArrow();
    void SetArrowVisible(bool visible);
    // Freeze and thaw the current objective's timer and the HUD countdown; the status and zone
    // checks go on.
    void Pause();
    void Resume();
    void DisableObjectives();

    bool ObjectivesEnabled() const { return _objectivesEnabled; }
    Objective* CurrentObjective() const { return _currentObjective.get(); }
    ObjectiveZonesSettings* Settings() const { return _settings; }
    bool IsArrowVisible() const { return _isArrowVisible; }
    Marvane::ObjectiveArrow* ObjectiveArrow() const;
    Marvane::ObjectiveCountdown* ObjectiveCountdown() const { return _objectiveCountdown; }
    void SetObjectiveCountdown(Marvane::ObjectiveCountdown* countdown) { _objectiveCountdown = countdown; }
    // The objectives this peer still holds (the host's list shrinks as the match goes on).
    const std::vector<ObjectivePtr>& Objectives() const { return _objectives; }
    int objectivesLeft() const { return static_cast<int>(_objectives.size()); }
    bool IsTimerRunning() const;
    bool IsStartTimerRunning() const;

    Engine::Event<const std::vector<ObjectivePtr>&> OnObjectivesUpdated;
    Engine::Event<Objective&> OnObjectiveStarted;
    Engine::Event<> OnObjectivesFinished;
    Engine::Event<> OnObjectivesStopped;
    Engine::Event<> OnObjectivesDisabled;
    // Seconds: the host's time left after a focus refresh.
    Engine::Event<float> OnObjectiveTimeRefreshed;
    Engine::Event<Objective&> OnObjectiveStatusChanged;

    // Rebuilds the list from the scene's zones.
    virtual void UpdateObjectives();
    // The objective's text in the current language: "Reach {zone}" or "Stay within {zone}".
    std::string Describe(const Objective& objective) const;

protected:
    virtual void ActivateCurrentZone();
    // None: the host takes the first objective of its list; a client finishes.
    virtual void SetCurrentObjective(ObjectivePtr objective);
    virtual void CheckObjectiveStatusRecursively();
    virtual void OnKartOutOfZoneHandler(TarnwellKartPhysics::Kart* kart);
    virtual void OnObjectiveExpired();

    // The host (dedicated, or in-app) decides the sequence; tests of one peer replace it.
    virtual bool IsHost() const;
    // The dedicated match server, which shows no kart and counts the first-in-zone quest.
    virtual bool IsMatchServer() const;
    bool IsSpectating() const;

    void KillTimers();
    void ArmStatusCheck();
    ObjectivePtr AddObjective(ObjectiveZone* zone, int duration, bool reach);
    // The zones of the scene numbered 0, 2, 4, ... in scene order.
    std::vector<ObjectiveZone*> NumberedZones() const;
    void LogObjectives(bool withDurations) const;
    void UpdateArrow(bool show);

    std::vector<ObjectivePtr> _objectives;
    ObjectivePtr _currentObjective;
    ObjectiveZonesSettings* _settings = nullptr;
    bool _objectivesEnabled = false;
    bool _isArrowVisible = true;
    Engine::Ref<Marvane::ObjectiveArrow> _objectiveArrow;
    Marvane::ObjectiveCountdown* _objectiveCountdown = nullptr;

    KartManager* _kartManager = nullptr;
    GameplayManager* _gameplayManager = nullptr;
    PerksManager* _perksManager = nullptr;
    SoundManager* _soundManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    Core::Managers::GameConfigManager* _gameConfigManager = nullptr;

private:
    // Runs `call` with this match's runtime current (several peers share one process in tests),
    // unless the controller is gone by then.
    std::function<void()> Guarded(std::function<void()> call);
    void CheckZone();
    void SendObjectiveChanged();

    Tweening::SequenceHandle _objectiveTimer;
    Tweening::SequenceHandle _zoneCheckTimer;
    Tweening::SequenceHandle _statusCheckTimer;
    Tweening::SequenceHandle _startTimer;
    // Game time at which the host's current objective (before the first: the start delay) runs
    // out; the next objective counts from there, not from the frame that noticed, so the frames'
    // lateness does not add up over the sequence. A negative value: none.
    double _objectiveDueAt = -1.0;
    // Set while a timer's run-out makes the next objective current: only then does it count from
    // the due time.
    bool _onTime = false;
    // Game time of the Pause in effect, to move the due time on by the pause's length; negative: none.
    double _pausedAt = -1.0;
    INetworkRuntime* _runtime = nullptr;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// The rules of a Classic match: the common ones.
class ObjectivesControllerClassic : public ObjectivesController {};

}  // namespace Marvane
