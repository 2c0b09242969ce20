/*
 * Shows the points leaderboard on two tabs, global and by continent, and offers a pending
 * leaderboard reward. A toggle calls ChangeStateTo, which shows the rows kept in that board's
 * state or starts a read; OnBoardRead turns the entries into row items, looks up the player's own
 * row if it is absent and then starts the reward check. Answers are stored in the state of the
 * board they belong to and reach the screen only while `_currentTypeId` still names that board.
 * Backend callbacks hold a weak pointer to `_alive` and test it before they touch the screen. A
 * coroutine counts the reset times down once a second.
 */
#include "progression/GlobalLeaderboardDialogContext.h"

#include <algorithm>
#include <charconv>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/ScreenshotMaker.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/extensions/TimeSpanExtensions.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/PlayerNameValidation.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "progression/LeaderboardCommands.h"
#include "progression/LeaderboardRewardDialogContext.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts::GlobalLeaderboard {

namespace {

namespace Commands = ::Model::Commands::UserCommands::LeaderboardCommands;
using PlacementType = ::Model::StaticDatas::Leaderboards::LeaderboardSettingsData::LeaderboardPlacementType;

::Model::StaticDatas::StaticData* Static() {
    auto* data = OptionalService<DataManager>();
    return data ? data->StaticData() : nullptr;
}

ResourcePanelContext* CurrencyBar() {
    auto* panels = OptionalService<ResourcePanelManager>();
    return panels ? panels->ResourcePanel() : nullptr;
}

}  // namespace

// ---- Rows ------------------------------------------------------------------------------------

void GlobalLeaderboardItem::DeclareProperties(Binding::PropertyTable& table) {
    Context::DeclareProperties(table);
    // The strings are the keys the properties are bound by, so renaming one here means renaming it
    // wherever it is bound.
    table.Add("IsMine", this, &GlobalLeaderboardItem::IsMine);
    table.Add("Position", this, &GlobalLeaderboardItem::Position);
    table.Add("Name", this, &GlobalLeaderboardItem::Name);
    table.Add("Points", this, &GlobalLeaderboardItem::Points);
    table.Add("PositionBackgroundColor", this, &GlobalLeaderboardItem::PositionBackgroundColor);
    table.Add("MainBackgroundColor", this, &GlobalLeaderboardItem::MainBackgroundColor);
    table.Add("RightBackgroundColor", this, &GlobalLeaderboardItem::RightBackgroundColor);
    table.Add("CupColor", this, &GlobalLeaderboardItem::CupColor);
    table.Add("MainInfoTextColor", this, &GlobalLeaderboardItem::MainInfoTextColor);
    table.Add("HelmetIcon", this, &GlobalLeaderboardItem::HelmetIcon);
    table.Add("TrophyIcon", this, &GlobalLeaderboardItem::TrophyIcon);
}

void GlobalLeaderboardItem::Update(const GameBackend::PlayerLeaderboardEntry& entry, bool isMine) {
    _isMine = isMine;
    // Backend positions start at 0 and shown places at 1, so the leader's 0 becomes 1. The colours
    // and the cup below work from the shown place.
    _position = entry.Position + 1;
    // The backend hands out the validated nickname; the cut keeps long names in the row.
    std::string name = entry.DisplayName && !entry.DisplayName->empty() ? *entry.DisplayName : std::string("Player");
    _name = Marvane::PlayerNameValidation::Truncate(name);
    _points = entry.StatValue;

    // The avatar field carries a driver suit id as decimal text. For the player's own row the
    // locally selected suit replaces it, so the helmet follows the current choice and not what the
    // board entry holds.
    std::string avatar = entry.Profile && entry.Profile->AvatarUrl ? *entry.Profile->AvatarUrl : std::string();
    auto* data = OptionalService<DataManager>();
    if (isMine && data && data->CurrentUser()) {
        avatar = std::to_string(static_cast<int>(data->CurrentUser()->Customization().SelectedSettings.suit));
    }
    int suit = 0;
    auto [end, error] = std::from_chars(avatar.data(), avatar.data() + avatar.size(), suit);
    // The whole text has to be a number. "7" gives suit 7; "7x" also parses as 7 but stops before
    // the end, so it is set back to 0. Empty text, a real address and an overflowing number end up
    // as suit 0 too.
    if (error != std::errc() || end != avatar.data() + avatar.size()) suit = 0;
    // Cleared first so that a row updated again does not keep its previous helmet when no driver
    // record is found.
    _helmetIcon = nullptr;
    if (auto* statics = Static()) {
        if (const auto* record = statics->DriverData().Get(static_cast<Enumerators::DriverSuit>(suit)))
            _helmetIcon = record->helmetIcon;
    }

    const Engine::Color white = Engine::Color::White();
    const Engine::Color black = Engine::Color::Black();
    // Being the player's own row outranks a podium place: a player in first place gets the own-row
    // colour, not the first-place one. Text is black on the white main background of these rows
    // and white on the coloured background of the rest.
    if (isMine) {
        _positionBackgroundColor = _rightBackgroundColor = _minePlayerBackgroundColor;
        _mainBackgroundColor = white;
        _mainInfoTextColor = black;
    } else if (_position >= 1 && _position <= 3) {
        const Engine::Color place = _position == 1 ? _firstPlaceColor : _position == 2 ? _secondPlaceColor : _thirdPlaceColor;
        _positionBackgroundColor = _rightBackgroundColor = place;
        _mainBackgroundColor = white;
        _mainInfoTextColor = black;
    } else {
        _positionBackgroundColor = white;
        _mainBackgroundColor = _rightBackgroundColor = _otherMainBackgroundColor;
        _mainInfoTextColor = white;
    }
    SetupTrophyCup(_position);
}

void GlobalLeaderboardItem::SetupTrophyCup(int position) {
    // Every place from 4 on shares the fourth placement: place 2 stays 2, place 57 becomes 4. The
    // lower bound keeps the cast within the same four values.
    auto placement = static_cast<PlacementType>(std::clamp(position, 1, 4));
    auto* statics = Static();
    if (!statics) return;
    _trophyIcon = statics->LeaderboardSettingsStaticData().GetCupSprite(placement);
    _cupColor = statics->LeaderboardSettingsStaticData().GetCupColor(placement);
}

// ---- Screen ----------------------------------------------------------------------------------

void GlobalLeaderboardDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("PlayerItems", this, &GlobalLeaderboardDialogContext::PlayerItems);
    table.Add("MinePlayersItems", this, &GlobalLeaderboardDialogContext::MinePlayersItems);
    table.Add("TimeToReset", this, &GlobalLeaderboardDialogContext::TimeToReset);
    table.Add("GlobalToggleText", this, &GlobalLeaderboardDialogContext::GlobalToggleText);
    table.Add("LocalToggleText", this, &GlobalLeaderboardDialogContext::LocalToggleText);
    table.Add("IsLoading", this, &GlobalLeaderboardDialogContext::IsLoading);
    table.Add("IsGlobalLeaderboard", this, &GlobalLeaderboardDialogContext::IsGlobalLeaderboard);
}

void GlobalLeaderboardDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _dataManager = OptionalService<DataManager>();
    // Read before the toggles are touched, because OnBoardRead compares entries with this id to
    // find the player's own row.
    if (_dataManager && _dataManager->CurrentUser()) _myBackendPlayerId = _dataManager->CurrentUser()->backendPlayerId;
    Engine::Ref<GlobalLeaderboardDialogContext> self(this);
    if (localLeaderboardToggle) {
        // The listener holds an engine reference, not `this`, and does nothing once Get returns
        // null. The `on` test ignores the toggle being switched off, so a change of tab loads just
        // the board that was switched on.
        localLeaderboardToggle->AddListener([self](bool on) {
            if (auto* screen = self.Get(); screen && on) screen->ChangeStateTo(LeaderboardTypeId::TotalPointsByContinent);
        });
    }
    if (globalLeaderboardToggle) {
        globalLeaderboardToggle->AddListener([self](bool on) {
            if (auto* screen = self.Get(); screen && on) screen->ChangeStateTo(LeaderboardTypeId::TotalPointsGlobal);
        });
    }
    // Selects the continent board as the starting tab. Both listeners are attached by now, so a
    // change raised by this switch can reach ChangeStateTo.
    if (localLeaderboardToggle) localLeaderboardToggle->SwitchTo(true);
    _globalToggleText = GetTranslation("leaderboard_global_button_global");
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::GlobalToggleText);
    _localToggleText = GetTranslation("leaderboard_local_button_local");
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::LocalToggleText);
    StartCoroutine(CountdownTimers());
    // The shared background is replaced only when this screen has an image of its own. The close
    // subscription sits inside the same test because its handler exists to put the background
    // back.
    if (backGroundImg) {
        BackGroundContext::onImageChanged.Raise(backGroundClr, backGroundImg);
        if (_dialogManager) {
            _closedToken = _dialogManager->OnClosed.Subscribe([self](Dialogs::DialogTypeId type) {
                if (auto* screen = self.Get()) screen->OnClosedHandler(type);
            });
        }
    }
}

void GlobalLeaderboardDialogContext::UpdateLeaderboardUI(bool isLoading) {
    _isLoading = isLoading;
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::IsLoading);
    // The list is hidden through its alpha, so its objects stay active and keep their bindings
    // while a board loads.
    if (canvasGroup) canvasGroup->alpha = isLoading ? 0.0f : 1.0f;
}

GlobalLeaderboardState& GlobalLeaderboardDialogContext::GetState(LeaderboardTypeId id,
                                                                 const GameBackend::GetLeaderboardResult* read) {
    for (auto& state : _states)
        if (state->Id == id) return *state;
    // `read` matters only when the state is first created; an existing state is returned without
    // looking at it. States are held by unique_ptr, so a returned reference stays valid when a
    // later board makes the vector grow.
    _states.push_back(std::make_unique<GlobalLeaderboardState>(id, read));
    return *_states.back();
}

void GlobalLeaderboardDialogContext::ChangeStateTo(LeaderboardTypeId id) {
    // Set before anything else, because callbacks of earlier reads compare against it to decide
    // whether their board is still the one on screen.
    _currentTypeId = id;
    _isGlobalLeaderboard = id == LeaderboardTypeId::TotalPointsGlobal;
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::IsGlobalLeaderboard);
    // Ends a loading look left by the other tab before the early returns below, which would
    // otherwise leave it on.
    UpdateLeaderboardUI(false);
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (!user) return;
    ::Model::StaticDatas::LeaderboardContainerStaticData boards;
    const auto* definition = boards.Get(*user, id);
    if (!definition) return;
    GlobalLeaderboardState& state = GetState(id, nullptr);
    // Rows read earlier are shown again without a new request. A board that came back empty does
    // not count as read, so each visit to it asks again.
    if (!state.PlayerItems.empty()) {
        UpdatePlayersList(state);
        UpdateMinePlayersList(state);
        UpdateCountdownText(state);
        return;
    }
    // Comes before the test of `Loading`, so returning to a tab whose read is still running shows
    // the loading look again.
    UpdateLeaderboardUI(true);
    // One read per board at a time; the tab shows its loading look until that one answers.
    if (state.Loading) return;
    // Set before Execute, so a callback that arrives at once finds the flag set and its reset is
    // not overwritten.
    state.Loading = true;
    // The callbacks capture `this` as a plain pointer. The weak pointer is what tells them whether
    // the screen still exists, so it has to be tested before any member is used.
    std::weak_ptr<int> alive = _alive;
    Commands::GetLeaderboardPositionsDataCommand(
        *definition,
        [this, alive, id](const GameBackend::GetLeaderboardResult& read) {
            if (!alive.expired()) OnBoardRead(id, read);
        },
        [this, alive, id](const std::string&) {
            if (!alive.expired()) OnBoardFailed(id);
        })
        .Execute();
}

void GlobalLeaderboardDialogContext::OnBoardRead(LeaderboardTypeId id, const GameBackend::GetLeaderboardResult& read) {
    GlobalLeaderboardState& state = GetState(id, &read);
    state.Loading = false;
    auto now = Engine::Time::UtcNow();
    // A reset 90 seconds ahead is stored as 90,000,000 microseconds; a missing or past one as
    // zero, so the remaining time never starts out negative.
    state.TimeToReset = read.NextReset && *read.NextReset > now
                            ? std::chrono::duration_cast<std::chrono::microseconds>(*read.NextReset - now)
                            : std::chrono::microseconds(0);
    state.PlayerItems.clear();
    for (const auto& entry : read.Leaderboard) {
        bool mine = entry.PlayerId == _myBackendPlayerId;
        // The player's entry becomes two separate items: one for the own-row area and one that
        // keeps its place in the full list.
        if (mine) state.MinePlayersItems.push_back(std::make_shared<GlobalLeaderboardItem>(entry, true));
        state.PlayerItems.push_back(std::make_shared<GlobalLeaderboardItem>(entry, mine));
    }
    // The board read holds no entry of the player, so a second request asks for the player's own
    // position. It answers later and fills in the own row by itself.
    if (state.MinePlayersItems.empty()) FindMineRow(id);
    UpdateVersion(state, read);
    // If the player changed tabs while the read was running, the rows are only stored, and
    // ChangeStateTo shows them on the next visit. The countdown text is not set here; the
    // coroutine writes it on its next tick.
    if (_currentTypeId == id) {
        UpdatePlayersList(state);
        UpdateMinePlayersList(state);
        UpdateLeaderboardUI(false);
    }
    ActivateRewardContent(state);
}

// A failed read ends the loading look with the empty board; the next switch to the tab reads again.
void GlobalLeaderboardDialogContext::OnBoardFailed(LeaderboardTypeId id) {
    GlobalLeaderboardState& state = GetState(id, nullptr);
    state.Loading = false;
    // A failure of a board that is no longer shown just clears its flag. Updating the lists here
    // would replace the rows of the other tab with nothing.
    if (_currentTypeId != id) return;
    UpdatePlayersList(state);
    UpdateMinePlayersList(state);
    UpdateLeaderboardUI(false);
}

void GlobalLeaderboardDialogContext::FindMineRow(LeaderboardTypeId id) {
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    if (!user) return;
    ::Model::StaticDatas::LeaderboardContainerStaticData boards;
    const auto* definition = boards.Get(*user, id);
    if (!definition) return;
    std::weak_ptr<int> alive = _alive;
    // Failures are ignored on purpose of display: the board is already on screen and simply stays
    // without an own row.
    Commands::GetLeaderboardMinePositionsDataCommand(
        *definition,
        [this, alive, id](const GameBackend::GetLeaderboardAroundPlayerResult& result) {
            if (alive.expired() || result.Leaderboard.empty()) return;
            const auto& entry = result.Leaderboard.front();
            // The first entry counts only if it is the player's and has a score above zero, so a
            // player without points gets no own row.
            if (entry.PlayerId != _myBackendPlayerId || entry.StatValue <= 0) return;
            // Fetched again by id, so the callback does not depend on a reference taken when the
            // request was sent.
            GlobalLeaderboardState& state = GetState(id, nullptr);
            state.MinePlayersItems.push_back(std::make_shared<GlobalLeaderboardItem>(entry, true));
            if (_currentTypeId == id) UpdateMinePlayersList(state);
        },
        [](const std::string&) {})
        .Execute();
}

void GlobalLeaderboardDialogContext::UpdatePlayersList(const GlobalLeaderboardState& state) {
    _items->Reset(std::vector<std::shared_ptr<GlobalLeaderboardItem>>(state.PlayerItems.begin(), state.PlayerItems.end()));
    if (noDataObject) noDataObject->SetActive(state.PlayerItems.empty());
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::PlayerItems);
}

void GlobalLeaderboardDialogContext::UpdateMinePlayersList(const GlobalLeaderboardState& state) {
    std::vector<std::shared_ptr<GlobalLeaderboardItem>> mine;
    // The state may hold several own items, but the screen shows at most one, the first that was
    // added.
    if (!state.MinePlayersItems.empty()) mine.push_back(state.MinePlayersItems.front());
    _minePlayersItems->Reset(std::move(mine));
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::MinePlayersItems);
    // The reward panel follows the own row, so it is updated after each change of tab and when
    // FindMineRow delivers late.
    if (_globalLeaderBoardRewardContext) _globalLeaderBoardRewardContext->UpdateContentByLeaderboardState(state);
}

void GlobalLeaderboardDialogContext::UpdateCountdownText(const GlobalLeaderboardState& state) {
    _timeToReset = GetTranslation("leaderboard_timer_field_reset_in") + ": " +
                   Extensions::TimeSpanExtensions::ToPrettyFormat(state.TimeToReset);
    OnPropertyChanged(this, &GlobalLeaderboardDialogContext::TimeToReset);
}

void GlobalLeaderboardDialogContext::UpdateVersion(GlobalLeaderboardState& state,
                                                   const GameBackend::GetLeaderboardResult& read) {
    state.Version = static_cast<std::int32_t>(read.Version);
}

// Runs as a chain in which each step starts from the callback of the one before: refresh the
// player, fetch the reward item, ask for the rank, open the popup. A missing reward item, user or
// board definition ends the chain without a popup. Each callback tests `alive` again, because the
// screen can close between any two steps.
void GlobalLeaderboardDialogContext::ActivateRewardContent(const GlobalLeaderboardState& state) {
    if (!_dataManager) return;
    std::weak_ptr<int> alive = _alive;
    // A small copy carrying just the board id and the version. The callbacks share ownership of
    // it, so they keep the version this read delivered even if the board's state changes
    // meanwhile.
    auto version = std::make_shared<GlobalLeaderboardState>(state.Id, nullptr);
    version->Version = state.Version;
    _dataManager->UpdateUserData(
        [this, alive, version](const DataManager::Payload& info) {
            if (alive.expired()) return;
            if (_globalLeaderBoardRewardContext) _globalLeaderBoardRewardContext->OnUserUpdateHandler(&info);
            _dataManager->GetLeaderboardRewardInstance(
                [this, alive, version](const std::optional<GameBackend::ItemInstance>& item) {
                    if (alive.expired() || !item) return;
                    ::Model::User* user = _dataManager->CurrentUser();
                    if (!user) return;
                    ::Model::StaticDatas::LeaderboardContainerStaticData boards;
                    const auto* shown = boards.Get(*user, _currentTypeId);
                    if (!shown) return;
                    Commands::GetLeaderboardRewardRankCommand(
                        shown->Name(), *version, _myBackendPlayerId,
                        [this, alive](int rank) {
                            if (alive.expired()) return;
                            auto popup = std::make_shared<LeaderboardRewardState>();
                            // The backend rank starts at 0 and -1 means no rank. Rank 0 is shown
                            // as 1; rank -1 gives 0 here, and `showRank` keeps it hidden.
                            popup->myRank = rank + 1;
                            popup->showRank = rank != -1;
                            if (_globalLeaderBoardRewardContext) {
                                // Gives the popup the position of the reward image on this screen.
                                // Without the panel or the image, StartPosition keeps its default.
                                if (auto* image = _globalLeaderBoardRewardContext->RewardImageObject())
                                    popup->StartPosition = image->transform()->position();
                            }
                            if (auto* notifications = OptionalService<NotificationManager>())
                                notifications->Open(Dialogs::DialogTypeId::LeaderboardRewardDialog, popup, true);
                        })
                        .Execute();
                },
                nullptr, &info);
        },
        nullptr);
}

void GlobalLeaderboardDialogContext::ShareResults() {
    if (auto* bar = CurrencyBar()) bar->Disable();
    // Static so that it outlives this call, since the capture can finish after ShareResults has
    // returned.
    static ScreenshotMaker maker;
    maker.TakeAndShareScreenshot([] {
        // The currency bar is looked up again instead of being captured, as it may have gone by
        // the time the screenshot is done. This call undoes the Disable above.
        if (auto* bar = CurrencyBar()) bar->Enable();
    });
}

void GlobalLeaderboardDialogContext::OnClosedHandler(Dialogs::DialogTypeId type) {
    // The event reports the closing of other dialogs too, and those must leave the background and
    // the subscription alone.
    if (type != Dialogs::DialogTypeId::GlobalLeaderboardDialog) return;
    BackGroundContext::onImageChanged.Raise(Engine::Color::White(), nullptr);
    if (_dialogManager) _dialogManager->OnClosed.Unsubscribe(_closedToken);
    // Zero stands for "not subscribed", which keeps OnDestroy from unsubscribing a second time.
    _closedToken = 0;
}

Engine::Routine GlobalLeaderboardDialogContext::CountdownTimers() {
    while (true) {
        co_await Engine::WaitForSeconds(1.0f);
        // The hidden board is counted down as well, so it shows the right time when its tab is
        // opened again: read with 90 seconds left, it stands at 60 after 30 ticks. Only the
        // current board's text is rewritten.
        for (auto& state : _states) state->TimeToReset -= std::chrono::seconds(1);
        for (auto& state : _states)
            if (state->Id == _currentTypeId) UpdateCountdownText(*state);
    }
}

void GlobalLeaderboardDialogContext::OnDestroy() {
    // Covers a screen destroyed without its close event. The manager is looked up afresh because
    // it may already be gone at this point, in which case there is nothing to unsubscribe from.
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>(); dialogs && _closedToken != 0)
        dialogs->OnClosed.Unsubscribe(_closedToken);
    _closedToken = 0;
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Contexts::GlobalLeaderboard
