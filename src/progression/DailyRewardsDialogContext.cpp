/*
 * Runs the trophy reward screen: a row of reward cards, a progress bar whose handle moves between
 * them, and the dialog that feeds both. The dialog's UpdateUI reads the score and the claimed
 * rewards from DailyRewardsManager, gives each usable card its threshold and then draws or
 * animates the bar. While animating, the bar raises the trophy count it shows, and the cards
 * change state as that count passes their thresholds. A claim goes from the card to the manager,
 * then to a user data update, and its contents reach the opened lootbox after that update.
 */
#include "progression/DailyRewardsDialogContext.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/GuestWarningPopup.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "progression/DailyRewardsManager.h"
#include "progression/LootboxOpeningContext.h"
#include "progression/LootboxOpeningState.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts::DailyRewards {

namespace {

using Dialogs::DialogTypeId;
using Settings = ::Model::StaticDatas::DailyRewardItemSettingObject;


// Looked up at each use, since it is also called from callbacks that run later, when the panel may
// have gone.
ResourcePanelContext* CurrencyBar() {
    auto* panels = OptionalService<ResourcePanelManager>();
    return panels ? panels->ResourcePanel() : nullptr;
}

bool InTutorialNow() {
    auto* tutorial = OptionalService<TutorialManager>();
    return tutorial && tutorial->IsTutorial();
}

}  // namespace

DailyRewardItemContext::DailyRewardItemContext() = default;
DailyRewardItemContext::~DailyRewardItemContext() = default;

void DailyRewardItemContext::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("CaseSprite", this, &DailyRewardItemContext::CaseSprite);
    table.Add("ButtonSprite", this, &DailyRewardItemContext::ButtonSprite);
    table.Add("ButtonText", this, &DailyRewardItemContext::ButtonText);
    table.Add("DotSprite", this, &DailyRewardItemContext::DotSprite);
    table.Add("IsInteractible", this, &DailyRewardItemContext::IsInteractible);
}

// Reaching the threshold exactly is enough: limit 100 with 100 points can be claimed, with 99 not.
// The dialog state can lock the card whatever the points. Claimed is never returned here; Init
// decides that afterwards.
DailyRewardState DailyRewardItemContext::GetClaimState(int limitPoints, int playerTrophyPoints,
                                                       const DailyRewardsDialogState* dailyRewardsDialogState) {
    bool locked = dailyRewardsDialogState && dailyRewardsDialogState->disableClaimButtonsOnOpening;
    return !locked && playerTrophyPoints >= limitPoints ? DailyRewardState::CanClaim : DailyRewardState::CannotClaim;
}

void DailyRewardItemContext::SetItemId(const Settings* settings) {
    // Cleared first, so a card without a matching container ends with an empty id and not the one
    // from an earlier call.
    _itemId.clear();
    if (!settings) return;
    for (const auto& container : settings->dailyRewardContainers) {
        if (container.dailyRewardId == dailyRewardId) {
            _itemId = container.storeItemName;
            return;
        }
    }
}

// Finds the first container with this card's dailyRewardId. The pointer leads into the settings
// object, so it must not be kept longer than that object lives.
const ::Model::StaticDatas::DailyRewardItemContainer* DailyRewardItemContext::Container() const {
    if (!_settings) return nullptr;
    for (const auto& container : _settings->dailyRewardContainers)
        if (container.dailyRewardId == dailyRewardId) return &container;
    return nullptr;
}

// Moves the card's subscription from the old bar to the given one; null just ends it. Init passes
// the bar at each refresh, and without the unsubscribe the card would handle one tick several
// times.
void DailyRewardItemContext::FollowBar(DailyReward::DailyRewardProgressBarContext* bar) {
    if (auto* old = _dailyRewardProgressBarContext.Get()) old->OnUpdateAnimation.Unsubscribe(_barToken);
    _barToken = 0;
    _dailyRewardProgressBarContext = bar;
    if (!bar) return;
    Engine::Ref<DailyRewardItemContext> self(this);
    _barToken = bar->OnUpdateAnimation.Subscribe([self](int value) {
        if (auto* card = self.Get()) card->OnUpdateAnimation(value);
    });
}

// Runs again at each refresh of the screen, so it replaces subscriptions and does not add to them.
// The item id has to be set before the claimed rewards are searched with it.
void DailyRewardItemContext::Init(int limitPoints, int playerTrophyPoints, const std::map<std::string, bool>& claimedRewards,
                                  const Settings* settings, std::shared_ptr<DailyRewardsDialogState> dailyRewardsDialogState,
                                  DailyReward::DailyRewardProgressBarContext* dailyRewardProgressBarContext,
                                  std::function<void()> onClaimedHandler) {
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _dataManager = OptionalService<DataManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _dailyRewardsManager = OptionalService<DailyRewardsManager>();
    _settings = settings;
    _limitPoints = limitPoints;
    FollowBar(dailyRewardProgressBarContext);
    SetItemId(settings);
    _state = GetClaimState(limitPoints, playerTrophyPoints, dailyRewardsDialogState.get());
    // A claimed reward stays claimed whatever the points or the lock say, so this comes after
    // GetClaimState.
    if (claimedRewards.count(_itemId) != 0) _state = DailyRewardState::Claimed;
    UpdateUIElements(settings);
    // Without dropping the former subscription, one claim would call the screen's handler once per
    // refresh so far.
    OnClaimed.Unsubscribe(_claimedToken);
    _onClaimedHandler = std::move(onClaimedHandler);
    _claimedToken = OnClaimed.Subscribe([this] {
        if (_onClaimedHandler) _onClaimedHandler();
    });
}

// Derives the sprites, text and button state from _state, then announces all five properties.
// Missing settings or a missing container give null sprites, and without a localization service
// the default string is used.
void DailyRewardItemContext::UpdateUIElements(const Settings* settings) {
    if (checkImage) checkImage->SetActive(false);
    const auto* container = Container();
    auto* localization = OptionalService<LocalizationManager>();
    auto translate = [&](const char* key) {
        return localization ? localization->GetTranslation(key) : std::string(LocalizationManager::DEFAULT_STRING);
    };
    auto scaleBox = [&](float scale) {
        if (lootboxImage) lootboxImage->transform()->SetLocalScale({scale, scale, 0});
    };
    switch (_state) {
        case DailyRewardState::Claimed:
            _buttonSprite = settings ? settings->buttonClaimedSprite : nullptr;
            _buttonText = translate("daily_rewards_text_field_claimed");
            _dotSprite = settings ? settings->dotEmptydSprite : nullptr;
            _isInteractible = false;
            if (checkImage) checkImage->SetActive(true);
            scaleBox(1);
            if (glowImage) glowImage->SetActive(false);
            _caseSprite = container ? container->claimedSprite : nullptr;
            break;
        case DailyRewardState::CanClaim:
            _buttonSprite = settings ? settings->buttonClaimSprite : nullptr;
            _buttonText = translate("daily_rewards_button_claim");
            _dotSprite = settings ? settings->dotFilledSprite : nullptr;
            _isInteractible = true;
            scaleBox(1.1f);
            if (glowImage) glowImage->SetActive(true);
            _caseSprite = container ? container->claimSprite : nullptr;
            break;
        case DailyRewardState::CannotClaim:
            _buttonSprite = settings ? settings->buttonClaimedSprite : nullptr;
            // A card out of reach shows its threshold on the button, such as "250", in place of a
            // translated word.
            _buttonText = std::to_string(_limitPoints);
            _dotSprite = settings ? settings->dotEmptydSprite : nullptr;
            _isInteractible = false;
            if (tropheyBtnImage) tropheyBtnImage->SetActive(true);
            _caseSprite = container ? container->claimSprite : nullptr;
            break;
    }
    OnPropertyChanged(this, &DailyRewardItemContext::CaseSprite);
    OnPropertyChanged(this, &DailyRewardItemContext::ButtonSprite);
    OnPropertyChanged(this, &DailyRewardItemContext::ButtonText);
    OnPropertyChanged(this, &DailyRewardItemContext::DotSprite);
    OnPropertyChanged(this, &DailyRewardItemContext::IsInteractible);
}

// Init judged the card by the final score, while the bar replays the gain from the older one. With
// a threshold of 100 and a run from 90 to 120, the card first falls back to CannotClaim and turns
// to CanClaim once 100 is shown.
void DailyRewardItemContext::OnUpdateAnimation(int shownTrophies) {
    if (_state == DailyRewardState::Claimed) return;
    DailyRewardState next = shownTrophies >= _limitPoints ? DailyRewardState::CanClaim : DailyRewardState::CannotClaim;
    // The bar raises this on each frame of its run, so the card is redrawn just when its state
    // changes.
    if (next == _state) return;
    _state = next;
    UpdateUIElements(_settings);
}

// Opens the lootbox first and asks for the claim second, so the opening is on screen while the
// answer is awaited. The card keeps CanClaim until OnClaimedHandler receives the contents.
void DailyRewardItemContext::ClaimItem() {
    if (_state != DailyRewardState::CanClaim || !_dailyRewardsManager) return;
    const GameBackend::CatalogItem* item = _shopManager ? _shopManager->GetCatalogItem(_itemId) : nullptr;
    Engine::Ref<DailyRewardItemContext> self(this);
    // The state carries the callback that later sends the reward flying. It holds a checked
    // reference, as the opening may last longer than the card.
    auto state = std::make_shared<LootboxOpeningState>(_itemId, std::nullopt, true, dailyRewardId, [self] {
        if (auto* card = self.Get()) card->FlyReward();
    });
    _lootbox = std::make_unique<Lootbox>(item, state);
    _lootbox->Open();
    _dailyRewardsManager->ClaimReward(_itemId, _limitPoints, [self](const Contents& contents) {
        if (auto* card = self.Get()) card->OnClaimedHandler(contents);
    });
    // Ends the wait of an earlier claim, so a closing dialog is handled once.
    StopListeningToDialogs();
    if (_dialogManager) {
        _closedToken = _dialogManager->OnClosed.Subscribe([self](DialogTypeId type) {
            if (auto* card = self.Get()) card->OnDialogClosed(static_cast<int>(type));
        });
    }
}

// Keeps the contents and marks the card claimed, but redraws nothing yet: OnShortUpdated does that
// when the user's data has been updated.
void DailyRewardItemContext::OnClaimedHandler(const Contents& contents) {
    _claimedContent = contents;
    _state = DailyRewardState::Claimed;
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // A nonzero token means the card is already waiting for an update, so a second subscription is
    // not made.
    if (user && _shortUpdateToken == 0) {
        Engine::Ref<DailyRewardItemContext> self(this);
        _shortUpdateToken = user->OnShortUpdated.Subscribe([self](::Model::User&) {
            if (auto* card = self.Get()) card->OnShortUpdated();
        });
        _shortUpdateUser = user;
    }
    // Raised after subscribing, because the screen answers by asking for user data and the
    // resulting update must find the card listening.
    OnClaimed.Raise();
}

// Handles one update per claim: it redraws the card, stops listening and passes the kept contents
// to the open lootbox. With empty contents there is nothing to reveal, so the last dialog is
// closed.
void DailyRewardItemContext::OnShortUpdated() {
    UpdateUIElements(_settings);
    StopListeningToUser();
    if (!_claimedContent.empty()) {
        if (_lootbox) _lootbox->SetContent(_claimedContent);
        return;
    }
    Engine::Debug::LogError("<color=red>Content is null or empty</color>");
    if (_dialogManager) _dialogManager->CloseLast();
}

void DailyRewardItemContext::OnDialogClosed(int type) {
    // Other dialogs may close while the lootbox is open; the subscription survives them and ends
    // with the lootbox dialog.
    if (static_cast<DialogTypeId>(type) != DialogTypeId::LootboxOpeningDialog) return;
    StopListeningToDialogs();
    auto* rewards = OptionalService<DailyRewardsManager>();
    // The guest warning is tried when exactly two rewards are claimed; with 1 or 3 nothing
    // happens.
    if (!rewards || rewards->LoadClaimedLootboxes().size() != 2) return;
    GuestWarningPopup::TryShowWarning(
        [] {
            auto* dialogs = OptionalService<Dialogs::DialogManager>();
            if (!dialogs) return;
            dialogs->CloseAll();
            // The lobby is opened before the account settings, so that it lies beneath them when
            // they are closed.
            dialogs->Open(DialogTypeId::LobbyDialog);
            dialogs->Open(DialogTypeId::AccountSettingsDialog);
            if (auto* bar = CurrencyBar()) bar->Disable();
        },
        nullptr);
}

// The reward starts from the card's box if the rewards dialog is the last one and no tutorial
// runs; otherwise it starts from {0, 0}.
void DailyRewardItemContext::FlyReward() {
    Engine::Vector2 start{0, 0};
    bool tutorial = InTutorialNow();
    auto* top = _dialogManager ? _dialogManager->GetLast() : nullptr;
    if (top && top->DialogType() == DialogTypeId::DailyRewardsDialog && !tutorial) {
        if (auto* box = transform()->Find("LootboxImage")) {
            Engine::Vector3 position = box->position();
            start = {position.x, position.y};
        }
    }
    // Copied because the next-frame callback below does not hold the card.
    std::string itemId = _itemId;
    using Sender = ResourcePanelContext::SenderType;
    if (tutorial) {
        // In the tutorial the flight waits one frame and looks the panel up again then, so the
        // panel need not exist yet at this point.
        Utilities::DoActionNextFrame([itemId] {
            if (auto* bar = CurrencyBar()) bar->ActivateFlyingAnimation({0, 0}, itemId, Sender::DailyReward);
        });
        return;
    }
    auto* bar = CurrencyBar();
    if (!bar) return;
    // A hidden card or a hidden panel makes the sender DailyReward; None is passed when both are
    // visible.
    bool bothShown = gameObject()->activeInHierarchy() && bar->gameObject()->activeInHierarchy();
    bar->ActivateFlyingAnimation(start, itemId, bothShown ? Sender::None : Sender::DailyReward);
}

void DailyRewardItemContext::OnInfoBtnClicked() {
    auto* notifications = OptionalService<NotificationManager>();
    const GameBackend::CatalogItem* item = _shopManager ? _shopManager->GetCatalogItem(_itemId) : nullptr;
    if (!notifications || !item) return;
    notifications->Open(DialogTypeId::InfoNotificationDialog,
                        std::make_shared<Dialogs::InfoNotificationDialogState>(nullptr, *item, std::nullopt,
                                                                               Dialogs::InfoDialogType::Info),
                        true);
}

// Services are looked up again: at shutdown the registry may be gone before the card.
void DailyRewardItemContext::StopListeningToUser() {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    // The token belongs to the user it came from. If the current user is another one, the stored
    // pointer is just compared and never followed, as that user may no longer exist.
    if (user && user == _shortUpdateUser) user->OnShortUpdated.Unsubscribe(_shortUpdateToken);
    _shortUpdateToken = 0;
    _shortUpdateUser = nullptr;
}

void DailyRewardItemContext::StopListeningToDialogs() {
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>(); dialogs && _closedToken != 0)
        dialogs->OnClosed.Unsubscribe(_closedToken);
    _closedToken = 0;
}

// Passing null to FollowBar ends the bar subscription in the same way as a change of bar.
void DailyRewardItemContext::OnDestroy() {
    StopListeningToDialogs();
    StopListeningToUser();
    FollowBar(nullptr);
    MonoContext::OnDestroy();
}

}  // namespace Marvane::Contexts::DailyRewards

namespace Marvane::Contexts::DailyReward {

void DailyRewardProgressBarContext::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    table.Add("BarFill", this, &DailyRewardProgressBarContext::BarFill);
    table.Add("IsActiveSlider", this, &DailyRewardProgressBarContext::IsActiveSlider);
    table.Add("TropheyPointsLabel", this, &DailyRewardProgressBarContext::TropheyPointsLabel);
}

void DailyRewardProgressBarContext::SetSlider(bool active) {
    _isActiveSlider = active;
    OnPropertyChanged(this, &DailyRewardProgressBarContext::IsActiveSlider);
}

void DailyRewardProgressBarContext::SetLabel(std::string label) {
    _tropheyPointsLabel = std::move(label);
    OnPropertyChanged(this, &DailyRewardProgressBarContext::TropheyPointsLabel);
}

void DailyRewardProgressBarContext::MoveHandle(Engine::Vector2 position) {
    if (tropheyPointSliderHandler) tropheyPointSliderHandler->SetAnchoredPosition(position);
}

// Places the handle by straight-line interpolation between the neighbouring cards, which must be
// listed by rising threshold. With cards at 100 points (x 200) and 200 points (x 400), 150 points
// give t = 0.5 and x = 300. Below the first card the line starts at x 0 with 0 points.
Engine::Vector2 DailyRewardProgressBarContext::HandlePosition(float points) const {
    if (!tropheyPointSliderHandler || !tropheyPointSliderHandler->gameObject()->activeInHierarchy()) return {0, 0};
    Card* lower = nullptr;
    Card* upper = nullptr;
    for (Card* card : dailyRewardItems) {
        if (!card) continue;
        // Points equal to a threshold make that card the lower one, so t is 0 and the handle sits
        // right on it.
        if (card->LimitPoints() > points) {
            upper = card;
            break;
        }
        lower = card;
    }
    // Past the last card both neighbours are the same, and the handle rests on that card.
    if (!upper) upper = lower;
    auto x = [](Card* card) {
        return card ? static_cast<Engine::RectTransform*>(card->transform())->anchoredPosition.x : 0.0f;
    };
    float lowerX = x(lower);
    float lowerPoints = lower ? static_cast<float>(lower->LimitPoints()) : 0.0f;
    float upperPoints = upper ? static_cast<float>(upper->LimitPoints()) : 0.0f;
    // Equal neighbours, or none at all, would divide by zero, so they take t = 1. Between two real
    // cards the lower threshold is at most the points and the upper one is above them, so the
    // divisor is positive.
    float t = lower == upper ? 1.0f : std::clamp((points - lowerPoints) / (upperPoints - lowerPoints), 0.0f, 1.0f);
    return {lowerX + (x(upper) - lowerX) * t, tropheyPointSliderHandler->anchoredPosition.y};
}

// Between empty and full the fill follows the handle's x, so the handle has to be moved first: x
// 300 on an image 600 wide gives 0.5. Zero points give 0, and reaching the maximum gives 1.
void DailyRewardProgressBarContext::SetFill(int points, int maxPoints) {
    if (points != 0 && points < maxPoints) {
        float width = barFillImage ? barFillImage->sizeDelta.x : 0.0f;
        float handle = tropheyPointSliderHandler ? tropheyPointSliderHandler->anchoredPosition.x : 0.0f;
        _barFill = width > 0 ? handle / width : 0.0f;
    } else {
        _barFill = points != 0 ? 1.0f : 0.0f;
    }
    OnPropertyChanged(this, &DailyRewardProgressBarContext::BarFill);
}

// An animated call on a visible bar is handed to AnimateBar; otherwise the final values are set at
// once.
void DailyRewardProgressBarContext::UpdateUI(int trophyPoints, int maxPoints, int trophiesGainedFromRace, bool animate) {
    if (animate && gameObject()->activeInHierarchy()) {
        AnimateBar(trophyPoints, maxPoints, trophiesGainedFromRace);
        return;
    }
    SetSlider(trophyPoints != 0 && trophyPoints < maxPoints);
    SetLabel(std::to_string(trophyPoints));
    MoveHandle(HandlePosition(static_cast<float>(trophyPoints)));
    SetFill(trophyPoints, maxPoints);
}

float DailyRewardProgressBarContext::AnimateBar(int trophyPoints, int maxPoints, int trophiesGainedFromRace) {
    // A bar starts its animation once. Later calls leave the run alone and merely return its
    // length, which keeps a screen refresh during the run from restarting it.
    if (!_animationStarted) {
        _animationStarted = true;
        _animationCor = StartCoroutine(Animate(trophyPoints, maxPoints, trophiesGainedFromRace));
    }
    return _barAnimationSpeed;
}

// Stays true while the run is under way, so a refresh then takes the animated path, which
// AnimateBar ignores, and does not make the handle jump to its end.
bool DailyRewardProgressBarContext::CanBeAnimated() const {
    return !_animationPlayed && gameObject()->activeInHierarchy();
}

Engine::Routine DailyRewardProgressBarContext::Animate(int trophyPoints, int maxPoints, int gained) {
    // A full bar has no handle to slide, so it is filled at once and the routine ends without a
    // frame.
    if (trophyPoints >= maxPoints) {
        SetSlider(false);
        SetFill(trophyPoints, maxPoints);
        co_return;
    }
    // A score of 120 with 30 gained starts the count at 90.
    const int startValue = trophyPoints - gained;
    SetLabel(std::to_string(startValue));
    SetSlider(true);
    // Both ends are measured after the slider is switched on, because HandlePosition answers {0,
    // 0} for an inactive handle.
    const Engine::Vector2 from = HandlePosition(static_cast<float>(startValue));
    const Engine::Vector2 to = HandlePosition(static_cast<float>(trophyPoints));
    float elapsed = 0;
    while (elapsed < _barAnimationSpeed) {
        float a = _animationCurve(elapsed / _barAnimationSpeed);
        // The handle is held between its two ends, but the count uses the raw curve value. If the
        // curve overshoots to 1.1 with 30 gained from 90, the label reads 123 while the handle
        // stays at the end.
        float clamped = std::clamp(a, 0.0f, 1.0f);
        MoveHandle({from.x + (to.x - from.x) * clamped, from.y + (to.y - from.y) * clamped});
        // Added after the curve was read, so the first frame shows the curve's value at 0.
        elapsed += Engine::Time::DeltaTime();
        float shown = a * static_cast<float>(gained) + static_cast<float>(startValue);
        // Label, fill and event round differently: 90.5 gives 91 on the label, 90 for the fill by
        // truncation, and 90 for the event under the default rounding to even.
        long rounded = std::lround(shown);
        SetLabel(rounded == 0 ? std::string() : std::to_string(rounded));
        SetFill(static_cast<int>(shown), maxPoints);
        OnUpdateAnimation.Raise(static_cast<int>(std::nearbyint(shown)));
        co_await Engine::NextFrame();
    }
    // The loop ends without a step at the full time, so the exact final values are set here and
    // raised once more for the cards.
    SetSlider(trophyPoints != 0 && trophyPoints < maxPoints);
    SetLabel(std::to_string(trophyPoints));
    MoveHandle(HandlePosition(static_cast<float>(trophyPoints)));
    SetFill(trophyPoints, maxPoints);
    OnUpdateAnimation.Raise(trophyPoints);
    // Set after a finished run; from then on CanBeAnimated is false and refreshes draw directly.
    _animationPlayed = true;
}

}  // namespace Marvane::Contexts::DailyReward

namespace Marvane::Contexts {

using DailyRewards::DailyRewardsDialogState;

void DailyRewardsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("UpdateTimeLabel", this, &DailyRewardsDialogContext::UpdateTimeLabel);
}

bool DailyRewardsDialogContext::InTutorial() const { return _tutorialManager && _tutorialManager->IsTutorial(); }

// Subscribes to the reward record before asking for fresh user data, so the answer finds the
// screen listening. Enable then draws what is known already, without waiting.
void DailyRewardsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dailyRewardManager = OptionalService<DailyRewardsManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _dataManager = OptionalService<DataManager>();
    _tutorialManager = OptionalService<TutorialManager>();
    auto* data = _dataManager ? _dataManager->StaticData() : nullptr;
    _dailyRewardsSettingsData = data ? &data->DailyRewardsData() : nullptr;
    // A state of another type, or none, leaves the gain, the lobby button and the panel as they
    // are. The kept state goes to the cards, where it can lock their claim buttons.
    if (auto road = std::dynamic_pointer_cast<DailyRewardsDialogState>(state)) {
        _lastState = road;
        _trophiesGainedFromRace = road->trophiesGainedFromRace;
        if (lobbyBtn) lobbyBtn->SetActive(!road->hideLobbyBtn);
        if (road->hideResourcePanel) {
            auto* panels = OptionalService<ResourcePanelManager>();
            if (auto* bar = panels ? panels->ResourcePanel() : nullptr) bar->Disable();
        }
    }
    if (::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr) {
        _recordToken = user->DailyRewards().OnDailyRewardsUpdated.Subscribe(
            [this](const ::Model::TrophiesRewards&) { UpdateUI(); }, this);
        // Remembered so that StopListening can tell whether the current user is still the one this
        // token belongs to.
        _recordUser = user;
    }
    if (_dataManager) _dataManager->UpdateUserData();
    Enable();
    Engine::Ref<DailyRewardsDialogContext> self(this);
    // The tutorial section starts one frame after the opening. The screen may be closed by then,
    // so the reference is checked, and StopListening also cancels the call.
    _tutorialStart = Utilities::DoActionNextFrame([self] {
        auto* screen = self.Get();
        if (!screen || !screen->InTutorial()) return;
        screen->_tutorialManager->ChangeTutorialSection(Enumerators::TutorialSectionType::Rewards,
                                                        Enumerators::TutorialStageState::Started);
    });
}

void DailyRewardsDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
    UpdateUI();
}

void DailyRewardsDialogContext::UpdateUI() {
    // Comes first because the bar later reads the cards' anchored positions, which the layout
    // sets.
    if (horizontalLayoutGroup) horizontalLayoutGroup->Rebuild();
    const bool tutorial = InTutorial();
    if (_dailyRewardManager) {
        _trophyPoints = tutorial ? _dailyRewardManager->GetFirstContainerTrophies() : _dailyRewardManager->LoadScore();
    }
    const auto* settings = _dailyRewardsSettingsData;
    // Thresholds are paired with cards by index, so the two lists must have the same length. On a
    // mismatch no card is set up, but the bar and the time label are still updated.
    if (!settings || dailyRewardItems.size() != settings->dailyRewardContainers.size()) {
        Engine::Debug::LogError("dailyRewardItems.Length!=settings.StoreItemNames.Length");
    } else if (_dailyRewardManager) {
        const auto& claimed = _dailyRewardManager->LoadClaimedLootboxes();
        Engine::Ref<DailyRewardsDialogContext> self(this);
        for (std::size_t i = 0; i < dailyRewardItems.size(); ++i) {
            int threshold = _dailyRewardManager->GetRequiredTrophies(settings->dailyRewardContainers[i].storeItemName);
            // A threshold of 0 or an empty slot leaves that card untouched and out of the maximum.
            if (threshold == 0 || !dailyRewardItems[i]) continue;
            dailyRewardItems[i]->Init(threshold, _trophyPoints, claimed, settings, _lastState, progressBarContext, [self] {
                if (auto* screen = self.Get()) screen->OnClaimed();
            });
            // Must follow Init, which sets the id from the settings and would overwrite this one.
            if (tutorial && i == 0) dailyRewardItems[i]->SetItemId(std::string("LootboxTutorial"));
            // The highest threshold seen is the bar's full mark. It is kept between refreshes and
            // never shrinks.
            _maxPoints = std::max(_maxPoints, threshold);
        }
    }
    if (progressBarContext) {
        // Without a gain, or once the run is over, the bar is drawn directly. In the tutorial a
        // pending animation is not started here and the bar is left alone, so AnimateBar has to be
        // called for it.
        if (_trophiesGainedFromRace <= 0 || !progressBarContext->CanBeAnimated()) {
            progressBarContext->UpdateUI(_trophyPoints, _maxPoints, 0, false);
        } else if (!tutorial) {
            progressBarContext->UpdateUI(_trophyPoints, _maxPoints, _trophiesGainedFromRace, true);
        }
    }
    _updateTimeLabel = Utilities::GetTimeToNextDay();
    OnPropertyChanged(this, &DailyRewardsDialogContext::UpdateTimeLabel);
}

// Starts the bar with the values from the last UpdateUI, so that must have run before. Returns the
// length of the run, or 0 without a bar.
float DailyRewardsDialogContext::AnimateBar() {
    if (!progressBarContext) return 0;
    return progressBarContext->AnimateBar(_trophyPoints, _maxPoints, _trophiesGainedFromRace);
}

// Nothing is redrawn here; the screen follows when the updated user raises OnDailyRewardsUpdated.
void DailyRewardsDialogContext::OnClaimed() {
    if (_dataManager) _dataManager->UpdateUserData();
}

void DailyRewardsDialogContext::OnLobbyButtonClickHandler() {
    if (!_dialogManager) return;
    _dialogManager->CloseAll();
    _dialogManager->Open(Dialogs::DialogTypeId::LobbyDialog);
}

// Called from both Destroy and OnDestroy. The first call clears the token, the user and the timer
// handle, so the second finds nothing to undo. The data manager is looked up again, since the
// service may be gone by then.
void DailyRewardsDialogContext::StopListening() {
    auto* data = OptionalService<DataManager>();
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    if (user && user == _recordUser) user->DailyRewards().OnDailyRewardsUpdated.Unsubscribe(_recordToken);
    _recordToken = 0;
    _recordUser = nullptr;
    _tutorialStart = Utilities::KillCoroutine(_tutorialStart);
}

void DailyRewardsDialogContext::Destroy() {
    StopListening();
    BaseDialogContext::Destroy();
}

void DailyRewardsDialogContext::OnDestroy() {
    StopListening();
    BaseDialogContext::OnDestroy();
}

}  // namespace Marvane::Contexts
