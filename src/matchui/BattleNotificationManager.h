#pragma once

#include <deque>
#include <memory>

#include "app/IService.h"
#include "matchui/BattleNotificationState.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class ResourceRequest;
}
namespace Engine::UI {
class Canvas;
}
namespace TarnwellKartPhysics {
class Kart;
}
namespace Model::StaticDatas {
struct HUDSettingObject;
}
namespace Marvane {
class DataManager;
class DeathController;
class GameplayManager;
class KartManager;
class SafeArea;
class SceneManager;
class TutorialManager;
struct KartKillEventsParam;
}  // namespace Marvane
namespace UI::Contexts::BattleNotification {
class BattleNotificationDialogContext;
}

namespace UI::BattleNotification {

class BattleNotificationDialogState;

// The toasts of a match, one at a time: requests become toasts in a queue, and the one view of
// the match shows them in turn, each shaken in, held about 4 s and faded out. A service for the
// whole run; the view is loaded at every round start under the dialogs canvas of the scene.
// Client only: on the match server it does nothing.
class BattleNotificationManager : public Marvane::IService {
public:
    using Context = ::UI::Contexts::BattleNotification::BattleNotificationDialogContext;

    BattleNotificationManager();
    ~BattleNotificationManager() override;

    void Init() override;
    void Dispose() override;

    // Queues the toasts of one request and shows the next one when idle. Never throws: a
    // failure is logged and loses only this request.
    void Add(const BattleNotificationState& state);

    // Finds the scene's dialogs canvas; a scene without one drops its requests.
    void OnSceneChanged();
    void OnRoundStarted();
    void OnRoundFinished();

    // The view of the current match; none before it has loaded.
    Context* View() const { return _context.Get(); }
    std::size_t QueuedCount() const { return _queue.size(); }
    bool IsShowing() const { return _currentProcess.IsRunning(); }
    // The current player's show-all setting, read from the player signed in now.
    bool ShowAllBattleNotifications();

private:
    void AddImpl(const BattleNotificationState& state);
    void ShowNext();
    Engine::Routine ShowRoutine(Engine::Ref<Context> view);
    void OnMyKartSpawned(TarnwellKartPhysics::Kart* kart);
    void OnKillRegistered(const Marvane::KartKillEventsParam& kill);
    void OnOutOfMatch(TarnwellKartPhysics::Kart* kart);
    void OnViewLoaded(const Engine::ResourceRequest& request);
    void Stop();
    void UnsubscribeFromKart();
    void UnsubscribeFromDeaths();
    bool IsMyPlayerOut() const;
    const ::Model::StaticDatas::HUDSettingObject* HudSettings() const;

    std::deque<std::shared_ptr<BattleNotificationDialogState>> _queue;
    Engine::RoutineHandle _currentProcess;
    Engine::Ref<Marvane::SafeArea> _dialogsSafeArea;
    Engine::Ref<Engine::UI::Canvas> _canvas;
    bool _showAllBattleNotifications = false;
    Engine::Ref<Context> _context;
    Marvane::KartManager* _kartManager = nullptr;
    Marvane::TutorialManager* _tutorialManager = nullptr;
    Marvane::GameplayManager* _gameplayManager = nullptr;
    Marvane::SceneManager* _sceneManager = nullptr;
    Marvane::DataManager* _dataManager = nullptr;
    bool _feedEnabled = true;
    bool _shownLastVictim = false;
    // The scene has no dialogs canvas: its requests are dropped.
    bool _dialogsCanvasMissing = false;
    Engine::Ref<TarnwellKartPhysics::Kart> _myKart;
    Marvane::DeathController* _deathController = nullptr;
    std::shared_ptr<Engine::ResourceRequest> _viewLoad;
    Engine::EventToken _spawnedToken = 0, _sceneToken = 0, _roundStartedToken = 0, _roundFinishedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace UI::BattleNotification
