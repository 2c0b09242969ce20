/*
 * Lets the player claim the leaderboard reward container from two places, a popup and a panel.
 * Both keep a copy of the container's ItemInstance, open it through Unlock, refresh the user data
 * through DataManager and then send hard currency flying to the currency bar. The popup takes its
 * instance from the user's LastFetchedLeaderboardReward and closes itself when there is none; the
 * panel searches the inventory passed to OnUserUpdateHandler. Answers come back through callbacks,
 * so both classes hold an _alive token whose weak copy tells a callback whether the object still
 * exists.
 */
#include "progression/LeaderboardRewardDialogContext.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/BackendError.h"
#include "backend/BackendHelper.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/LeaderboardStaticData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "progression/GlobalLeaderboardState.h"
#include "progression/LeaderboardCommands.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane::Contexts {

namespace {

ResourcePanelContext* CurrencyBar() {
    auto* panels = OptionalService<ResourcePanelManager>();
    return panels ? panels->ResourcePanel() : nullptr;
}

std::string Translate(const std::string& key) {
    auto* localization = OptionalService<LocalizationManager>();
    return localization ? localization->GetTranslation(key) : std::string(LocalizationManager::DEFAULT_STRING);
}

// The "HC" amounts of a bundle's currencies; none when the item is missing or names no currency.
std::optional<int> HardCurrencyOf(const std::string& itemId) {
    auto* shop = OptionalService<Core::Managers::ShopManager>();
    const GameBackend::CatalogItem* item = shop && !itemId.empty() ? shop->GetBundleItem(itemId) : nullptr;
    if (!item || !item->Bundle || !item->Bundle->BundledVirtualCurrencies || item->Bundle->BundledVirtualCurrencies->empty())
        return std::nullopt;
    // Only the hard currency entries are summed. A bundle that holds other currencies alone
    // therefore gives 0, not an empty result, and callers have to treat the two cases separately.
    int amount = 0;
    for (const auto& [code, value] : *item->Bundle->BundledVirtualCurrencies)
        if (code == Constants::CURRENCY_HARD) amount += static_cast<int>(value);
    return amount;
}

// Opens the container instance; the backend takes only the player's own one.
void Unlock(const GameBackend::ItemInstance& instance, std::function<void(const GameBackend::UnlockContainerItemResult&)> onSuccess,
            std::function<void(const BackendError&)> onError) {
    GameBackend::UnlockContainerInstanceRequest request;
    request.ContainerItemInstanceId = instance.ItemInstanceId;
    // An instance without a catalog version is looked up in the "PROD1" catalog.
    request.CatalogVersion = instance.CatalogVersion.empty() ? std::string("PROD1") : instance.CatalogVersion;
    // The request and both callbacks are captured by value, because the action may run after this
    // function has returned.
    BackendHelper::CheckEntityTokenAndDoAction([request, onSuccess, onError] {
        GameBackend::GameBackendClient::UnlockContainerInstance(request, onSuccess, onError);
    });
}

}  // namespace

// ---- Popup -----------------------------------------------------------------------------------

void LeaderboardRewardDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dataManager = OptionalService<DataManager>();
    int place = 1;
    bool showRank = false;
    // A null state or one of another type leaves place 1 with the rank hidden, so the popup still
    // opens with the text that names no place.
    if (auto reward = std::dynamic_pointer_cast<LeaderboardRewardState>(state)) {
        place = reward->myRank;
        showRank = reward->showRank;
        if (reward->StartPosition) _startFlyingAnimationPosition = *reward->StartPosition;
    }
    SetInfoText(showRank, place);
    // Without a bundle amount, _rewardAmount stays at DEFAULT_REWARD_AMOUNT and amountText keeps
    // the text it already has.
    if (auto amount = HardCurrencyOf(REWARD_INVENTORY_ITEM_ID)) {
        _rewardAmount = *amount;
        if (amountText) amountText->text = std::to_string(*amount);
    }
    ::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr;
    // This is a copy, so resetting the user's record after a claim does not change the instance
    // held here. A missing user counts as having no reward.
    _rewardItemInstance = user ? user->LastFetchedLeaderboardReward : std::nullopt;
    if (!_rewardItemInstance) {
        // The stack takes the popup in only after this; it leaves on the next frame.
        std::weak_ptr<int> alive = _alive;
        Utilities::DoActionNextFrame([this, alive] {
            if (!alive.expired()) Close();
        });
        return;
    }
    if (content) {
        // Tweens left from an earlier opening would fight over the scale with the new ones, so
        // they go first.
        Tweening::TweenManager::KillByTarget(content);
        content->SetLocalScale({0, 0, 0});
        // The content pops in over half a second: from 0 to 1.2 in 0.3 s, then back to 1.0 in 0.2
        // s. Both steps name content as their target, which is what lets OnDisable find and kill
        // them.
        auto sequence = Tweening::TweenManager::NewSequence();
        sequence->Append(Tweening::DOScale(content, 1.2f, 0.3f)->SetEase(Tweening::Ease::OutSine).SetTarget(content).shared_from_this());
        sequence->Append(Tweening::DOScale(content, 1.0f, 0.2f)->SetEase(Tweening::Ease::InOutSine).SetTarget(content).shared_from_this());
    }
}

void LeaderboardRewardDialogContext::SetInfoText(bool showRank, int place) {
    if (!infoText) return;
    if (!showRank) {
        infoText->text = GetTranslation("popup_leaderboard_rewards_description_no_rank");
        return;
    }
    std::string text = GetTranslation("popup_leaderboard_rewards_description");
    // Only the first "{0}" is replaced, its three characters giving way to the number: place 7
    // puts "7" there. A translation without the placeholder is shown as it is.
    auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, std::to_string(place));
    infoText->text = text;
}

// Runs the claim in sequence: loading state on, container opened, user data refreshed, then popup
// closed and currency sent flying. The flight waits for the refresh, not just for the unlock.
void LeaderboardRewardDialogContext::ClaimClickHandler() {
    SetLoadingState(true);
    std::weak_ptr<int> alive = _alive;
    ClaimReward(
        [this, alive] {
            if (!_dataManager) return;
            _dataManager->UpdateUserData(
                [this, alive](const DataManager::Payload&) {
                    // Checked again because the popup can be destroyed while the data refresh is
                    // under way, after ClaimReward has made its own check.
                    if (alive.expired()) return;
                    // Read before SetLoadingState(false), since that call also closes the popup.
                    Engine::Vector3 start = _startFlyingAnimationPosition;
                    // With the record gone, a popup opened later finds no instance and closes
                    // itself, so the same container is not offered twice.
                    if (::Model::User* user = _dataManager->CurrentUser()) user->LastFetchedLeaderboardReward.reset();
                    SetLoadingState(false);
                    ActivateFlyingAnimation(start);
                },
                nullptr);
        },
        [this, alive] {
            if (alive.expired()) return;
            if (auto* notifications = OptionalService<NotificationManager>()) {
                notifications->Open(Dialogs::DialogTypeId::ErrorDialog,
                                    std::make_shared<Dialogs::ErrorDialogState>(Translate("shop_popup_item_not_available")),
                                    true);
            }
            // A failed claim drops the record too, so reopening the popup shows the reward again
            // only once the record has been filled anew.
            if (::Model::User* user = _dataManager ? _dataManager->CurrentUser() : nullptr)
                user->LastFetchedLeaderboardReward.reset();
            SetLoadingState(false);
        });
}

// Swaps the claim label for the loader and blocks the button while a claim runs. Passing false
// does more than restore the controls: it also closes the popup, so it marks the end of a claim
// and cannot serve as a plain reset.
void LeaderboardRewardDialogContext::SetLoadingState(bool loading) {
    if (claimButtonLoader && claimText) {
        claimText->gameObject()->SetActive(!loading);
        claimButtonLoader->SetActive(loading);
    }
    if (_claimRewardButton) _claimRewardButton->SetInteractable(!loading);
    if (!loading) Close();
}

void LeaderboardRewardDialogContext::ClaimReward(std::function<void()> onSuccess, std::function<void()> onError) {
    // With no instance the error callback runs at once, inside this call, and nothing is sent to
    // the backend.
    if (!_rewardItemInstance) {
        if (onError) onError();
        return;
    }
    // The popup owns the only strong reference to the token, so the weak copy expires when the
    // popup is destroyed. Both answers test it before calling back into code that uses the popup.
    std::weak_ptr<int> alive = _alive;
    Unlock(
        *_rewardItemInstance,
        [alive, onSuccess](const GameBackend::UnlockContainerItemResult&) {
            if (!alive.expired() && onSuccess) onSuccess();
        },
        [alive, onError](const BackendError& error) {
            Engine::Debug::LogError(error.ErrorMessage);
            if (!alive.expired() && onError) onError();
        });
}

void LeaderboardRewardDialogContext::ActivateFlyingAnimation(Engine::Vector3 start) {
    if (auto* bar = CurrencyBar()) {
        bar->ActivateFlyingAnimation({start.x, start.y}, _rewardAmount, Enumerators::GameResourceId::HardCurrency,
                                     ResourcePanelContext::SenderType::None);
    }
}

void LeaderboardRewardDialogContext::Close() {
    // The popup is closed by its dialog type, not by a pointer to itself.
    if (auto* notifications = OptionalService<NotificationManager>())
        notifications->CloseSpecificDialog(Dialogs::DialogTypeId::LeaderboardRewardDialog, true);
}

void LeaderboardRewardDialogContext::OnDisable() {
    if (content) Tweening::TweenManager::KillByTarget(content, true);
    BaseDialogContext::OnDisable();
}

// ---- Panel -----------------------------------------------------------------------------------

int GlobalLeaderBoardRewardContext::RewardedPositions() {
    // Walks from the title data to the record of the user's continent. A missing service, title
    // data entry, parsed record, user or continent entry ends the walk with 0, which OnEnable then
    // shows as the number of places.
    auto* titleData = OptionalService<TitleDataManager>();
    const auto* map = titleData ? titleData->TitleData() : nullptr;
    if (!map) return 0;
    auto it = map->find(::Model::Commands::UserCommands::LeaderboardCommands::TITLEDATA_LEADERBOARDS);
    if (it == map->end()) return 0;
    auto record = ::Model::Commands::UserCommands::LeaderboardCommands::ReadLeaderboardsByContinent(it->second);
    auto* data = OptionalService<DataManager>();
    if (!record || !data || !data->CurrentUser()) return 0;
    auto continent = ::Model::StaticDatas::LeaderboardContainerStaticData::GetSupportedUserContinentCode(*data->CurrentUser());
    auto entry = record->find(::Model::Leaderboards::ContinentName(continent));
    return entry != record->end() ? entry->second.RewardedPositions : 0;
}

void GlobalLeaderBoardRewardContext::OnEnable() {
    _dataManager = OptionalService<DataManager>();
    // The panel prints the constant amount, whereas the flight after a claim prefers the amount
    // found in the granted bundle.
    if (_amountRewardText) _amountRewardText->text = std::to_string(REWARD_CURRENCY_AMOUNT);
    if (_rewardDescriptionText) {
        std::string text = Translate(REWARD_TEXT_ID);
        auto at = text.find("{0}");
        if (at != std::string::npos) text.replace(at, 3, std::to_string(RewardedPositions()));
        _rewardDescriptionText->text = text;
    }
    if (_claimButtonText) _claimButtonText->text = Translate(CLAIM_TEXT_ID);
}

void GlobalLeaderBoardRewardContext::UpdateContentByLeaderboardState(const GlobalLeaderboard::GlobalLeaderboardState& state) {
    // The player's own row is shown only when the state holds at least one item for that player.
    if (_playerLeaderboardItem) _playerLeaderboardItem->SetActive(!state.MinePlayersItems.empty());
}

// Stores the first inventory item whose id matches the reward container. When none matches, the
// earlier instance stays stored, so _canClaim, not the instance, decides whether a click counts.
bool GlobalLeaderBoardRewardContext::CheckPlayerPlaceReward(const GameBackend::GetPlayerCombinedInfoResultPayload* info) {
    if (!info) return false;
    for (const auto& item : info->UserInventory) {
        if (item.ItemId == LeaderboardRewardDialogContext::REWARD_INVENTORY_ITEM_ID) {
            _rewardItemInstance = item;
            return true;
        }
    }
    return false;
}

void GlobalLeaderBoardRewardContext::OnUserUpdateHandler(const GameBackend::GetPlayerCombinedInfoResultPayload* info) {
    // Recomputed from each payload, so the button disappears again once the container is no longer
    // in the inventory.
    _canClaim = CheckPlayerPlaceReward(info);
    if (_claimButton) _claimButton->SetActive(_canClaim);
}

void GlobalLeaderBoardRewardContext::ShowSpinner(bool spinning) {
    if (_claimButtonLoader) _claimButtonLoader->SetActive(spinning);
    if (_claimButtonText) _claimButtonText->gameObject()->SetActive(!spinning);
}

void GlobalLeaderBoardRewardContext::ClaimRewardButtonOnClick() {
    // Ignores clicks until an inventory payload has shown a container.
    if (!_canClaim) return;
    if (_claimButton) _claimButton->SetActive(false);
    ShowSpinner(true);
    std::weak_ptr<int> alive = _alive;
    // Unlike the popup's version, this ClaimReward does not test the token itself, so both
    // callbacks given to it must do so before they touch a member.
    ClaimReward(
        [this, alive](const std::string& firstItemId) {
            if (alive.expired() || !_dataManager) return;
            _dataManager->UpdateUserData(
                [this, alive, firstItemId](const DataManager::Payload&) {
                    if (alive.expired()) return;
                    _canClaim = false;
                    ShowSpinner(false);
                    ActivateFlyingAnimation(firstItemId);
                },
                nullptr);
        },
        [this, alive] {
            if (alive.expired()) return;
            _canClaim = true;
            ShowSpinner(false);
        });
}

void GlobalLeaderBoardRewardContext::ClaimReward(std::function<void(const std::string&)> onSuccess,
                                                 std::function<void()> onError) {
    if (!_rewardItemInstance) {
        if (onError) onError();
        return;
    }
    Unlock(
        *_rewardItemInstance,
        [onSuccess](const GameBackend::UnlockContainerItemResult& result) {
            // Passes on the id of the first granted item, or an empty id when nothing was granted.
            // HardCurrencyOf answers an empty id with no amount, and ActivateFlyingAnimation then
            // falls back to the constant.
            if (onSuccess) onSuccess(result.GrantedItems.empty() ? std::string() : result.GrantedItems.front().ItemId);
        },
        [onError](const BackendError& error) {
            Engine::Debug::LogError(error.ErrorMessage);
            if (onError) onError();
        });
}

void GlobalLeaderBoardRewardContext::ActivateFlyingAnimation(const std::string& itemId) {
    // A missing bundle and a bundle without hard currency both end as 0 here, and 0 is replaced by
    // REWARD_CURRENCY_AMOUNT below. A bundle of 300 flies 300; an unknown item flies 500.
    int amount = HardCurrencyOf(itemId).value_or(0);
    Engine::Vector3 start = _rewardImageObject ? _rewardImageObject->transform()->position() : Engine::Vector3{0, 0, 0};
    if (auto* bar = CurrencyBar()) {
        bar->ActivateFlyingAnimation({start.x, start.y}, amount == 0 ? REWARD_CURRENCY_AMOUNT : amount,
                                     Enumerators::GameResourceId::HardCurrency, ResourcePanelContext::SenderType::None);
    }
}

}  // namespace Marvane::Contexts
