/*
 * Presents the battle pass outside its own screen and sells its star pass. The banner shows the
 * level and opens the pass screen, while the shop tile opens the offer popup, which makes the
 * purchase. They look up services and the current user anew when needed and treat a missing one as
 * a normal case. The granted content travels back from the offer to its opener through the popup
 * state's callback, and a static event announces the purchase once the player data is refreshed.
 * Callbacks that need their object reach it through Engine::Ref, because it may be gone when they
 * run.
 */
#include "progression/BattlePassOffer.h"

#include <algorithm>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "progression/CalendarEventCountdown.h"
#include "progression/CalendarEventPopups.h"
#include "progression/CalendarEventsManager.h"
#include "progression/ResourcePanelManager.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane {

using Dialogs::DialogTypeId;
using Enumerators::CalendarEventType;

namespace {

using EventPasses::CurrentUser;
using EventPasses::Translate;

// Null stands both for no calendar service and for no battle pass event, so callers need a single
// test.
DTO::BattlePassEvent* PassEvent() {
    auto* events = OptionalService<CalendarEventsManager>();
    return events != nullptr ? events->GetAs<DTO::BattlePassEvent>(CalendarEventType::BattlePass) : nullptr;
}

// Falls back to season 1 without a calendar or an event, so the offer's text still gets a number.
int SeasonNumber() {
    auto* events = OptionalService<CalendarEventsManager>();
    auto* season = events != nullptr ? events->GetAs<DTO::SeasonEvent>(CalendarEventType::BattlePass) : nullptr;
    return season != nullptr ? season->GetCurrentSeasonNumber() : 1;
}

// Does nothing without a notification manager. Callers return afterwards either way, so a missing
// popup never lets a refused purchase go on.
void OpenError(std::shared_ptr<Dialogs::ErrorDialogState> state) {
    if (auto* popups = OptionalService<NotificationManager>()) popups->Open(DialogTypeId::ErrorDialog, std::move(state));
}

std::string LevelProgress(int points, int toNext) { return std::to_string(points) + " / " + std::to_string(toNext); }

}  // namespace

// ---- BattlePassBanner ----

void BattlePassBanner::DeclareProperties(Binding::PropertyTable& table) {
    MonoContext::DeclareProperties(table);
    // These names must equal the strings passed to OnPropertyChanged below, or a changed text
    // would not reach its bound view.
    table.Add("TitleText", this, &BattlePassBanner::TitleText);
    table.Add("LevelText", this, &BattlePassBanner::LevelText);
    table.Add("LevelProgressText", this, &BattlePassBanner::LevelProgressText);
    table.Add("IsInteractable", this, &BattlePassBanner::IsInteractable);
}

void BattlePassBanner::Awake() {
    _button = gameObject()->GetComponent<Engine::UI::Button>();
    if (_button != nullptr) {
        Engine::Ref<BattlePassBanner> self(this);
        _button->onClick.Subscribe([self] {
            if (BattlePassBanner* banner = self.Get()) banner->OnClickHandler();
        });
    }
    // Starts hidden because UpdateClaimRewardsObjects leaves the mark untouched when there is no
    // event.
    if (unclaimedRewardsDot != nullptr) unclaimedRewardsDot->SetActive(false);
}

void BattlePassBanner::OnEnable() { Refresh(); }

void BattlePassBanner::OnDisable() { StopListening(); }

// Draws the banner once and then subscribes to what can change it. During the tutorial it returns
// before subscribing to anything, so it is the next OnEnable that looks again.
void BattlePassBanner::Refresh() {
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && (tutorial->IsTutorial() || !tutorial->IsTutorialCompleted())) {
        SetActiveContent(false);
        return;
    }
    // Old subscriptions go first. Otherwise a second Refresh would overwrite the tokens and leave
    // the earlier handlers attached with no way to remove them.
    StopListening();
    Engine::Ref<BattlePassBanner> banner(this);
    // The expiry event covers every calendar type, so others are filtered out. UpdateProgress then
    // decides whether the banner stays visible.
    _expiredToken = CalendarEventCountdown::OnEventExpired().Subscribe([banner](Enumerators::CalendarEventType type) {
        if (BattlePassBanner* self = banner.Get(); self && type == Enumerators::CalendarEventType::BattlePass)
            self->UpdateProgress();
    });
    // The order matters: UpdateProgress writes the points text and UpdateClaimRewardsObjects may
    // replace it with the call to claim. Swapped, a text such as "30 / 100" would hide that call.
    UpdateText();
    UpdateProgress();
    UpdateClaimRewardsObjects();
    ::Model::User* user = CurrentUser();
    // Without a user the banner has still been drawn and still reacts to expiry. Only the user's
    // own events are left out.
    if (user == nullptr) return;
    _listenedUser = user;
    Engine::Ref<BattlePassBanner> self(this);
    auto refresh = [self] {
        BattlePassBanner* banner = self.Get();
        if (banner == nullptr) return;
        banner->UpdateText();
        banner->UpdateProgress();
        banner->UpdateClaimRewardsObjects();
    };
    _userToken = user->OnShortUpdated.Subscribe([refresh](::Model::User&) { refresh(); });
    _progressToken = user->BattlePassProgressContainer().OnChanged.Subscribe(
        [refresh](::Model::BattlePassProgressContainer&) { refresh(); });
}

void BattlePassBanner::StopListening() {
    if (_expiredToken != 0) CalendarEventCountdown::OnEventExpired().Unsubscribe(_expiredToken);
    _expiredToken = 0;
    // The remembered pointer is compared before it is followed. Once another user is current, the
    // old object may no longer exist, so its tokens are simply dropped.
    if (_listenedUser != nullptr && _listenedUser == CurrentUser()) {
        _listenedUser->OnShortUpdated.Unsubscribe(_userToken);
        _listenedUser->BattlePassProgressContainer().OnChanged.Unsubscribe(_progressToken);
    }
    _listenedUser = nullptr;
    _userToken = _progressToken = 0;
}

// Keeps visibility, the button and the bound flag in step. Toggling the content object leaves the
// banner itself enabled, so its subscriptions go on and can bring the content back.
void BattlePassBanner::SetActiveContent(bool running) {
    if (content != nullptr) content->SetActive(running);
    _interactable = running;
    if (_button != nullptr) _button->SetInteractable(running);
    OnPropertyChanged("IsInteractable");
}

void BattlePassBanner::UpdateText() {
    _titleText = Translate("shop_name_battle_pass") + " " + Translate("popup_battle_pass_countdown");
    OnPropertyChanged("TitleText");
}

void BattlePassBanner::UpdateProgress() {
    DTO::BattlePassEvent* event = PassEvent();
    if (event == nullptr) {
        SetActiveContent(false);
        return;
    }
    const bool soon = event->IsStartingSoon();
    // An ended pass stays visible while rewards can still be claimed, and a coming one is
    // announced before it starts.
    const bool shown = event->IsRunning(false) || event->CanClaimRewards() || soon;
    ::Model::LevelInfo info;
    if (::Model::User* user = CurrentUser()) {
        // The expiry status is brought up to date before the level is read, in the same order as
        // in CheckUnclaimedRewards, so both work from the same state.
        user->BattlePassProgressContainer().UpdateExpirationStatus();
        info = user->BattlePassProgressContainer().GetLevelInfo();
    }
    // Before the start, level 1 and 0 points are shown whatever the container holds: a stored
    // level 7 with 40 points reads as "1" and "0 / " plus the stored difference.
    _levelText = std::to_string(soon ? 1 : info.Level);
    OnPropertyChanged("LevelText");
    auto* events = OptionalService<CalendarEventsManager>();
    // At the top level there is no next level to count towards, so the text is emptied and the bar
    // is full.
    if (events != nullptr && events->IsMaxBattlePassLevel()) {
        _levelProgressText.clear();
        if (levelProgress != nullptr) levelProgress->SetFillAmount(1);
    } else {
        int points = soon ? 0 : info.LevelPoints;
        _levelProgressText = LevelProgress(points, info.NextLevelPointsDifference);
        if (levelProgress != nullptr) {
            // The cast avoids integer division: 30 of 120 points fills 0.25, not 0. A difference
            // of zero, which would divide by zero, gives an empty bar.
            levelProgress->SetFillAmount(info.NextLevelPointsDifference > 0 ? static_cast<float>(points) / info.NextLevelPointsDifference : 0.0f);
        }
    }
    OnPropertyChanged("LevelProgressText");
    SetActiveContent(shown);
}

// Must run after UpdateProgress: when nothing waits, the points text written there is left as it
// is.
void BattlePassBanner::UpdateClaimRewardsObjects() {
    DTO::BattlePassEvent* event = PassEvent();
    if (event == nullptr) return;
    const bool show = CheckUnclaimedRewards(*event) && !event->IsStartingSoon();
    if (unclaimedRewardsDot != nullptr) unclaimedRewardsDot->SetActive(show);
    if (show) {
        _levelProgressText = Translate("popup_countdown_claim_rewards") + "!";
        OnPropertyChanged("LevelProgressText");
    }
}

// Looks for a reached row whose reward is not claimed yet. At level 3 with the free rewards of
// rows 1 and 2 claimed, row 3 gives true. With all three claimed and no star pass, row 4 lies
// above the level and ends the search with false.
bool BattlePassBanner::CheckUnclaimedRewards(const DTO::BattlePassEvent& event) {
    ::Model::User* user = CurrentUser();
    if (user == nullptr) return false;
    auto& container = user->BattlePassProgressContainer();
    container.UpdateExpirationStatus();
    const int level = container.GetLevelInfo().Level;
    const int progressLevel = std::max(1, level);
    const bool owned = container.ProgressData && container.ProgressData->starPassPurchased;
    // Points into the container's own data, so it must not be kept beyond this call. Null means
    // that there is no progress record.
    const auto* claimed = container.ProgressData ? &container.ProgressData->ClaimedItems : nullptr;
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    const auto* catalog = shop != nullptr ? shop->GetCatalogItems() : nullptr;
    // Without a progress record nothing counts as claimed, so each id is reported as missing.
    auto missing = [claimed](const std::string& id) { return claimed == nullptr || claimed->count(id) == 0; };
    for (const BattlePassProgress& row :
         CalendarEventRewardOverrides::GetOverridenRewards(event, catalog, event.GetCurrentSeasonNumber())) {
        // Relies on rows in ascending level order, since the first row above the reached level
        // ends the search.
        if (row.level > level) return false;
        // Free and paid ids are looked up in the same claimed collection. The paid one counts only
        // for an owner of the star pass, so others get no mark for rewards they cannot take.
        bool open = missing(row.freeRewardId) || (owned && missing(row.paidRewardId));
        if (open && progressLevel >= row.level) return true;
    }
    return false;
}

void BattlePassBanner::OnClickHandler() {
    DTO::BattlePassEvent* event = PassEvent();
    // The banner is also shown for a pass that has not started, so the press has to be checked
    // here.
    if (event == nullptr || event->IsStartingSoon()) return;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->Open(DialogTypeId::BattlePassDialog);
    if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->SendBattlePassClickedEvent();
}

void BattlePassBanner::ShowBattlePassPopup(const DTO::BattlePassEvent& event) {
    auto* popups = OptionalService<NotificationManager>();
    if (popups == nullptr) return;
    // The state holds the calendar's own record of the event while it is there.
    std::shared_ptr<DTO::CalendarEvent> held;
    // The records are compared by address to find the shared pointer that owns this very event, as
    // a plain reference cannot extend its life.
    if (auto* calendar = OptionalService<CalendarEventsManager>())
        for (const auto& listed : calendar->Events())
            if (listed.get() == &event) held = listed;
    // An event the calendar does not list is copied, because the popup can outlive the caller's
    // reference.
    if (!held) held = std::make_shared<DTO::BattlePassEvent>(event);
    // Captures the shared pointer by value, so the record lives as long as either popup callback
    // does.
    auto report = [held](CalendarEventPopupAction action) {
        if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->SpecialEventUI(*held, action);
    };
    popups->Open(DialogTypeId::BattlePassPopup,
                 std::make_shared<CalendarEventState>(
                     held, [report] { report(CalendarEventPopupAction::AnnouncementPopup); },
                     [report] { report(CalendarEventPopupAction::EventButton); }),
                 true);
}

// ---- BattlePassPopupBuyDialogContext ----

Engine::Event<> BattlePassPopupBuyDialogContext::OnSuccessPurchase;

void BattlePassPopupBuyDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("BuyPrice", this, &BattlePassPopupBuyDialogContext::BuyPrice);
    table.Add("SeasonText", this, &BattlePassPopupBuyDialogContext::SeasonText);
}

void BattlePassPopupBuyDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    // Yields null when the popup is opened with no state or one of another type. Both places that
    // later call OnConfirm test for that.
    _state = std::dynamic_pointer_cast<Contexts::BattlePass::BattlePassPopupState>(state);
    if (_buyButton != nullptr) _buyButton->gameObject()->SetActive(false);
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    // A missing shop is passed on as a null list, which takes the same path as a store without the
    // item: an error is logged and the buy button stays hidden.
    GetStoreItemsHandler(shop != nullptr ? shop->StoreItems() : nullptr);
    // The season text is set when enabled; a popup opened active has missed that moment.
    OnEnable();
}

void BattlePassPopupBuyDialogContext::GetStoreItemsHandler(const std::vector<GameBackend::StoreItem>* storeItems) {
    // Cleared first, so a newer list without the star pass cannot leave the previous item on sale.
    _starPass.reset();
    if (storeItems != nullptr) {
        for (const auto& item : *storeItems) {
            if (item.ItemId != StarPassItemId) continue;
            // The item is copied, so it stays valid if the shop later replaces its list.
            _starPass = item;
            break;
        }
    }
    if (!_starPass) {
        Engine::Debug::LogError("Star Pass item not found in the Store data!");
        if (_buyButton != nullptr) _buyButton->gameObject()->SetActive(false);
        return;
    }
    if (_buyButton != nullptr) _buyButton->gameObject()->SetActive(true);
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    SetupPriceContent(shop != nullptr ? shop->GetPrice(*_starPass) : std::nullopt);
}

void BattlePassPopupBuyDialogContext::SetupPriceContent(const std::optional<ShopItemPrice>& price) {
    // An unknown price empties the label, so no earlier price stays on show.
    _buyPrice = price ? price->LocalizedPrice : std::string();
    OnPropertyChanged("BuyPrice");
}

void BattlePassPopupBuyDialogContext::OnEnable() {
    // OnEnable can run twice for one opening, once from InitImpl and once when the object is
    // enabled. The token test keeps that to one subscription, and setting the text again is
    // harmless.
    if (_expiredToken == 0) {
        Engine::Ref<BattlePassPopupBuyDialogContext> popup(this);
        _expiredToken = CalendarEventCountdown::OnEventExpired().Subscribe([popup](Enumerators::CalendarEventType type) {
            if (BattlePassPopupBuyDialogContext* self = popup.Get(); self && type == Enumerators::CalendarEventType::BattlePass)
                self->CloseClickHandler();
        });
    }
    _seasonText = Translate("popup_battle_pass_buy_description_primary");
    const std::string marker = "{0}";
    // Only the first marker is replaced: in season 4, "Season {0}" becomes "Season 4". A
    // translation without the marker is shown unchanged.
    if (auto at = _seasonText.find(marker); at != std::string::npos) {
        _seasonText.replace(at, marker.size(), std::to_string(SeasonNumber()));
    }
    OnPropertyChanged("SeasonText");
}

void BattlePassPopupBuyDialogContext::OnDisable() {
    if (_expiredToken != 0) CalendarEventCountdown::OnEventExpired().Unsubscribe(_expiredToken);
    _expiredToken = 0;
}

void BattlePassPopupBuyDialogContext::OnDestroy() {
    // Set before the base class cleans up, so a purchase callback arriving from then on no longer
    // touches the widgets in SetPurchaseState.
    _isDestroyed = true;
    BaseDialogContext::OnDestroy();
}

void BattlePassPopupBuyDialogContext::CloseClickHandler() {
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->CloseSpecificDialog(DialogTypeId::BattlePassBuyPopupDialog, true);
    }
}

bool BattlePassPopupBuyDialogContext::CheckPurchasePossibility() const {
    if (!_starPass) return false;
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    return Contexts::ShopItemContext::CanAfford(_starPass->ItemId, shop != nullptr ? shop->GetPrice(*_starPass) : std::nullopt);
}

void BattlePassPopupBuyDialogContext::BuyClickHandler() {
    ::Model::User* user = CurrentUser();
    // Availability is checked before the wallet, so a player who can no longer buy the star pass
    // is not sent to the shop for more currency.
    if (user == nullptr || !user->BattlePassProgressContainer().CanPurchaseStarPass()) {
        OpenError(std::make_shared<Dialogs::ErrorDialogState>(Translate("shop_popup_item_not_available")));
        return;
    }
    if (!CheckPurchasePossibility()) {
        Engine::Ref<BattlePassPopupBuyDialogContext> self(this);
        OpenError(std::make_shared<Dialogs::ErrorDialogState>(
            Translate("info_popup_not_enough_resources"), nullptr, Translate("info_popup_to_the_shop"), [self] {
                // The error popup's button may be pressed after the offer is gone. Closing then
                // falls away, but the resource panel and the shop are still opened.
                if (BattlePassPopupBuyDialogContext* popup = self.Get()) popup->CloseClickHandler();
                auto* panels = OptionalService<ResourcePanelManager>();
                if (panels != nullptr && panels->ResourcePanel() != nullptr) panels->ResourcePanel()->Enable();
                if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->Open(DialogTypeId::ShopDialog);
            }));
        return;
    }
    BuyItem();
}

void BattlePassPopupBuyDialogContext::BuyItem() {
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    if (shop == nullptr || !_starPass) return;
    // The loading state is set before the request, so that a callback arriving during MakePurchase
    // still has the last word and unlocks the buttons.
    SetPurchaseState(true);
    Engine::Ref<BattlePassPopupBuyDialogContext> self(this);
    // What the callbacks need outlives the popup, which closes before the refresh ends.
    auto state = _state;
    shop->MakePurchase(
        *_starPass,
        [self, state](std::vector<RewardItemContent>& content) {
            // A living popup runs the full success handler, which closes it and refreshes the
            // player. If it is gone, the captured state still delivers the content to whoever
            // opened the offer.
            if (BattlePassPopupBuyDialogContext* popup = self.Get()) {
                popup->OnMadePurchaseSuccessHandler(content);
                return;
            }
            if (state && state->OnConfirm) state->OnConfirm(content);
        },
        [self] {
            if (BattlePassPopupBuyDialogContext* popup = self.Get()) popup->OnEndPurchaseHandler();
        });
}

// Locks both buttons while a purchase runs, which stops a second buy and a close by button, and
// swaps the price for the loader.
void BattlePassPopupBuyDialogContext::SetPurchaseState(bool isLoading) {
    if (_isDestroyed) return;
    _isLoading = isLoading;
    if (_closeButton != nullptr) _closeButton->SetInteractable(!isLoading);
    if (_buyButton != nullptr) _buyButton->SetInteractable(!isLoading);
    if (_buyPriceObject != nullptr) _buyPriceObject->SetActive(!isLoading);
    if (_buyButtonLoader != nullptr) _buyButtonLoader->SetActive(isLoading);
}

void BattlePassPopupBuyDialogContext::OnEndPurchaseHandler() { SetPurchaseState(false); }

void BattlePassPopupBuyDialogContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) {
    // Copied to a local because closing may destroy the popup. Below this point only the local and
    // the static event are used, no members.
    auto state = _state;
    CloseClickHandler();
    if (auto* data = OptionalService<DataManager>()) {
        // Captures nothing, so it can run after the popup is gone. Listeners are told only now
        // because they may read the refreshed player data.
        data->UpdateUserData([](const DataManager::Payload&) {
            if (OnSuccessPurchase.HasSubscribers()) OnSuccessPurchase.Raise();
        });
    }
    // Called outside the refresh callback, so the opener gets the content even without a data
    // manager.
    if (state && state->OnConfirm) state->OnConfirm(content);
}

}  // namespace Marvane

namespace Marvane::Contexts::Shop {

void BattlePassShopItemContext::Init(const Marvane::ShopItemData& data) {
    ShopItemContext::Init(data);
    SetIsInteractible(IsEnabled());
    SetTitleLabel(Translate("shop_name_battle_pass"));
    // Reads back the flag set above, so a tile that cannot be bought is hidden and not merely
    // disabled.
    gameObject()->SetActive(IsInteractible());
}

bool BattlePassShopItemContext::IsEnabled() const {
    ::Model::User* user = CurrentUser();
    // Uses the same test as the offer's BuyClickHandler, so tile and offer agree on when the star
    // pass is available.
    return user != nullptr && user->BattlePassProgressContainer().CanPurchaseStarPass();
}

void BattlePassShopItemContext::UpdateActivity() { gameObject()->SetActive(IsEnabled()); }

void BattlePassShopItemContext::SetHeight(float catalogHeight) {
    auto* rect = gameObject()->GetComponent<Engine::RectTransform>();
    if (rect != nullptr) rect->sizeDelta = {rect->sizeDelta.x, catalogHeight};
    auto* element = gameObject()->GetComponent<Engine::UI::LayoutElement>();
    auto* imageRect = itemImage != nullptr ? itemImage->gameObject()->GetComponent<Engine::RectTransform>() : nullptr;
    // Measured after the new height is set, so a picture whose width depends on the tile's height
    // is read at its new size.
    if (element != nullptr && imageRect != nullptr) element->preferredWidth = imageRect->rect().width;
}

// Opens the offer instead of buying directly. Availability is tested again because it can change
// after the tile was drawn; in that case the tile hides itself and an error is shown.
void BattlePassShopItemContext::BuyItem() {
    if (!IsEnabled()) {
        UpdateActivity();
        OpenError(std::make_shared<Dialogs::ErrorDialogState>(Translate("shop_popup_item_not_available")));
        return;
    }
    Engine::Ref<BattlePassShopItemContext> self(this);
    if (auto* popups = OptionalService<NotificationManager>()) {
        popups->Open(DialogTypeId::BattlePassBuyPopupDialog,
                     std::make_shared<BattlePass::BattlePassPopupState>([self](const std::vector<RewardItemContent>& c) {
                         BattlePassShopItemContext* tile = self.Get();
                         if (tile == nullptr) return;
                         // The callback receives constant content while the handler takes a
                         // modifiable reference, so a copy is passed on.
                         std::vector<RewardItemContent> content = c;
                         tile->OnMadePurchaseSuccessHandler(content);
                     }));
    }
}

void BattlePassShopItemContext::OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) {
    ShopItemContext::OnMadePurchaseSuccessHandler(content);
    // Hidden directly rather than through IsEnabled, which reads user data that the refresh begun
    // by the offer may not have updated yet.
    SetIsInteractible(false);
    gameObject()->SetActive(false);
}

}  // namespace Marvane::Contexts::Shop
