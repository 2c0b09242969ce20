#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/RewardItemContent.h"
#include "backend/ShopItemPrice.h"
#include "menus/ShopItemContext.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI
namespace Model {
class User;
class BattlePassProgressContainer;
}  // namespace Model
namespace Marvane::DTO {
class BattlePassEvent;
}

namespace Marvane::Contexts::BattlePass {

// The star-pass offer's state: what to call with the granted content after a purchase.
class BattlePassPopupState : public IDialogState {
public:
    using ConfirmCallback = std::function<void(const std::vector<RewardItemContent>&)>;
    explicit BattlePassPopupState(ConfirmCallback onConfirm) : OnConfirm(std::move(onConfirm)) {}
    ConfirmCallback OnConfirm;
};

}  // namespace Marvane::Contexts::BattlePass

namespace Marvane {

// The lobby's battle-pass button: the pass level, the level's stars over the stars to the next,
// and a mark while reached rewards wait. Hidden in the tutorial and without a pass to show.
class BattlePassBanner : public MonoContext {
public:
    // Template fields.
    Engine::GameObject* content = nullptr;
    Engine::GameObject* unclaimedRewardsDot = nullptr;
    Engine::UI::Image* levelProgress = nullptr;

    const std::string& TitleText() const { return _titleText; }
    const std::string& LevelText() const { return _levelText; }
    const std::string& LevelProgressText() const { return _levelProgressText; }
    bool IsInteractable() const { return _interactable; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetActiveContent(bool running);
    void UpdateText();
    void UpdateProgress();
    void UpdateClaimRewardsObjects();
    bool CheckUnclaimedRewards(const DTO::BattlePassEvent& event);
    void OnClickHandler();
    // Opens the battle pass's announcement popup over the other popups; its opening and its OK
    // are reported as the event's popup and button.
    void ShowBattlePassPopup(const DTO::BattlePassEvent& event);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void Refresh();
    void StopListening();

    ::Model::User* _listenedUser = nullptr;
    Engine::EventToken _userToken = 0;
    Engine::EventToken _progressToken = 0;
    Engine::EventToken _expiredToken = 0;
    Engine::UI::Button* _button = nullptr;
    std::string _titleText;
    std::string _levelText;
    std::string _levelProgressText;
    bool _interactable = false;
};

// The star-pass offer: buys "mv_star_pass" for its one virtual-currency price after the checks
// (still purchasable, enough in the wallet), then refreshes the player and announces it.
class BattlePassPopupBuyDialogContext : public Dialogs::BaseDialogContext, public INotificationsDialog {
public:
    static constexpr const char StarPassItemId[] = "mv_star_pass";

    // Raised after a completed purchase once the player data was refreshed.
    static Engine::Event<> OnSuccessPurchase;

    // Template fields.
    Engine::UI::Button* _buyButton = nullptr;
    Engine::UI::Button* _closeButton = nullptr;
    Engine::GameObject* _buyButtonLoader = nullptr;
    Engine::GameObject* _buyPriceObject = nullptr;

    const std::string& BuyPrice() const { return _buyPrice; }
    const std::string& SeasonText() const { return _seasonText; }
    bool IsLoading() const { return _isLoading; }

    void GetStoreItemsHandler(const std::vector<GameBackend::StoreItem>* storeItems);
    void SetupPriceContent(const std::optional<ShopItemPrice>& price);
    bool CheckPurchasePossibility() const;

    // Buttons.
    void BuyClickHandler();
    void CloseClickHandler();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void BuyItem();
    void SetPurchaseState(bool isLoading);
    void OnEndPurchaseHandler();
    void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content);

    std::optional<GameBackend::StoreItem> _starPass;
    std::shared_ptr<Contexts::BattlePass::BattlePassPopupState> _state;
    Engine::EventToken _expiredToken = 0;
    bool _isDestroyed = false;
    bool _isLoading = false;
    std::string _buyPrice;
    std::string _seasonText;
};

}  // namespace Marvane

namespace Marvane::Contexts::Shop {

// The shop's star-pass tile: shown only while the star pass can be bought; it opens the offer.
class BattlePassShopItemContext : public ShopItemContext {
public:
    // Template fields.
    Engine::UI::Image* itemImage = nullptr;

    using ShopItemContext::Init;
    void Init(const Marvane::ShopItemData& data) override;
    bool IsEnabled() const;
    void UpdateActivity();
    void SetHeight(float catalogHeight);

protected:
    void BuyItem() override;
    void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) override;
};

}  // namespace Marvane::Contexts::Shop
