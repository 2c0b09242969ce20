/*
 * Builds and runs the battle pass screen, from the reward cells and level dots to the claims made
 * on them. Opening the screen fills a paid cell, a free cell and a dot for a reward row, then
 * applies the star pass state, and after that picks the cell to scroll to. A tapped cell sends its
 * own claim and reports busy or idle to the screen, which counts running claims and locks input
 * meanwhile. The user's progress container is the shared state: levels, claimed ids and star pass
 * ownership are read from it again at each refresh. Work that depends on finished layout is put
 * off to the next frame, and callbacks that may arrive late go through weak-checked references.
 */
#include "progression/BattlePassDialogContext.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/MissingParts.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/widgets/SafeArea.h"
#include "app/widgets/TabletAdapters.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/CatalogCustomData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassOffer.h"
#include "progression/CalendarEventsManager.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

using Dialogs::DialogTypeId;
using Enumerators::CalendarEventType;

namespace {

using EventPasses::CurrentUser;
using EventPasses::FindBundle;
using EventPasses::Translate;

// Widens a row to its laid-out columns: the track's fill is measured against its width.
void FitRow(Engine::Transform* row) {
    // The width is the horizontal padding, plus the width of the live children, plus one spacing
    // between neighbours. With padding 20, three columns of 100 and spacing 10 it comes to 20 +
    // 300 + 20 = 340. The height is kept.
    if (row == nullptr) return;
    auto* rect = row->gameObject()->GetComponent<Engine::RectTransform>();
    auto* layout = row->gameObject()->GetComponent<Engine::UI::HorizontalLayoutGroup>();
    if (rect == nullptr || layout == nullptr) return;
    float width = static_cast<float>(layout->padding.horizontal());
    int columns = 0;
    for (int i = 0; i < row->childCount(); ++i) {
        auto* child = row->GetChild(i)->gameObject();
        // Cells disposed by ClearRewards can still hang under the row while their destruction is
        // pending. Counting them would make a refilled row too wide.
        if (!child->activeSelf() || child->IsDestroyPending()) continue;
        if (auto* childRect = child->GetComponent<Engine::RectTransform>()) width += childRect->sizeDelta.x;
        ++columns;
    }
    if (columns > 1) width += layout->spacing * static_cast<float>(columns - 1);
    rect->sizeDelta = {width, rect->sizeDelta.y};
    Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

// Takes a translation key, not finished text. Without a notification manager nothing is shown.
void OpenError(const std::string& key) {
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->Open(DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(Translate(key)));
    }
}

}  // namespace

// ---- BattlePassProgressDot ----

void BattlePassProgressDot::Init(const BattlePassProgress& progress) {
    SelfObject = gameObject();
    Level = progress.level;
    if (_text != nullptr) _text->text = std::to_string(progress.level);
}

// The first entry for the state supplies both icon and text colour. When no entry matches, the dot
// keeps its previous state and look.
void BattlePassProgressDot::SetProgressState(BattlePassProgressState state) {
    for (const auto& entry : _states) {
        if (entry.state != state) continue;
        _state = state;
        if (_icon != nullptr) _icon->sprite = entry.icon;
        if (_text != nullptr) _text->color = entry.textColor;
        return;
    }
}

void BattlePassProgressDot::Dispose() {
    // Clearing SelfObject afterwards makes a second call do nothing, and an object that is already
    // being destroyed is left alone.
    if (SelfObject != nullptr && SelfObject->IsAlive() && !SelfObject->IsDestroyPending()) {
        Engine::Object::Destroy(SelfObject);
    }
    SelfObject = nullptr;
}

// ---- BattlePassReward ----

void BattlePassReward::Init(const BattlePassProgress& progress, bool isFree, CantClaimCallback onCantClaimed) {
    // Meant to run once per cell, because the button handlers are added here without removing
    // earlier ones; a second call would make one tap run the claim twice.
    Data = progress;
    SelfObject = gameObject();
    IsFree = isFree;
    // Both cells of a row carry the same Data, so the reward id is what tells their claims apart.
    RewardId = isFree ? progress.freeRewardId : progress.paidRewardId;
    OnCantClaimed = std::move(onCantClaimed);
    Engine::Ref<BattlePassReward> self(this);
    for (Engine::UI::Button* button : {claimButton, cellButton}) {
        if (button == nullptr) continue;
        button->onClick.Subscribe([self] {
            if (BattlePassReward* cell = self.Get()) cell->OnClaimHandler();
        });
    }
}

// Shows the graphics of the given rarity and hides the rest. If the table has no entry for it, the
// container still appears, with every listed graphic off.
void BattlePassReward::SetKartRarity(Enumerators::KartRarity rarity) {
    if (_rarityContainer != nullptr) _rarityContainer->SetActive(true);
    for (auto& [value, graphics] : _kartRarity) {
        if (graphics != nullptr) graphics->SetActive(value == rarity);
    }
}

void BattlePassReward::SetKartSkinRarity(Enumerators::KartSkinRarity rarity) {
    if (_rarityContainer != nullptr) _rarityContainer->SetActive(true);
    for (auto& [value, graphics] : _kartSkinRarity) {
        if (graphics != nullptr) graphics->SetActive(value == rarity);
    }
}

// Both buttons of the cell end here. A cell that is claimed or not yet claimable hands the tap to
// OnCantClaimed, which the screen answers with the item's details; otherwise the claim goes out
// with the level, the reward id and the behavior that SetupCell attached.
void BattlePassReward::OnClaimHandler() {
    if (IsClaimed || !CanBeClaimed()) {
        if (OnCantClaimed) OnCantClaimed(*this);
        return;
    }
    EventPassReward::OnClaimHandler();
    auto* events = OptionalService<CalendarEventsManager>();
    if (events == nullptr) return;
    Engine::Ref<BattlePassReward> self(this);
    events->ClaimBattlePassReward(IsFree, Data.level, RewardId, ClaimBehavior, [self](bool success) {
        if (BattlePassReward* cell = self.Get()) cell->OnClaimFinished(success);
    });
}

void BattlePassReward::OnClaimFinished(bool success) {
    _successfulyClaimed = success;
    if (!success) {
        // Claimable again at once: nothing was granted.
        SetActiveClaimingUI(false);
        SetClaimedState(false, true);
        OnClaimingStatusChanged.Raise(false);
    }
    StopListeningToUser();
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    _listenedUser = user;
    Engine::Ref<BattlePassReward> self(this);
    // The claim's success alone doesn't settle the cell: its claimed look waits for the user's
    // next short update, handled in OnUserUpdated.
    _userToken = user->OnShortUpdated.Subscribe([self](::Model::User&) {
        if (BattlePassReward* cell = self.Get()) cell->OnUserUpdated();
    });
}

// Unsubscribes first, so one finished claim reacts to one update and later updates don't touch the
// cell. After a successful claim this sets claimed to true and claimable to false.
void BattlePassReward::OnUserUpdated() {
    StopListeningToUser();
    OnClaimingStatusChanged.Raise(false);
    SetActiveClaimingUI(false);
    SetClaimedState(_successfulyClaimed, !_successfulyClaimed);
}

// Ignores both arguments and keeps the button pressable. A disabled button would swallow the tap
// on a locked or claimed cell, and OnClaimHandler could not show the item's details.
void BattlePassReward::SetInteractableClaimBtn(bool, bool) {
    if (claimButton != nullptr) claimButton->SetInteractable(true);
}

void BattlePassReward::StopListeningToUser() {
    // A user replaced since took its event with it.
    if (_listenedUser != nullptr && _listenedUser == CurrentUser()) _listenedUser->OnShortUpdated.Unsubscribe(_userToken);
    _listenedUser = nullptr;
    _userToken = 0;
}

void BattlePassReward::OnDestroy() {
    StopListeningToUser();
    EventPassReward::OnDestroy();
}

// ---- BattlePassDialogContext ----

void BattlePassDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    // These names must match the ones given to SetText, since that is how a change is announced
    // for the right property.
    table.Add("BuyButtonText", this, &BattlePassDialogContext::BuyButtonText);
    table.Add("ActivatedButtonText", this, &BattlePassDialogContext::ActivatedButtonText);
    table.Add("LevelText", this, &BattlePassDialogContext::LevelText);
    table.Add("LevelProgressText", this, &BattlePassDialogContext::LevelProgressText);
    table.Add("TitleText", this, &BattlePassDialogContext::TitleText);
}

// The field is stored before the change is announced, so a listener that reads the property during
// the call gets the new text.
void BattlePassDialogContext::SetText(std::string& field, std::string value, const char* property) {
    field = std::move(value);
    OnPropertyChanged(property);
}

void BattlePassDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dataManager = OptionalService<DataManager>();
    _shopManager = OptionalService<Core::Managers::ShopManager>();
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _eventsManager = OptionalService<CalendarEventsManager>();
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    if (_resourcePanelManager != nullptr && _resourcePanelManager->ResourcePanel() != nullptr) {
        _resourcePanelManager->ResourcePanel()->Disable();
    }
    UpdateLocalization();
    SetTitle();
    auto* event = _eventsManager != nullptr ? _eventsManager->GetAs<DTO::BattlePassEvent>(CalendarEventType::BattlePass)
                                            : nullptr;
    // Without event data no cells are built, but the screen still opens with its title, safe area
    // handling and purchase listener; OnDialogOpened then sends no analytics.
    if (event == nullptr) {
        Engine::Debug::LogError("Battle Pass Title Data was not loaded!");
    } else {
        FillRewards(*event);
        Engine::Ref<BattlePassDialogContext> self(this);
        // The progress bar is measured from the dots' positions and the track's width, so it waits
        // a frame for layout. The event is fetched again inside because the pointer held here may
        // no longer be valid by then.
        _updateRewardsUICrt = Utilities::DoActionNextFrame([self] {
            BattlePassDialogContext* screen = self.Get();
            if (screen == nullptr || screen->_eventsManager == nullptr) return;
            if (auto* pass = screen->_eventsManager->GetAs<DTO::BattlePassEvent>(CalendarEventType::BattlePass)) {
                screen->UpdateRewardsProgressUI(*pass);
            }
        });
        // Has to come after FillRewards and before the scroll. SetupCell leaves paid cells
        // unclaimable, and this call opens the ones an owned star pass allows; scrolling first
        // would pass over a claimable paid reward.
        LoadStarPassState(false);
        ScrollToFirstUnclaimedReward(*event);
    }
    UpdateUIForIgnoreSafeAreaObjects();
    if (_dialogManager != nullptr && _dialogManager->DialogsSafeArea() != nullptr) {
        Engine::Ref<BattlePassDialogContext> self(this);
        _orientationToken = _dialogManager->DialogsSafeArea()->OnChangedOrientation.Subscribe([self] {
            BattlePassDialogContext* screen = self.Get();
            if (screen == nullptr || screen->ignoreSafeAreaPool == nullptr) return;
            // Going back to the initial layout first makes the new stretch start from there and
            // not from the one made for the previous orientation.
            screen->ignoreSafeAreaPool->ResetToInitial();
            screen->UpdateUIForIgnoreSafeAreaObjects();
        });
    }
    Engine::Ref<BattlePassDialogContext> self(this);
    // This event is static and outlives the screen, so the token has to be given back, either in
    // OnStarPassPurchased or in StopListening.
    _purchaseToken = BattlePassPopupBuyDialogContext::OnSuccessPurchase.Subscribe([self] {
        if (BattlePassDialogContext* screen = self.Get()) screen->OnStarPassPurchased();
    });
    OnDialogOpened(event);
}

void BattlePassDialogContext::OnDialogOpened(const DTO::CalendarEvent* event) {
    if (event == nullptr) return;
    if (auto* analytics = OptionalService<AnalyticsManager>()) {
        analytics->SpecialEventUI(*event, CalendarEventPopupAction::EventScreen);
    }
}

// Falls back to season 1 when there is no event, so the title always ends in a number.
void BattlePassDialogContext::SetTitle() {
    auto* event = _eventsManager != nullptr ? _eventsManager->GetAs<DTO::SeasonEvent>(CalendarEventType::BattlePass)
                                            : nullptr;
    int season = event != nullptr ? event->GetCurrentSeasonNumber() : 1;
    SetText(_titleText, GetTranslation("popup_battle_pass_countdown") + " " + std::to_string(season), "TitleText");
}

void BattlePassDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetTitle();
    if (_resourcePanelManager != nullptr && _resourcePanelManager->ResourcePanel() != nullptr) {
        _resourcePanelManager->ResourcePanel()->Disable();
    }
    LoadStarPassState(false);
}

void BattlePassDialogContext::UpdateLocalization() {
    SetText(_buyButtonText, GetTranslation("shop_button_buy") + " " + GetTranslation("shop_name_battle_pass"),
            "BuyButtonText");
    SetText(_activatedButtonText, GetTranslation("shop_name_battle_pass_activated"), "ActivatedButtonText");
}

// Detaches from a cell before disposing of it, so the cell can't report to the screen on its way
// out. The scroll target is one of these cells and is cleared with them; the scroll queued for the
// next frame checks it for null.
void BattlePassDialogContext::ClearRewards() {
    for (BattlePassReward* cell : _rewards) {
        if (cell == nullptr) continue;
        cell->OnClaimingStatusChanged.UnsubscribeOwner(this);
        cell->Dispose();
    }
    _rewards.clear();
    for (BattlePassProgressDot* dot : _progressDots) {
        if (dot != nullptr) dot->Dispose();
    }
    _progressDots.clear();
    _scrollTarget = nullptr;
}

// Returns null when the template can't be instantiated or has no BattlePassReward on it, and
// FillRewards then skips that cell. A cell that is returned is already in _rewards.
BattlePassReward* BattlePassDialogContext::AddCell(const BattlePassProgress& row, bool isFree) {
    Engine::Transform* parent = isFree ? _freeRewardsContainer : _paidRewardsContainer;
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(rewardTemplate, parent);
    auto* cell = go != nullptr ? go->GetComponent<BattlePassReward>() : nullptr;
    if (cell == nullptr) return nullptr;
    Engine::Ref<BattlePassDialogContext> self(this);
    cell->Init(row, isFree, [self](BattlePassReward& tapped) {
        if (BattlePassDialogContext* screen = self.Get()) screen->OnCantClaimedRewardHandler(tapped);
    });
    // This handler holds a plain pointer to the screen and is registered with the screen as owner.
    // ClearRewards and StopListening remove it by that owner, which must happen before the screen
    // goes away.
    cell->OnClaimingStatusChanged.Subscribe([this](bool loading) { OnClaimingStatusChanged(loading); }, this);
    _rewards.push_back(cell);
    return cell;
}

void BattlePassDialogContext::FillRewards(const DTO::BattlePassEvent& event) {
    ClearRewards();
    ::Model::User* user = CurrentUser();
    SeasonEventsClaimBehaviorFactory factory;
    ::Model::LevelInfo info;
    if (user != nullptr) {
        // Expiration is brought up to date before the level is read, so the texts, the bar and the
        // dots don't show progress from a pass that has run out.
        user->BattlePassProgressContainer().UpdateExpirationStatus();
        info = user->BattlePassProgressContainer().GetLevelInfo();
    }
    // The label shows at least 1, so a user at level 0 reads "1". The dots further down compare
    // with the raw level.
    const int progressLevel = std::max(1, info.Level);
    SetText(_levelText, std::to_string(progressLevel), "LevelText");
    if (_eventsManager != nullptr && _eventsManager->IsMaxBattlePassLevel()) {
        SetText(_levelProgressText, "", "LevelProgressText");
        if (_levelProgress != nullptr) _levelProgress->SetFillAmount(1);
    } else {
        // With 30 points of 100 the text is "30 / 100" and the bar fills to 0.3. A difference of
        // zero gives an empty bar, not a division by zero.
        SetText(_levelProgressText,
                std::to_string(info.LevelPoints) + " / " + std::to_string(info.NextLevelPointsDifference),
                "LevelProgressText");
        if (_levelProgress != nullptr) {
            _levelProgress->SetFillAmount(info.NextLevelPointsDifference > 0
                                             ? static_cast<float>(info.LevelPoints) / info.NextLevelPointsDifference
                                             : 0.0f);
        }
    }
    const auto* bundles = _shopManager != nullptr ? _shopManager->GetBundleItems() : nullptr;
    const int season = event.GetCurrentSeasonNumber();
    Engine::Debug::Log("<color=magenta>BattlePass Season Number = " + std::to_string(season) + "</color>");
    const auto* catalog = _shopManager != nullptr ? _shopManager->GetCatalogItems() : nullptr;
    for (const BattlePassProgress& row : CalendarEventRewardOverrides::GetOverridenRewards(event, catalog, season)) {
        // The paid cell goes in before the free one, so _rewards runs paid, free, paid, free in
        // row order. ScrollToFirstUnclaimedReward searches in this order and so prefers the paid
        // cell when both in a row qualify.
        for (bool isFree : {false, true}) {
            BattlePassReward* cell = AddCell(row, isFree);
            if (cell == nullptr) continue;
            SetupCell(*cell, bundles, factory, event);
        }
        Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(dotTemplate, _dotsContainer);
        auto* dot = go != nullptr ? go->GetComponent<BattlePassProgressDot>() : nullptr;
        if (dot == nullptr) continue;
        dot->Init(row);
        _progressDots.push_back(dot);
        // Reached levels look done, the next one current, the rest undone.
        dot->SetProgressState(row.level <= info.Level       ? BattlePassProgressState::Done
                              : row.level == info.Level + 1 ? BattlePassProgressState::Current
                                                            : BattlePassProgressState::Undone);
    }
    // Comes last because the width is summed from the children, which must all be in place.
    for (Engine::Transform* row : {_paidRewardsContainer, _freeRewardsContainer, _dotsContainer}) FitRow(row);
}

void BattlePassDialogContext::SetupCell(BattlePassReward& cell, const std::vector<GameBackend::CatalogItem>* bundles,
                                        const SeasonEventsClaimBehaviorFactory& factory,
                                        const DTO::BattlePassEvent& event) {
    const GameBackend::CatalogItem* item = FindBundle(bundles, cell.RewardId);
    if (item == nullptr) {
        Engine::Debug::LogError("Not found Battle Pass Reward Data: " + cell.RewardId +
                                ", level: " + std::to_string(cell.Data.level));
        return;
    }
    // Custom data may be missing. The icon, label and type then keep their defaults, while the
    // title is still taken from the bundle below.
    std::optional<EventPassRewardCustomData> custom =
        EventPasses::ReadRewardCustomData(*item, "Battle", cell.RewardId, cell.Data.level);
    EventPassRewardData data;
    if (custom) {
        data.icon = GetSprite(*custom);
        data.label = custom->label;
        data.type = custom->type;
    }
    const StaticDatas::Karts::KartStaticData* kart = nullptr;
    const StaticDatas::Karts::KartSkinStaticData* skin = nullptr;
    if (custom) GetKartData(*custom, kart, skin);
    const auto& bundle = item->Bundle;
    // Currencies take precedence over items, and just the first currency makes the title: a first
    // entry of 500 shows "500". For items, likewise, the first id decides both the title and the
    // claim behavior.
    if (bundle && bundle->BundledVirtualCurrencies && !bundle->BundledVirtualCurrencies->empty()) {
        cell.AddClaimBehavior(factory.CreateCurrenciesClaimBehavior(*bundle->BundledVirtualCurrencies));
        data.title = std::to_string(bundle->BundledVirtualCurrencies->First()->second);
    } else if (bundle && bundle->BundledItems && !bundle->BundledItems->empty()) {
        const std::string& firstId = bundle->BundledItems->front();
        if (const GameBackend::CatalogItem* first = FindBundle(bundles, firstId)) {
            cell.AddClaimBehavior(factory.CreateClaimBehavior(first, event.Type()));
            data.title = GetTranslation(first->DisplayName);
            // For a kart or skin box, a skin id of 1 or more is shown as a skin, with the skin's
            // rarity and a title joining the skin and kart names. With id 0, or no skin, the cell
            // shows the kart's rarity and keeps the title from the catalog's display name.
            if ((first->ItemClass == "FullKartBox" || first->ItemClass == "FullSkinBox") && kart != nullptr) {
                if (skin != nullptr && skin->id >= 1) {
                    cell.SetKartSkinRarity(skin->rarity);
                    data.title = GetTranslation(skin->localizationKey) + " " + GetTranslation(kart->name);
                } else {
                    cell.SetKartRarity(kart->rarity);
                }
            }
        } else {
            // The first item isn't among the bundles, so its raw id stands in as the title.
            data.title = firstId;
        }
    }
    cell.UpdateData(data);
    ::Model::User* user = CurrentUser();
    bool claimed = false;
    // Starting from 1 lets the free reward of level 1 be claimed by a user whose level is still 0.
    int progressLevel = 1;
    if (user != nullptr) {
        auto& container = user->BattlePassProgressContainer();
        claimed = container.ProgressData && container.ProgressData->ClaimedItems.count(cell.RewardId) != 0;
        progressLevel = std::max(1, container.GetLevelInfo().Level);
    }
    // Star-pass cells open through the star pass (UpdateStarPassState).
    cell.SetClaimedState(claimed, cell.IsFree && progressLevel >= cell.Data.level);
}

// A kart id wins over a driver suit id, and both win over the shop sprite id. If the chosen kart
// or suit can't be found the result is null; the lookup doesn't move on to the next kind.
Engine::UI::SpriteRef BattlePassDialogContext::GetSprite(const EventPassRewardCustomData& data) const {
    if (data.kartId) {
        const StaticDatas::Karts::KartStaticData* kart = nullptr;
        const StaticDatas::Karts::KartSkinStaticData* skin = nullptr;
        GetKartData(data, kart, skin);
        return skin != nullptr ? skin->sprite : nullptr;
    }
    if (data.driverSuitId) {
        const auto* suit = GetDriverSuitData(data);
        return suit != nullptr ? suit->icon : nullptr;
    }
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    return statics != nullptr ? statics->ShopSettings().Get(data.spriteId) : nullptr;
}

// Both outputs are reset first, so callers never see old values. The kart can be set while the
// skin stays null, when the kart has no skins. The pointers lead into the static data, which keeps
// ownership.
void BattlePassDialogContext::GetKartData(const EventPassRewardCustomData& data,
                                          const StaticDatas::Karts::KartStaticData*& kart,
                                          const StaticDatas::Karts::KartSkinStaticData*& skin) {
    kart = nullptr;
    skin = nullptr;
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    if (!data.kartId || statics == nullptr) return;
    kart = statics->KartsData().Get(*data.kartId);
    if (kart == nullptr || kart->skins.empty()) return;
    // An index outside the list takes the nearest end: with three skins, 7 becomes 2 and -1
    // becomes 0. The check for an empty list must stay above, because clamping to an upper bound
    // of -1 is undefined.
    int index = std::clamp(data.kartSkinIndex, 0, static_cast<int>(kart->skins.size()) - 1);
    skin = &kart->skins[static_cast<std::size_t>(index)];
}

const StaticDatas::Drivers::DriverSuitStaticData* BattlePassDialogContext::GetDriverSuitData(
    const EventPassRewardCustomData& data) {
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    if (!data.driverSuitId || statics == nullptr) return nullptr;
    return statics->DriverData().Get(*data.driverSuitId);
}

void BattlePassDialogContext::UpdateRewardsProgressUI(const DTO::BattlePassEvent&) {
    if (_rewardsProgress == nullptr) return;
    // At the maximum level the bar is simply full, with no need for a next dot to measure towards.
    if (_eventsManager != nullptr && _eventsManager->IsMaxBattlePassLevel()) {
        _rewardsProgress->SetFillAmount(1);
        return;
    }
    ::Model::User* user = CurrentUser();
    ::Model::LevelInfo info = user != nullptr ? user->BattlePassProgressContainer().GetLevelInfo() : ::Model::LevelInfo{};
    auto dotX = [this](int level) -> std::optional<float> {
        for (BattlePassProgressDot* dot : _progressDots) {
            if (dot == nullptr || dot->Level != level) continue;
            auto* rect = dot->gameObject()->GetComponent<Engine::RectTransform>();
            if (rect != nullptr) return rect->anchoredPosition.x;
        }
        return std::nullopt;
    };
    // Level 0 has no dot of its own: the track starts at its left end.
    std::optional<float> a = info.Level == 0 ? std::optional<float>(0.0f) : dotX(info.Level);
    std::optional<float> b = dotX(info.Level + 1);
    auto* track = _rewardsProgress->gameObject()->GetComponent<Engine::RectTransform>();
    float width = track != nullptr ? track->rect().width : 0;
    // When a dot, the width or the point difference is missing, the bar keeps its last fill.
    if (!a || !b || width <= 0 || info.NextLevelPointsDifference <= 0) return;
    // Places the end of the fill between the dots of the current and the next level, in proportion
    // to the points. With dots at 300 and 500 and 25 of 100 points, x is 300 + 200 * 0.25 = 350,
    // and a track 1000 wide fills to 0.35.
    float x = *a + (*b - *a) * static_cast<float>(info.LevelPoints) / static_cast<float>(info.NextLevelPointsDifference);
    _rewardsProgress->SetFillAmount(std::clamp(x / width, 0.0f, 1.0f));
}

void BattlePassDialogContext::LoadStarPassState(bool fetchInventory) {
    if (_shopManager == nullptr) {
        UpdateStarPassState();
        return;
    }
    // The method runs on opening, on enabling and after a purchase. Dropping the old subscription
    // first keeps a single one, so an inventory update refreshes the cells once.
    _shopManager->OnGetUserInventory.Unsubscribe(_inventoryToken);
    Engine::Ref<BattlePassDialogContext> self(this);
    _inventoryToken = _shopManager->OnGetUserInventory.Subscribe([self](const Core::Managers::ShopManager::Inventory&) {
        if (BattlePassDialogContext* screen = self.Get()) screen->UpdateStarPassState();
    });
    // With a fetch, the refresh comes through the inventory event; without one, it runs at once on
    // the progress already held.
    if (fetchInventory) {
        _shopManager->GetUserInventory();
    } else {
        UpdateStarPassState();
    }
}

void BattlePassDialogContext::UpdateStarPassState() {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return;
    auto& container = user->BattlePassProgressContainer();
    container.UpdateExpirationStatus();
    // Ownership implies that ProgressData exists, which is why the loop below reads it without
    // another check.
    const bool owned = container.ProgressData && container.ProgressData->starPassPurchased;
    if (_starPassActive != nullptr) _starPassActive->SetActive(owned);
    if (_starPassInactive != nullptr) _starPassInactive->SetActive(container.CanPurchaseStarPass());
    // Without the pass the paid cells stay as SetupCell left them, not claimable. Free cells are
    // never changed here.
    if (!owned) return;
    const int level = container.GetLevelInfo().Level;
    for (BattlePassReward* cell : _rewards) {
        if (cell == nullptr || cell->IsFree) continue;
        bool claimed = container.ProgressData->ClaimedItems.count(cell->RewardId) != 0;
        cell->SetClaimedState(claimed, cell->Data.level <= level);
    }
}

void BattlePassDialogContext::ScrollToFirstUnclaimedReward(const DTO::BattlePassEvent&) {
    _scrollTarget = nullptr;
    for (BattlePassReward* cell : _rewards) {
        if (cell != nullptr && !cell->IsClaimed && cell->CanBeClaimed()) {
            _scrollTarget = cell;
            break;
        }
    }
    // With nothing to claim, the target is the first cell at the user's level, taken as at least
    // 1. If there is none either, the scroll stays where it is.
    if (_scrollTarget == nullptr) {
        ::Model::User* user = CurrentUser();
        int level = 1;
        if (user != nullptr) {
            user->BattlePassProgressContainer().UpdateExpirationStatus();
            level = std::max(1, user->BattlePassProgressContainer().GetLevelInfo().Level);
        }
        for (BattlePassReward* cell : _rewards) {
            if (cell != nullptr && cell->Data.level == level) {
                _scrollTarget = cell;
                break;
            }
        }
    }
    if (_scrollTarget == nullptr) return;
    Engine::Ref<BattlePassDialogContext> self(this);
    _scrollCrt = Utilities::DoActionNextFrame([self] {
        BattlePassDialogContext* screen = self.Get();
        if (screen == nullptr || screen->_scrollTarget == nullptr) return;
        auto* target = screen->_scrollTarget->gameObject()->GetComponent<Engine::RectTransform>();
        if (screen->_scroll == nullptr || screen->_scroll->content == nullptr || target == nullptr) {
            Engine::Debug::LogWarning("Scroll is null");
            return;
        }
        Engine::RectTransform* content = screen->_scroll->content;
        // Ends a running scroll first, so that two tweens don't pull the same content to different
        // places.
        Tweening::TweenManager::KillByTarget(content);
        Tweening::DOAnchorPos(content, screen->GetSnapPosition(target), SCROLL_SECONDS)->SetEase(Tweening::Ease::OutSine);
    });
}

// Both points are measured in the scroll view's space. The target moves along with the content, so
// their difference doesn't depend on the current scroll position. With the content at -200, the
// target at 400 and a width of 100, x is -200 - 400 + 50 = -550, plus SNAP_MARGIN. The y position
// is kept.
Engine::Vector2 BattlePassDialogContext::GetSnapPosition(Engine::RectTransform* target) const {
    Engine::RectTransform* content = _scroll != nullptr ? _scroll->content : nullptr;
    if (content == nullptr || target == nullptr) return {};
    auto* view = _scroll->gameObject()->transform();
    float contentX = view->InverseTransformPoint(content->position()).x;
    float targetX = view->InverseTransformPoint(target->position()).x;
    return {contentX - targetX + target->rect().width / 2 + SNAP_MARGIN, content->anchoredPosition.y};
}

void BattlePassDialogContext::UpdateUIForIgnoreSafeAreaObjects() {
    if (ignoreSafeAreaPool == nullptr) return;
    ignoreSafeAreaPool->Init(_dialogManager != nullptr ? _dialogManager->DialogsSafeArea() : nullptr);
    ignoreSafeAreaPool->StretchObjects();
    Engine::Ref<BattlePassDialogContext> self(this);
    _safeAreaCrt = Utilities::DoActionNextFrame([self] {
        BattlePassDialogContext* screen = self.Get();
        if (screen != nullptr && screen->ignoreSafeAreaPool != nullptr) screen->ignoreSafeAreaPool->StretchSpecificObjects();
    });
}

void BattlePassDialogContext::OnClaimingStatusChanged(bool isLoading) {
    // A start adds one and an end takes one away, so two starts and one end leave the screen
    // locked. An end without a start stops at zero and can't cancel out a later claim's lock.
    _claimsRunning = std::max(0, _claimsRunning + (isLoading ? 1 : -1));
    const bool locked = _claimsRunning > 0;
    if (_canvasGroup != nullptr) _canvasGroup->interactable = !locked;
    if (_scroll != nullptr) _scroll->SetEnabled(!locked);
}

void BattlePassDialogContext::OnCantClaimedRewardHandler(BattlePassReward& cell) {
    EventPasses::ShowRewardItemInfo(cell.RewardId);
}

void BattlePassDialogContext::BuyPassButtonHandler() {
    ::Model::User* user = CurrentUser();
    // Checked again at the tap, because the button may have been drawn from an earlier state. If
    // the pass can't be bought any more, the button is hidden and an error popup opens.
    const bool purchasable = user != nullptr && user->BattlePassProgressContainer().CanPurchaseStarPass();
    if (_starPassInactive != nullptr) _starPassInactive->SetActive(purchasable);
    if (!purchasable) {
        OpenError("shop_popup_item_not_available");
        return;
    }
    Engine::Ref<BattlePassDialogContext> self(this);
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->Open(DialogTypeId::BattlePassBuyPopupDialog,
                     std::make_shared<Contexts::BattlePass::BattlePassPopupState>(
                         [self](const std::vector<RewardItemContent>& content) {
                             if (BattlePassDialogContext* screen = self.Get()) screen->OnConfirmHandler(content);
                         }));
    }
}

// Switches the two markers and nothing else; opening the paid cells is left to
// UpdateStarPassState.
void BattlePassDialogContext::OnConfirmHandler(const std::vector<RewardItemContent>&) {
    if (_starPassActive != nullptr) _starPassActive->SetActive(true);
    if (_starPassInactive != nullptr) _starPassInactive->SetActive(false);
}

void BattlePassDialogContext::OnStarPassPurchased() {
    // Unsubscribing first means this screen reports one purchase to analytics. The reload that
    // follows makes the paid cells up to the user's level claimable.
    BattlePassPopupBuyDialogContext::OnSuccessPurchase.Unsubscribe(_purchaseToken);
    _purchaseToken = 0;
    if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->SendBattlePassPurchasedEvent();
    LoadStarPassState(false);
}

void BattlePassDialogContext::BackButtonHandler() {
    if (_dialogManager != nullptr) _dialogManager->CloseLast();
}

// Undoes what opening the screen set up: event subscriptions, the scroll tween, the queued
// next-frame actions and the cells' owner-bound handlers. The tokens are zeroed so that none is
// kept after its use.
void BattlePassDialogContext::StopListening() {
    if (_shopManager != nullptr) _shopManager->OnGetUserInventory.Unsubscribe(_inventoryToken);
    _inventoryToken = 0;
    BattlePassPopupBuyDialogContext::OnSuccessPurchase.Unsubscribe(_purchaseToken);
    _purchaseToken = 0;
    if (_dialogManager != nullptr && _dialogManager->DialogsSafeArea() != nullptr) {
        _dialogManager->DialogsSafeArea()->OnChangedOrientation.Unsubscribe(_orientationToken);
    }
    _orientationToken = 0;
    if (_scroll != nullptr && _scroll->content != nullptr) Tweening::TweenManager::KillByTarget(_scroll->content);
    _updateRewardsUICrt = Utilities::KillCoroutine(_updateRewardsUICrt);
    _scrollCrt = Utilities::KillCoroutine(_scrollCrt);
    _safeAreaCrt = Utilities::KillCoroutine(_safeAreaCrt);
    for (BattlePassReward* cell : _rewards) {
        if (cell != nullptr) cell->OnClaimingStatusChanged.UnsubscribeOwner(this);
    }
}

void BattlePassDialogContext::Destroy() {
    // Detaches while the screen's members are still intact, before the base class does its own
    // teardown.
    StopListening();
    BaseDialogContext::Destroy();
}

}  // namespace Marvane
