#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "netsession/matchmaking/MatchmakingLobbyItem.h"
#include "netsession/matchmaking/MatchmakingProcessBase.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI
namespace Model {
class User;
}
namespace GameBackend {
struct BackendError;
}

namespace Marvane {

class MatchmakingHelper;
class MatchmakingLobbyItemBinding;
class MatchmakingTips;
class MatchWaitingTimer;

class MatchmakingWaitDialogState : public IDialogState {
public:
    MatchmakingWaitDialogState() = default;
    MatchmakingWaitDialogState(bool skip, bool tutorial) : skipMatchmaking(skip), isTutorial(tutorial) {}
    // Straight to a single-player match with a lobby of bots.
    bool skipMatchmaking = false;
    // Passed on to the single-player scene load.
    bool isTutorial = false;
};

// The matchmaking wait screen. Opened to search, it locks the player on the backend (StartMatch
// true), runs one matchmaking process under a 120 s real-time limit, shows rotating tips and the
// elapsed time, and turns into a lobby of 20 slots when the match is found. A failure or the limit
// closes it with an error popup, unlocking the player unless the backend refused the lock (1529);
// the cancel button closes it without one. Opened for training it loads the single-player match
// at once and shows a lobby of bots.
class MatchmakingWaitDialogContext : public Dialogs::BaseDialogContext {
public:
    // The search's start (UTC), success, single-player server: raised once when a search ends.
    static Engine::Event<Engine::WallTime, bool, bool>& MatchmakingWaitFinished();

    // Makes the process of a search; tests put their own in. Empty: the legacy or the current
    // process, by the remote setting.
    using ProcessFactory = std::function<std::shared_ptr<MatchmakingProcessBase>(bool legacy, ::Model::User* user)>;
    static ProcessFactory& ProcessFactoryOverride();

    MatchmakingWaitDialogContext();
    ~MatchmakingWaitDialogContext() override;

    // ---- View references, set by the template ---------------------------------------------------
    MatchmakingTips* gameTips = nullptr;
    MatchWaitingTimer* waitingTimer = nullptr;
    Engine::UI::Button* cancelButton = nullptr;
    Engine::UI::Text* loadingText = nullptr;
    Engine::UI::Text* playersReadyText = nullptr;
    Engine::UI::Text* cancelText = nullptr;
    Engine::GameObject* _headerText = nullptr;
    Engine::GameObject* _readyPlayersGroup = nullptr;
    Engine::GameObject* _loaderImage = nullptr;
    Engine::GameObject* _matchmakingLobbyUI = nullptr;
    // One per lobby slot, in slot order.
    std::vector<MatchmakingLobbyItemBinding*> _playersMathcmakingItemsTemplates;
    MatchmakingPlayerItemSettings _itemSettings;
    // Seconds of scaled time before the cancel button shows.
    float _cancelButtonApearTime = 3;

    bool ShowResources() const override { return false; }
    // "{entries}/{slots}"; empty before the lobby shows.
    std::string ReadyPlayersText() const { return _readyPlayersText; }
    // Entries / slots; 0 with no entry.
    float ReadyPlayersFillAmount() const { return _readyPlayersFillAmount; }
    std::string CurrentUserName() const;

    void OnCancelButtonClicked();
    void SetScreenSleepTimeOut(int value);

    // ---- The process's handlers ------------------------------------------------------------------
    void OnLogAdded(const std::string& text);
    void OnMembersGet(const std::vector<MatchmakingMember>& members);
    void OnTimeOut() { OnTimeOut(true); }
    void OnTimeOut(bool unlockMatchmaking);
    void SceneStartedLoadingHandler();

    void Close(bool unlockMatchmaking, std::function<void()> callback);
    void UnlockMatchmaking(std::function<void()> callback);
    // Appends bots of the expected roster (a fresh local one when there is none) until 20 entries.
    void FillMissingPlayersWithBots(std::vector<MatchmakingPlayerDataModel>& list);
    void ActivatePlayersLobbyContent();
    void UpdatePlayerItems(const std::vector<MatchmakingPlayerDataModel>& list);

    // The slot looks.
    void SetItemByDefault(MatchmakingLobbyItem& item) const;
    void UpdateItemContent(MatchmakingLobbyItem& item, const MatchmakingPlayerDataModel& entry) const;

    // ---- What tests read -------------------------------------------------------------------------
    MatchmakingProcessBase* Process() const { return _process.get(); }
    const std::vector<MatchmakingPlayerDataModel>& LobbyEntries() const { return _lobbyEntries; }
    const std::vector<MatchmakingLobbyItem>& Items() const { return _items; }
    bool Closing() const { return _closing; }
    bool IsSinglePlayerPath() const { return _singlePlayerPath; }
    bool FallbackTimerRunning() const { return static_cast<bool>(_fallbackTimer); }

    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    static Engine::Routine FallbackTimer(Engine::Ref<MatchmakingWaitDialogContext> screen);
    Engine::Routine CancelButtonRoutine();
    void OnStartMatchSucceeded();
    void OnStartMatchFailed(const GameBackend::BackendError& error);
    void AttachProcess();
    void DetachProcess(bool all);
    void StopFallbackTimer();
    void StopCancelButtonRoutine();
    MatchmakingHelper* Helper();
    ::Model::User* CurrentUser() const;

    std::shared_ptr<MatchmakingProcessBase> _process;
    Engine::EventToken _logToken = 0, _membersToken = 0, _timeOutToken = 0, _errorToken = 0, _sceneToken = 0;
    Engine::RoutineHandle _cancelButtonRoutine;
    Engine::RoutineHandle _fallbackTimer;
    bool _closing = false;
    bool _singlePlayerPath = false;
    Engine::WallTime _matchmakingStarted{};
    std::vector<MatchmakingLobbyItem> _items;
    std::vector<MatchmakingPlayerDataModel> _lobbyEntries;
    std::string _readyPlayersText;
    float _readyPlayersFillAmount = 0;
    // The roster helper of this screen when the kart manager has none.
    std::unique_ptr<MatchmakingHelper> _localHelper;
};

}  // namespace Marvane
