#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/IService.h"
#include "app/Utilities.h"
#include "backend/staticdata/KartVehicleStats.h"
#include "karts/Kart.h"
#include "match/GameplayMode.h"
#include "match/KartSpawnPoints.h"
#include "netsession/NetworkPlayer.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Model {
class User;
}

namespace Marvane {

class DataManager;
class DeathController;
class GameplayManager;
class MatchPlayerBehaviour;
class MatchmakingHelper;
class PlayersRegistry;

// The kart service: puts the match's karts on the map and keeps the list of them. It picks the
// death rules of the mode, spawns the own kart on every peer but the dedicated server, the bots
// on the host, the tutorial's opponent, and replaces a kart on a kart switch.
class KartManager : public Marvane::IService {
public:
    using Kart = TarnwellKartPhysics::Kart;

    // Victory points an opponent must pass for its top-place icon.
    static constexpr int TOP_ICON_THRESHOLD = 300;

    KartManager();
    ~KartManager() override;

    // Takes the gameplay and data services, creates the bot roster object and follows the match
    // mode.
    void Init() override;
    // The end of a match: the own kart stops, OnDispose is raised, the kart list is let go, the
    // death controller is disposed and dropped, the roster is cleared and the tutorial
    // opponent's pending step is dropped.
    void Dispose() override;

    // A new match mode: the current death controller is disposed and the mode's own made.
    void ModeChangedHandler(Enumerators::GameplayMode mode);
    // The death rules of the current mode; none before the first mode change and after Dispose.
    Marvane::DeathController* DeathController() const { return _deathController.get(); }

    // ---- The round ------------------------------------------------------------------------------
    // After the gameplay service's round start: hides the UI container and takes the scene's
    // spawn points, in child order.
    void StartRound();
    // Right after StartRound: the own kart (not on the dedicated server), then on the host and
    // in single player (not in the tutorial) a bot on every place no client drives.
    void SpawnVehicles();
    // Spawns one kart at that spawn point (an invalid index takes point 0) and adds it; none,
    // with a warning, when no kart could be made.
    Kart* SpawnVehicle(Enumerators::KartId kartId, int playerId, const std::string& name, int skinId, int spawnPointIndex,
                       bool isMyPlayer, bool switchingKart);
    // The tutorial's opponent "Opponent" on a free place at point 0: one life, and a second
    // later down to 15 health points, frozen and invincible. None without a free place.
    Kart* SpawnTutorialBot();
    // The tutorial bot's set-up of 1 s after its spawn (15 health, invincible, frozen), at once
    // when it is still pending; nothing otherwise. The lesson calls it before it changes the
    // bot's status, so a late set-up cannot undo the lesson's.
    void FinishTutorialBotSetUp();
    // Replaces the own kart by one of that kart id where it stands, keeping its kill streak.
    void SwitchMyKart(Enumerators::KartId id, const std::string& kartName);
    // Replaces a bot's kart by a kart drawn from the game's karts where it stands, keeping its
    // name and kill streak; the bot's player drives the new one.
    Kart* SwitchBotKart(Kart* bot);

    // ---- Own kart and the list --------------------------------------------------------------------
    // The local player's kart, or none (in the menus, on the dedicated server, or once destroyed).
    Kart* MyKart() const { return _myKart.Get(); }
    // Binds the local player's kart and raises OnMyKartSpawned with it.
    void SetMyKart(Kart* kart) {
        _myKart = kart;
        if (kart) OnMyKartSpawned.Raise(kart);
    }
    Engine::Event<Kart*> OnMyKartSpawned;
    // Raised with the new own kart after a kart switch.
    Engine::Event<Kart*> OnMyKartSwitched;

    // Every kart of the match known to this peer; destroyed ones read as none until removed.
    const std::vector<Engine::Ref<Kart>>& Karts() const { return _karts; }
    // Appends to the list and raises OnKartAdded.
    void AddKart(Kart* kart);
    Engine::Event<Kart*> OnKartAdded;
    // Drops the destroyed karts from the list.
    void RemoveNulls();
    // Drops the destroyed karts and `leaving`, a kart whose object is being destroyed.
    void RemoveNullsAnd(const Kart* leaving);
    // Raised by Dispose, before the list is let go.
    Engine::Event<KartManager&> OnDispose;

    // ---- Spawn points -----------------------------------------------------------------------------
    const std::vector<VehicleSpawnPoint>& SpawnPoints() const { return _spawnPoints; }
    // The point at that index; none when out of range.
    const VehicleSpawnPoint* GetSpawnPoint(int index) const;
    // The first point without a live kart, else a random point's position.
    Engine::Vector3 GetFreeSpawnPoint() const;
    Engine::Vector3 GetRandomSpawnPoint() const;
    // The scene's UI container, hidden at round start; none without one.
    Engine::GameObject* UIContainer() const { return _uiContainer.Get(); }

    // ---- Top place --------------------------------------------------------------------------------
    // On every change of a player's victory points: the opponent with the most points above
    // TOP_ICON_THRESHOLD (the earlier kart on a tie) is the leader. Never on the dedicated server.
    void HighlightTopPlayer();
    // The leader the last HighlightTopPlayer found; none when nobody passed the threshold.
    MatchPlayerBehaviour* TopPlayer() const { return _topPlayer.Get(); }

    // The selected kart's stats from the static data (defaults without a selection).
    StaticDatas::Karts::KartVehicleStats GetCurrentVehicleStats() const;
#ifdef MARVANE_DEV_TOOLS
    // The developer stats window's starting values: the selected kart's stats, top speed 150,
    // steer 1.7 and maximum steer 2.
    TarnwellKartPhysics::TestKartStats GetDefaultVehicleStats() const;
#endif

    // The bot roster of the match (ExpectedBots); none before Init.
    Marvane::MatchmakingHelper* MatchmakingHelper() const { return _matchmakingHelper.get(); }

    // This peer's players of the match: the registry of the scene object that serves the
    // current runtime, else the gameplay service's.
    virtual Marvane::PlayersRegistry* PlayersRegistry() const;

protected:
    // This process is the headless dedicated match server (no own kart).
    virtual bool IsDedicatedServer() const;
    // On a client: the connection id the host gave it (the first client is 2).
    virtual int ClientConnectionId() const;

private:
    void SpawnMyKart(const std::string& name);
    void SpawnBots(bool needSpawnMySelf);
    std::vector<NetworkPlayer> GetBotsToSpawn(bool needSpawnMySelf);
    // A kart of the game drawn uniformly, with one of its skins; false when the game has none.
    bool DrawFallbackKart(Enumerators::KartId& kart, int& skin) const;
    // Takes the kart out of the match: unwatched, off the list, its entity and object destroyed.
    void Remove(Kart* kart);
    bool IsServerOrSinglePlayer() const;
    ::Model::User* User() const;

    Marvane::GameplayManager* _gameplay = nullptr;
    Marvane::DataManager* _data = nullptr;
    std::unique_ptr<Marvane::DeathController> _deathController;
    // Disposed controllers still inside one of their own handlers (a death's end that finished
    // the match): kept until that handler has returned.
    std::vector<std::unique_ptr<Marvane::DeathController>> _retiredDeathControllers;
    // Disposes the current controller and lets go of every retired one no handler runs in.
    void RetireDeathController();
    Engine::Ref<Kart> _myKart;
    std::vector<Engine::Ref<Kart>> _karts;
    std::unique_ptr<Marvane::MatchmakingHelper> _matchmakingHelper;
    Engine::Ref<Engine::GameObject> _uiContainer;
    Engine::Ref<Engine::Transform> _spawnPointsContainer;
    std::vector<VehicleSpawnPoint> _spawnPoints;
    Engine::Ref<MatchPlayerBehaviour> _topPlayer;
    Tweening::SequenceHandle _tutorialBotStep;
    Engine::Ref<Kart> _tutorialBot;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
