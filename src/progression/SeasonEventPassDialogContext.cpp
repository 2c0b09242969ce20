/*
 * Shows a seasonal event's pass as a row of reward cells, one per level, with progress bars and a
 * claim flow. InitImpl finds the event and FillRewards turns its level thresholds, the user's
 * progress and the shop's bundles into cells and dots. A tapped cell either sends a claim or
 * reports that it cannot be claimed; the screen listens to both and locks itself while a claim is
 * loading. The bar and background components read the same event on their own and keep their look
 * when data is missing.
 */
#include "progression/SeasonEventPassDialogContext.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/widgets/TabletsAdapterHelper.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassDialogContext.h"
#include "progression/CalendarEventsManager.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

using Dialogs::DialogTypeId;
using Enumerators::CalendarEventType;

namespace {

using EventPasses::CurrentUser;
using EventPasses::FindBundle;

const DTO::SeasonEvent* SeasonEventOf(CalendarEventType type) {
    auto* events = OptionalService<CalendarEventsManager>();
    return events != nullptr ? events->GetAs<DTO::SeasonEvent>(type) : nullptr;
}

}  // namespace

// ---- SeasonEventPassReward ----

void SeasonEventPassReward::Init(const std::string& rewardId, int level, CalendarEventType type) {
    // Call this once per cell: it adds click handlers without removing earlier ones, so a second
    // call would make one tap run the claim twice.
    SelfObject = gameObject();
    RewardId = rewardId;
    Level = level;
    Type = type;
    Engine::Ref<SeasonEventPassReward> self(this);
    // Both buttons lead to the same handler, so the whole cell can be tapped as well as its claim
    // button. Either may be absent from a template.
    for (Engine::UI::Button* button : {claimButton, cellButton}) {
        if (button == nullptr) continue;
        button->onClick.Subscribe([self] {
            if (SeasonEventPassReward* cell = self.Get()) cell->OnClaimHandler();
        });
    }
}

void SeasonEventPassReward::OnClaimHandler() {
    // A tap on a claimed or locked cell is not dropped but passed to the screen, which can explain
    // the reward instead.
    if (IsClaimed || !CanBeClaimed()) {
        OnCannotClaim.Raise(*this);
        return;
    }
    EventPassReward::OnClaimHandler();
    auto* events = OptionalService<CalendarEventsManager>();
    if (events == nullptr) return;
    // The answer may come after the cell has been destroyed, so the callback goes through a Ref
    // and does nothing when the cell is gone.
    Engine::Ref<SeasonEventPassReward> self(this);
    events->ClaimEventPassReward(ClaimBehavior, Type, Level, RewardId, [self](bool success) {
        if (SeasonEventPassReward* cell = self.Get()) cell->OnClaimFinished(success);
    });
}

void SeasonEventPassReward::SetInteractableClaimBtn(bool, bool) {
    // Both arguments are ignored and the button stays enabled, so that taps on cells that cannot
    // be claimed still reach OnClaimHandler and raise OnCannotClaim.
    if (claimButton != nullptr) claimButton->SetInteractable(true);
}

// ---- EventPassProgressBar ----

void EventPassProgressBar::Start() {
    if (Init()) UpdateValue();
}

// Builds the curve from points to bar fill. Every level after the first gets an equal share of the
// bar, however many points it takes. With thresholds 10, 20, 40 and firstLevelValue 0.1 the keys
// are (0, 0), (10, 0.1), (20, 0.55) and (40, 1).
bool EventPassProgressBar::Init() {
    // Cleared first, so a failed call leaves UpdateValue doing nothing instead of using an older
    // curve.
    _ready = false;
    const DTO::SeasonEvent* event = SeasonEventOf(seasonEvent);
    if (event == nullptr) {
        Engine::Debug::LogError("Invalid seasonEvent field of " + gameObject()->name());
        return false;
    }
    const std::vector<int>& t = event->eventPassLevelPoints;
    const int n = static_cast<int>(t.size());
    // The spacing below divides by n - 1, and the first and last thresholds need separate keys, so
    // two values are the minimum.
    if (n < 2) {
        Engine::Debug::LogError("Level progression is expected to have at least 2 values, but has: " + std::to_string(n));
        return false;
    }
    const float f = firstLevelValue;
    std::vector<Engine::Keyframe> keys;
    keys.push_back({0, 0});
    keys.push_back({static_cast<float>(t[0]), f});
    for (int k = 1; k <= n - 2; ++k) {
        // For k = 1 of three thresholds this is 0.1 + 0.9 * 1 / 2 = 0.55. The last threshold is
        // left out of the loop because it is pinned to exactly 1 below.
        keys.push_back({static_cast<float>(t[static_cast<std::size_t>(k)]), f + (1 - f) * k / static_cast<float>(n - 1)});
    }
    keys.push_back({static_cast<float>(t.back()), 1});
    // Smooth through the keys: each key's slope is that of the line through its neighbours.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The end keys have one neighbour and use themselves as the other. In the example above,
        // the key at 10 points gets the slope (0.55 - 0) / (20 - 0) = 0.0275.
        const Engine::Keyframe& before = keys[i == 0 ? 0 : i - 1];
        const Engine::Keyframe& after = keys[i + 1 < keys.size() ? i + 1 : i];
        float dt = after.time - before.time;
        // Keys at the same number of points would divide by zero, so they get a flat slope.
        float slope = dt > 0 ? (after.value - before.value) / dt : 0;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    // Starting from an empty curve keeps a repeated Init from adding its keys to the old ones.
    _curve = Engine::AnimationCurve();
    for (const auto& key : keys) _curve.AddKey(key);
    _ready = true;
    return true;
}

void EventPassProgressBar::UpdateValue() {
    auto* image = gameObject()->GetComponent<Engine::UI::Image>();
    ::Model::User* user = CurrentUser();
    if (!_ready || image == nullptr || user == nullptr) return;
    float points = static_cast<float>(user->CalendarEventsProgress().GetTotalPoints(seasonEvent));
    // A smooth curve can swing slightly past its keys, so the result is held within the bar's
    // range.
    image->SetFillAmount(std::clamp(_curve.Evaluate(points), 0.0f, 1.0f));
}

// ---- SeasonEventBackground ----

void SeasonEventBackground::Awake() { Apply(); }

void SeasonEventBackground::SetupTextColor(Engine::UI::Text* text, const ::Model::StaticDatas::SeasonEventsTextColor& data) {
    if (text != nullptr) text->color = data.color;
}

void SeasonEventBackground::Apply() {
    const DTO::SeasonEvent* event = SeasonEventOf(eventType);
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    if (event == nullptr || statics == nullptr) return;
    // The look depends on both the event type and its current season number. Without an entry for
    // the pair, the template's own picture and colours stay.
    const auto* entry = statics->SeasonEventsData().Get(eventType, event->GetCurrentSeasonNumber());
    if (entry == nullptr) return;
    auto* image = gameObject()->GetComponent<Engine::UI::Image>();
    if (image != nullptr && entry->popupIllustration) image->sprite = entry->popupIllustration;
    SetupTextColor(primaryText, entry->primaryText);
    SetupTextColor(secondaryText, entry->secondaryText);
    for (Engine::UI::Text* text : timerText) SetupTextColor(text, entry->timerText);
}

// ---- SeasonEventPassDialogContext ----

void SeasonEventPassDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    // FillRewards announces changes by these same strings, so a name changed here must be changed
    // there too.
    table.Add("LevelText", this, &SeasonEventPassDialogContext::LevelText);
    table.Add("LevelProgressText", this, &SeasonEventPassDialogContext::LevelProgressText);
}

void SeasonEventPassDialogContext::HideResourcePanel() {
    auto* panels = OptionalService<ResourcePanelManager>();
    if (panels != nullptr && panels->ResourcePanel() != nullptr) panels->ResourcePanel()->Disable();
}

void SeasonEventPassDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    HideResourcePanel();
    const DTO::SeasonEvent* event = SeasonEventOf(_eventType);
    // Easter must come with an EasterEvent, and every other type is expected to be a
    // ChristmasEvent. An event of the wrong class is treated like a missing one, and no rewards
    // are built.
    bool ofClass = event != nullptr && (_eventType == CalendarEventType::Easter
                                            ? dynamic_cast<const DTO::EasterEvent*>(event) != nullptr
                                            : dynamic_cast<const DTO::ChristmasEvent*>(event) != nullptr);
    if (ofClass) {
        FillRewards(*event);
    } else {
        Engine::Debug::LogError("Battle Pass Title Data was not loaded!");
    }
    // Runs whether or not the rewards could be built, so the layout is adapted even on the error
    // path.
    AdaptContent();
    auto* analytics = OptionalService<AnalyticsManager>();
    if (analytics != nullptr && event != nullptr) analytics->SpecialEventUI(*event, CalendarEventPopupAction::EventScreen);
}

void SeasonEventPassDialogContext::Enable() {
    BaseDialogContext::Enable();
    // Hidden here as well as in InitImpl, so the bar is put away again each time the screen is
    // enabled.
    HideResourcePanel();
}

void SeasonEventPassDialogContext::BackButtonHandler() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseLast();
}

void SeasonEventPassDialogContext::ClearRewards() {
    for (SeasonEventPassReward* cell : _cells) {
        if (cell == nullptr) continue;
        // The handlers are removed before Dispose, so nothing a cell raises while being disposed
        // reaches this screen.
        cell->OnClaimingStatusChanged.UnsubscribeOwner(this);
        cell->OnCannotClaim.UnsubscribeOwner(this);
        cell->Dispose();
    }
    _cells.clear();
    for (BattlePassProgressDot* dot : _dots)
        if (dot != nullptr) dot->Dispose();
    _dots.clear();
}

void SeasonEventPassDialogContext::FillRewards(const DTO::SeasonEvent& event) {
    // Makes refilling possible: without it the old cells and dots would remain beside the new
    // ones.
    ClearRewards();
    ::Model::User* user = CurrentUser();
    ::Model::LevelInfo info;
    const std::map<std::string, bool>* claimed = nullptr;
    int points = 0;
    if (user != nullptr) {
        auto& progress = user->CalendarEventsProgress();
        info = progress.GetLevelInfo(_eventType);
        points = progress.GetTotalPoints(_eventType);
        // Points into the user's own progress data. It is used only during this call and must not
        // be stored. It stays null without a user or progress data, and then no cell counts as
        // claimed.
        if (progress.ProgressData) claimed = &progress.ProgressData->Get(_eventType).ClaimedItems;
    }
    // The raised level is used for more than the label: BuildCell also compares it with each
    // cell's level. If the lowest shown level were 1, a player at level 0 would see 1 and the
    // first cell would count as reached.
    const int shown = std::max(info.Level, LowestShownLevel());
    _levelText = std::to_string(shown);
    OnPropertyChanged("LevelText");
    // No further level to reach: the text is empty and the bar full. This branch also keeps a zero
    // out of the division below.
    if (info.NextLevelPointsDifference <= 0) {
        _levelProgressText.clear();
        if (levelBar != nullptr) levelBar->SetFillAmount(1);
    } else {
        _levelProgressText = std::to_string(info.LevelPoints) + " / " + std::to_string(info.NextLevelPointsDifference);
        if (levelBar != nullptr) {
            // The cast prevents integer division, which would give 0 for any unfinished level.
            // With 30 of 120 points the text is "30 / 120" and the fill 0.25.
            levelBar->SetFillAmount(static_cast<float>(info.LevelPoints) / info.NextLevelPointsDifference);
        }
    }
    OnPropertyChanged("LevelProgressText");
    const int last = event.eventPassLevelPoints.empty() ? 0 : event.eventPassLevelPoints.back();
    if (rewardsBar != nullptr && last > 0) {
        // The bar leads by a fixed number of points, also at 0 points.
        rewardsBar->SetFillAmount(std::clamp(static_cast<float>(points + REWARDS_BAR_OFFSET) / last, 0.0f, 1.0f));
    }
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    const auto* bundles = shop != nullptr ? shop->GetBundleItems() : nullptr;
    // Levels count from 1, so the cell for level k belongs to the threshold at index k - 1.
    for (int level = 1; level <= static_cast<int>(event.eventPassLevelPoints.size()); ++level) {
        BuildCell(event, level, bundles, shown, claimed);
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(dotTemplate, dotsContainer);
        auto* dot = go != nullptr ? go->GetComponent<BattlePassProgressDot>() : nullptr;
        // Only the dot is skipped when its template yields none; the level's cell has already been
        // built.
        if (dot == nullptr) continue;
        BattlePassProgress row;
        row.level = level;
        dot->Init(row);
        dot->SetProgressState(BattlePassProgressState::Current);
        _dots.push_back(dot);
    }
}

void SeasonEventPassDialogContext::BuildCell(const DTO::SeasonEvent& event, int level,
                                             const std::vector<GameBackend::CatalogItem>* bundles, int shownLevel,
                                             const std::map<std::string, bool>* claimed) {
    const std::string typeName(Enumerators::EnumName(_eventType));
    // This id ties the cell together: it finds the shop bundle, looks up the claimed entry and is
    // sent with the claim.
    const std::string rewardId = CalendarEventRewardOverrides::GetSeasonEventRewardId(_eventType, level);
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(rewardTemplate, rewardsContainer);
    auto* cell = go != nullptr ? go->GetComponent<SeasonEventPassReward>() : nullptr;
    if (cell == nullptr) return;
    cell->Init(rewardId, level, _eventType);
    cell->OnClaimingStatusChanged.Subscribe([this](bool loading) { OnClaimingStatusChanged(loading); }, this);
    cell->OnCannotClaim.Subscribe([this](SeasonEventPassReward& tapped) { OnCannotClaimRewardHandler(tapped); }, this);
    // Recorded right after subscribing and before the early return below, so ClearRewards and
    // Destroy can also detach a cell whose bundle was not found.
    _cells.push_back(cell);

    const GameBackend::CatalogItem* item = FindBundle(bundles, rewardId);
    if (item == nullptr) {
        Engine::Debug::LogError("Not found " + typeName + " Pass Reward Data: " + rewardId + ", level: " +
                                std::to_string(level));
        return;
    }
    std::optional<EventPassRewardCustomData> custom = EventPasses::ReadRewardCustomData(*item, typeName, rewardId, level);
    EventPassRewardData data;
    // Unreadable custom data costs the cell only its icon, label and type. The title and claim
    // behaviour come from the bundle and are still set.
    if (custom) {
        data.icon = GetSprite(custom->spriteId);
        data.label = custom->label;
        data.type = custom->type;
    }
    SeasonEventsClaimBehaviorFactory factory;
    const auto& bundle = item->Bundle;
    // Currencies take precedence: a bundle with both currencies and items is shown and claimed
    // here as currencies.
    if (bundle && bundle->BundledVirtualCurrencies && !bundle->BundledVirtualCurrencies->empty()) {
        // The title shows the first currency's amount alone, for example "500", while the claim
        // behaviour receives the whole set.
        data.title = std::to_string(bundle->BundledVirtualCurrencies->First()->second);
        if (GivesClaimBehaviours()) {
            cell->AddClaimBehavior(factory.CreateCurrenciesClaimBehavior(*bundle->BundledVirtualCurrencies));
        }
    } else if (bundle && bundle->BundledItems && !bundle->BundledItems->empty()) {
        const std::string& firstId = bundle->BundledItems->front();
        // The bundle lists ids only, so the item is looked up for its name. When it is not in the
        // catalogue, the raw id becomes the title and no claim behaviour is added.
        if (const GameBackend::CatalogItem* first = FindBundle(bundles, firstId)) {
            data.title = GetTranslation(first->DisplayName);
            if (GivesClaimBehaviours()) cell->AddClaimBehavior(factory.CreateClaimBehavior(first, event.Type()));
        } else {
            data.title = firstId;
        }
    }
    cell->UpdateData(data);
    // The reward counts as claimed when its id is present in the map; the stored bool is not read.
    // With a shown level of 3, cells 1 to 3 pass true as the second argument and later ones false.
    cell->SetClaimedState(claimed != nullptr && claimed->count(rewardId) != 0, shownLevel >= level);
}

Engine::UI::SpriteRef SeasonEventPassDialogContext::GetSprite(Enumerators::ShopSpriteId id) const {
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    return statics != nullptr ? statics->ShopSettings().Get(id) : nullptr;
}

void SeasonEventPassDialogContext::SetLocked(bool locked) {
    // Locking stops both taps and scrolling, so the cells stay in place while a claim is running.
    if (canvasGroup != nullptr) canvasGroup->interactable = !locked;
    if (scrollView != nullptr) scrollView->SetEnabled(!locked);
}

void SeasonEventPassDialogContext::OnClaimingStatusChanged(bool isLoading) { SetLocked(isLoading); }

void SeasonEventPassDialogContext::Destroy() {
    for (SeasonEventPassReward* cell : _cells) {
        if (cell == nullptr) continue;
        // The handlers capture a raw this, so they must be gone before the screen is, in case a
        // cell lives longer.
        cell->OnClaimingStatusChanged.UnsubscribeOwner(this);
        cell->OnCannotClaim.UnsubscribeOwner(this);
    }
    BaseDialogContext::Destroy();
}

// ---- EasterPassDialogContext ----

void EasterPassDialogContext::AdaptContent() {
    const bool tablet = TabletsAdapterHelper::IsTablet();
    // Exactly one of the two backgrounds is active after this, chosen by the device type.
    if (tabsBackground != nullptr) tabsBackground->SetActive(tablet);
    if (defaultBackground != nullptr) defaultBackground->SetActive(!tablet);
}

void EasterPassDialogContext::OnClaimingStatusChanged(bool isLoading) {
    // Any new status cancels a waiting unlock first. Otherwise a claim started during the delay
    // would be unlocked by the timer of the one before it.
    _pendingUnlock = Utilities::KillCoroutine(_pendingUnlock);
    if (isLoading) {
        SetLocked(true);
        return;
    }
    // The reveal that follows a claim gets a moment before the cells take taps again.
    Engine::Ref<EasterPassDialogContext> self(this);
    // The Ref makes a late timer harmless if the screen has gone by then.
    _pendingUnlock = Utilities::CallDelayed(
        [self] {
            if (EasterPassDialogContext* screen = self.Get()) screen->SetLocked(false);
        },
        UNLOCK_DELAY_SECONDS);
}

void EasterPassDialogContext::OnCannotClaimRewardHandler(SeasonEventPassReward& cell) {
    EventPasses::ShowRewardItemInfo(cell.RewardId);
}

void EasterPassDialogContext::Destroy() {
    // The timer is cancelled before the base class takes the screen down, so no unlock runs on a
    // screen being closed.
    _pendingUnlock = Utilities::KillCoroutine(_pendingUnlock);
    SeasonEventPassDialogContext::Destroy();
}

}  // namespace Marvane
