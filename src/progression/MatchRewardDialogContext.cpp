/*
 * Shows what a match paid as a summary grid, lets the player replay the reveal item by item, and
 * leads on to the next dialog. On opening, event rows join the state's contents, the follow-up
 * dialog is chosen, and Enable builds a cell for each row with a positive quantity. The open
 * button starts a delayed switch to the Opening panel, where pointer presses step through the
 * cells until the summary returns. Cells, view behaviours and shown rows are parallel lists
 * sharing one index. The follow-up is fixed before any button can be pressed, so the continue
 * handler only has to open it.
 */
#include "progression/MatchRewardDialogContext.h"

#include <cmath>
#include <sstream>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "backend/staticdata/KartStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "match/GameplayManager.h"
#include "netsession/MultiplayerModeId.h"
#include "netsession/NetworkManager.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/CalendarEventsManager.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LevelUpDialogContext.h"
#include "progression/LootboxItem.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Contexts {

namespace {

using Dialogs::DialogTypeId;
using ContentType = Enumerators::StoreItemContentType;

void SetShown(Engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Stream formatting drops trailing zeros, so 3 gives "3" and 1.5 gives "1.5", where std::to_string
// would give "3.000000".
std::string MultiplierText(float multiplier) {
    std::ostringstream text;
    text << multiplier;
    return text.str();
}

}  // namespace

// Counts of 0 to 3 give the small container, exactly 4 the medium one, and 5 or more the big one.
LootboxPanelType MatchRewardDialogContext::ContainerTypeFor(std::size_t count) {
    return count < 4 ? LootboxPanelType::ContainerSmall : count == 4 ? LootboxPanelType::ContainerMedium
                                                                     : LootboxPanelType::ContainerBig;
}

// Works on a copy, so the row in the state keeps its plain quantity. Only coin rows change, and
// the first event with a positive multiplier wins; multipliers of several events are never
// combined.
RewardBonus MatchRewardDialogContext::GetBonus(const RewardItemContent& row, const EventList& matchEvents) {
    RewardBonus bonus{row, {}};
    if (row.type != ContentType::Coins) return bonus;
    for (const auto& event : matchEvents) {
        if (!event || event->Type() != Enumerators::CalendarEventType::TripleCoins) continue;
        const auto* triple = dynamic_cast<const DTO::CommonEvent*>(event.get());
        if (triple == nullptr || !(triple->multiplier > 0)) continue;
        // nearbyint follows the current rounding mode, by default halves to the even number: 25
        // coins at 1.5 are 37.5 and become 38, while 35 coins are 52.5 and become 52.
        bonus.content.quantity =
            static_cast<int>(std::nearbyint(static_cast<double>(triple->multiplier) * row.quantity));
        bonus.bonusLabel = "x" + MultiplierText(triple->multiplier);
        break;
    }
    return bonus;
}

MatchRewardDialogContext::EventList MatchRewardDialogContext::MatchEvents() const {
    auto* calendar = OptionalService<CalendarEventsManager>();
    return calendar != nullptr ? calendar->CurrentMatchEvents() : EventList{};
}

// ---- Opening ------------------------------------------------------------------------------------

void MatchRewardDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    SetIgnoreSafeArea(true);
    BaseDialogContext::InitImpl(state);
    // The cast gives null both for a missing state and for a state of another type, so the
    // fallback below covers the two cases.
    _state = std::dynamic_pointer_cast<LootboxOpeningState>(state);
    if (!_state) {
        // Without a state: an empty summary that still offers continue.
        Engine::Debug::LogWarning("MatchRewardDialog opened without a state");
        _state = std::make_shared<LootboxOpeningState>(std::optional<LootboxOpeningState::Contents>(
                                                           LootboxOpeningState::Contents{}),
                                                       false, DailyRewardId::MiddleLootbox);
    }
    // Contents may be absent in the state. From here on they are at least an empty list, which
    // AddEventRows, DecideNextDialog and BuildSummary rely on when they dereference it.
    if (!_state->Content) _state->Content = LootboxOpeningState::Contents{};
    // Has to come before Enable, which builds the cells from these rows.
    AddEventRows();
    if (_renderer) _renderer->SetActive(true);
    if (auto* analytics = OptionalService<AnalyticsManager>())
        _replayToken = OnReplay.Subscribe([analytics](LootBoxOpeningChainType chain) { analytics->ReplaySelected(chain); });
    // Also sets the text key of the continue button, so it runs before UpdateLocalization.
    DecideNextDialog();
    Enable();
    UpdateLocalization();
}

void MatchRewardDialogContext::AddEventRows() {
    auto* gameplay = OptionalService<GameplayManager>();
    PlayersRegistry* registry = gameplay != nullptr ? gameplay->PlayersRegistry() : nullptr;
    const MatchPlayerData* mine = registry != nullptr ? registry->MyPlayerData() : nullptr;
    if (mine == nullptr) {
        Engine::Debug::LogError("PlayerData not available anymore");
        return;
    }
    const int gifts = mine->PlayerStatistics.christmasGiftsCollected;
    if (gifts <= 0) return;
    // The gift count comes from the local player's match statistics. Each Christmas event in the
    // list adds its own row with the full count, appended to the state's own contents.
    for (const auto& event : MatchEvents()) {
        if (!event || event->Type() != Enumerators::CalendarEventType::Christmas) continue;
        RewardItemContent row;
        row.type = ContentType::ChristmasEventPoints;
        row.quantity = gifts;
        _state->Content->push_back(row);
    }
}

// Picks what the continue button opens, in order of precedence: a pending level-up, then the lobby
// when all daily rewards are claimed, otherwise the daily rewards with the trophies of this match.
void MatchRewardDialogContext::DecideNextDialog() {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data != nullptr ? data->CurrentUser() : nullptr;
    if (user != nullptr && user->ProgressContainer().IsLevelUp) {
        // The level reached pays at once, whatever button is pressed later.
        user->ProgressContainer().ReceiveNewLevel();
        const auto& level = user->ProgressContainer().GetCurrentLevel();
        // Holds the addresses of the static karts whose unlock level equals this level's index,
        // not copies. It stays empty without static data.
        LevelProgress::KartRecords karts;
        if (const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current())
            for (const auto& kart : statics->KartsData().KartsCollection())
                if (kart.unlockLevel == level.LevelIndex) karts.push_back(&kart);
        _nextDialog = DialogTypeId::LevelUpDialog;
        _nextDialogState = std::make_shared<LevelUp::LevelUpDialogState>(level, std::move(karts), true);
        _continueTextKey = continueKey;
        return;
    }
    auto* dailyRewards = OptionalService<DailyRewardsManager>();
    if (dailyRewards != nullptr && dailyRewards->IsAllRewardsClaimed()) {
        _nextDialog = DialogTypeId::LobbyDialog;
        _nextDialogState = nullptr;
        _continueTextKey = lobbyKey;
        return;
    }
    // Only the first trophy row counts, and 0 stands for none. A negative quantity is passed on as
    // it is, although BuildSummary gives such a row no cell.
    int trophies = 0;
    for (const auto& row : *_state->Content)
        if (row.type == ContentType::Trophy) {
            trophies = row.quantity;
            break;
        }
    _nextDialog = DialogTypeId::DailyRewardsDialog;
    _nextDialogState = std::make_shared<DailyRewards::DailyRewardsDialogState>(false, true, trophies, false);
    _continueTextKey = continueKey;
}

void MatchRewardDialogContext::UpdateLocalization() {
    if (_continueButtonText) _continueButtonText->text = GetTranslation(_continueTextKey);
}

// ---- The summary --------------------------------------------------------------------------------

void MatchRewardDialogContext::Enable() {
    BaseDialogContext::Enable();
    if (auto* panels = OptionalService<ResourcePanelManager>())
        if (auto* panel = panels->ResourcePanel()) panel->Disable();
    if (_backgroundSprite && BackGroundContext::onImageChanged.HasSubscribers())
        BackGroundContext::onImageChanged.Raise(Engine::Color::White(), _backgroundSprite);
    SetShown(_victoryDecorations, _state && _state->ChainType == LootBoxOpeningChainType::WinMatch);
    if (_renderer) _renderer->SetActive(true);
    if (_output) _output->gameObject()->SetActive(true);
    SetShown(_openButton, true);
    // One before the first cell, because RevealNext increments before it reads.
    _currentItemIndex = -1;
    // Enable can run again on the same dialog; without clearing first, the cells would be added a
    // second time.
    ClearGrid();
    BuildSummary();
}

// The result points into _itemContainers, or is null when no container has this type; callers
// check for that.
const LootboxPanel* MatchRewardDialogContext::Container(LootboxPanelType type) const {
    for (const auto& container : _itemContainers)
        if (container.type == type) return &container;
    return nullptr;
}

void MatchRewardDialogContext::ClearGrid() {
    // Cells are disposed while the view behaviours handed to their Set still exist.
    for (LootboxItem* cell : _gridItems) cell->Dispose();
    _gridItems.clear();
    _viewBehaviors.clear();
    _shownRows.clear();
    if (_bigItem) _bigItem->Dispose();
    _bigItem = nullptr;
}

void MatchRewardDialogContext::BuildSummary() {
    // The conditional yields a temporary copy of the contents, which the const reference keeps
    // alive until the end of the method.
    const auto& rows = _state ? *_state->Content : LootboxOpeningState::Contents{};
    std::size_t shown = 0;
    // Uses the same filter as the loop below, so quantities 5, 0, 2, 1, 3 count as 4 and select
    // the medium container. ShowPanel selects again by the number of cells, which agrees as long
    // as each counted row got its cell.
    for (const auto& row : rows) shown += row.quantity > 0;
    const LootboxPanel* container = Container(ContainerTypeFor(shown));
    Engine::Transform* parent = nullptr;
    if (container && container->panel) {
        // Cells go under the container's "Items" child, or directly under the panel when it has
        // none.
        parent = container->panel->transform()->Find("Items");
        if (!parent) parent = container->panel->transform();
    }
    const EventList events = MatchEvents();
    for (const auto& row : rows) {
        if (row.quantity <= 0) {
            Engine::Debug::Log("MathReward item quantity is 0 or less. Type: " + std::string(Enumerators::EnumName(row.type)));
            continue;
        }
        RewardBonus bonus = GetBonus(row, events);
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(gridItemTemplate, parent);
        auto* cell = go ? go->GetComponent<LootboxItem>() : nullptr;
        if (!cell) {
            Engine::Debug::LogError("The match reward cell template '" + gridItemTemplate + "' has no cell");
            if (go) Engine::Object::Destroy(go);
            continue;
        }
        cell->SetFields();
        cell->Construct();
        // The 1st, 3rd, 5th ... cell.
        auto view = LootboxItemViewBehaviorFactory::Create(bonus.content, _gridItems.size() % 2 == 0, bonus.bonusLabel, true);
        cell->Set(*view);
        cell->SetActive(true);
        // The three lists grow together and only for a finished cell, so RevealNext can use an
        // index below the cell count for _viewBehaviors too.
        _gridItems.push_back(cell);
        _viewBehaviors.push_back(std::move(view));
        _shownRows.push_back(std::move(bonus));
    }
    // The large card used during the reveal is made once here, under the Opening panel, and
    // refilled for each item.
    Engine::Transform* opening = nullptr;
    for (const auto& panel : _panels)
        if (panel.type == LootboxPanelType::Opening && panel.panel) opening = panel.panel->transform();
    Engine::GameObject* card = Engine::UI::ViewTemplates::Instantiate(bigItemTemplate, opening);
    _bigItem = card ? card->GetComponent<LootboxItem>() : nullptr;
    if (_bigItem) {
        _bigItem->SetFields();
        _bigItem->Construct();
    }
    ShowPanel(LootboxPanelType::Summary);
}

// Entering Opening reveals the first item at once, without waiting for a press; entering Summary
// picks the container by cell count and fades the cells in.
void MatchRewardDialogContext::ShowPanel(LootboxPanelType type) {
    _currentPanel = type;
    for (const auto& panel : _panels) panel.SetActive(panel.type == type);
    if (type == LootboxPanelType::Summary) {
        const LootboxPanel* chosen = Container(ContainerTypeFor(_gridItems.size()));
        // Compared by address, so exactly the chosen entry is switched on, and none when no
        // container matched.
        for (const auto& container : _itemContainers) container.SetActive(&container == chosen);
        for (LootboxItem* cell : _gridItems) cell->FadeIn();
    } else if (type == LootboxPanelType::Opening) {
        RevealNext();
    }
    SetShown(_counter, type != LootboxPanelType::Summary);
}

// ---- Opening the box ----------------------------------------------------------------------------

void MatchRewardDialogContext::OnOpenButtonClickHandler() {
    // The button stays hidden through the reveal and the summary after it; Enable shows it again.
    SetShown(_openButton, false);
    if (_renderer) {
        _renderer->Animate("Start");
        // The renderer remembers only the latest trigger, so "Opening" is what LastTrigger reports
        // afterwards.
        _renderer->Animate("Opening");
    }
    // A repeated click replaces the pending opening. Two pending ones would each enter the Opening
    // panel, and the second would skip an item.
    CancelDelay();
    if (auto* sound = OptionalService<SoundManager>()) sound->PlaySound(SoundType::LootboxOpened);
    // The delayed action captures a plain this pointer; the weak pointer lets it notice that the
    // dialog is gone before touching any member.
    std::weak_ptr<int> alive = _alive;
    _openDelay = Utilities::DoActionDelayed(
        [this, alive] {
            if (alive.expired()) return;
            // The delay has fired, so the handle is dropped and a later CancelDelay has no
            // finished sequence to kill.
            _openDelay = nullptr;
            Engine::Debug::Log("!!! Lootbox opened! !!! Items: " + std::to_string(_gridItems.size()));
            ShowPanel(LootboxPanelType::Opening);
        },
        OPEN_DELAY);
}

void MatchRewardDialogContext::Update() {
    // The panel is still Summary while the opening delay runs, so presses during that time reveal
    // nothing.
    if (_currentPanel == LootboxPanelType::Opening && Engine::UI::Input::GetPointerDown()) RevealNext();
}

// Steps to the next cell, or back to the summary after the last. With 3 cells the index runs 0, 1,
// 2 while the counter shows 2, 1, 0 items left; the next press makes it 3 and ends the reveal.
void MatchRewardDialogContext::RevealNext() {
    Engine::Debug::Log("Next!");
    ++_currentItemIndex;
    if (_currentItemIndex >= static_cast<int>(_gridItems.size())) {
        ShowPanel(LootboxPanelType::Summary);
        return;
    }
    SetCounter(static_cast<int>(_gridItems.size()) - _currentItemIndex - 1);
    // Without a large card the index and counter still advance, so presses lead to the summary all
    // the same.
    if (!_bigItem) return;
    _bigItem->SetActive(true);
    _bigItem->Set(*_viewBehaviors[_currentItemIndex]);
    _bigItem->FadeIn();
}

void MatchRewardDialogContext::SetCounter(int count) {
    if (_textCounter) _textCounter->text = std::to_string(count);
}

void MatchRewardDialogContext::CancelDelay() { _openDelay = Utilities::KillSequence(_openDelay); }

// ---- Buttons ------------------------------------------------------------------------------------

void MatchRewardDialogContext::OnContinueButtonClickHandler() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    // Closing destroys this dialog: what comes next is taken first.
    const DialogTypeId next = _nextDialog;
    Dialogs::DialogStatePtr state = _nextDialogState;
    dialogs->CloseAll();
    dialogs->Open(next, state);
}

// Goes to the lobby whatever follow-up was chosen. A pending level was already received in
// DecideNextDialog, so only its dialog is passed over.
void MatchRewardDialogContext::OnCloseButtonClickHandler() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    dialogs->CloseAll();
    dialogs->Open(DialogTypeId::LobbyDialog);
}

void MatchRewardDialogContext::OnReplayButtonClickHandler() {
    NetworkManager* network = NetworkManager::Instance();
    const MultiplayerModeId mode = network != nullptr ? network->ModeId() : MultiplayerModeId::Unknown;
    const MultiplayerModeId last = network != nullptr ? network->LastModeId() : MultiplayerModeId::Unknown;
    Engine::Debug::Log("<color=cyan>Requested Replay, ModeId = " + std::string(Enumerators::EnumName(mode)) + "/" +
                       std::string(Enumerators::EnumName(last)) + "</color>");
    auto* scenes = OptionalService<SceneManager>();
    // Replay works from the main scene only; elsewhere the request is logged and nothing else
    // happens.
    if (scenes == nullptr || scenes->CurrentScene() != SceneType::Main) return;
    // Raised before CloseAll, since Destroy removes the analytics subscription.
    OnReplay.Raise(_state ? _state->ChainType : LootBoxOpeningChainType::None);
    auto* gameplay = OptionalService<GameplayManager>();
    // Read into a local before the dialogs close, like the last mode, so the code after CloseAll
    // needs no member of this dialog. Without a gameplay manager the replay is single-player.
    const auto role = gameplay != nullptr ? gameplay->NetworkState() : Enumerators::NetworkState::SinglePlayer;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) {
        dialogs->CloseAll();
        dialogs->Open(DialogTypeId::LobbyDialog);
        // A client that came through backend matchmaking waits for a new match in a dialog above
        // the lobby; no scene is loaded here. Other modes go on to load the scene for their role.
        if (last == MultiplayerModeId::BackendMatchmakingClient) {
            dialogs->Open(DialogTypeId::MatchmakingWaitDialog);
            return;
        }
    }
    switch (role) {
        case Enumerators::NetworkState::Client: scenes->LoadClientGameScene(); break;
        case Enumerators::NetworkState::Server: scenes->LoadServerGameScene(true); break;
        case Enumerators::NetworkState::SinglePlayer: scenes->LoadSinglePlayerGameScene(); break;
    }
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void MatchRewardDialogContext::Disable() {
    BaseDialogContext::Disable();
    if (_renderer) _renderer->SetActive(false);
    // Keeps a pending opening from switching panels on a disabled dialog.
    CancelDelay();
}

void MatchRewardDialogContext::Destroy() {
    if (_renderer) _renderer->SetActive(false);
    CancelDelay();
    // A zero token means there is no subscription, as when analytics was absent at opening;
    // resetting it below makes a second call skip the unsubscribe.
    if (_replayToken) OnReplay.Unsubscribe(_replayToken);
    _replayToken = 0;
    BaseDialogContext::Destroy();
}

}  // namespace Marvane::Contexts
