#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/ShopItemContext.h"
#include "platform/engine/Event.h"

namespace Model {
class User;
}
namespace Marvane {
class CrazyDealsDiscountLabel;
class Lootbox;
}

namespace Marvane::Contexts {

class SuccessBoughtState;

// The view objects a kart-parts tile shows for one rarity.
struct KartPartsItemViewData {
    Enumerators::KartRarity Type = Enumerators::KartRarity::Common;
    std::vector<Engine::Ref<Engine::GameObject>> Objects;
};

// Kart parts, in the KartParts section or as a daily deal: the kart, the parts count (multiplied
// while crazy deals run) and the rarity; after the purchase, once the player's short refresh has
// come, the purchase success popup.
class KartPartsItemContext : public ShopItemContext, public IPurchasedState {
public:
    // (store item id, granted content) after a daily deal was bought.
    Engine::Event<const std::string&, const std::vector<RewardItemContent>&> OnMadePurchaseSuccess;

    // Editor data.
    std::vector<KartPartsItemViewData> rarityObjects;

    bool IsPurchased() const override { return _isPurchased; }
    void SetIsPurchased(bool value) override;
    Engine::UI::SpriteRef KartSprite() const { return _kartSprite; }
    bool IsDailyDealsItem() const { return _isDailyDealsItem; }
    int PartsCount() const { return _partsCount; }
    const StaticDatas::Karts::KartStaticData* Kart() const { return _kart; }

    using ShopItemContext::Init;
    void Init(const Marvane::ShopItemData& data) override;
    // Counts again; `running` says whether crazy deals run (none: ask the calendar).
    void UpdatePartsCount(std::optional<bool> running = std::nullopt);

    // While active, the tile recounts at each start or end its crazy-deals label sees.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;
    void BuyItem() override;
    void OnEndPurchaseHandler() override {}
    void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) override;

private:
    void SetKartSprite(const Engine::UI::SpriteRef& sprite);
    void SetUpDeal(const std::string& actualItemId);
    void SetKartPicture();
    void StopWaiting();

    bool _isPurchased = false;
    bool _isDailyDealsItem = false;
    Engine::UI::SpriteRef _kartSprite;
    const StaticDatas::Karts::KartStaticData* _kart = nullptr;
    int _partsCount = 0;
    std::shared_ptr<SuccessBoughtState> _successState;
    ::Model::User* _waitedUser = nullptr;
    Engine::EventToken _shortUpdateToken = 0;
    Engine::Ref<CrazyDealsDiscountLabel> _crazyDealsLabel;
    Engine::EventToken _crazyDealsToken = 0;
};

// The free daily bonus of the daily deals: the day's soft currency, hard currency or small loot
// box. The tutorial claims it through its hooks.
class DailyBonusItemContext : public ShopItemContext, public IPurchasedState {
public:
    Engine::Event<> OnStartPurchasing;
    // (actual item id, granted content).
    Engine::Event<const std::string&, const std::vector<RewardItemContent>&> OnMadePurchaseSuccess;

    // Editor data.
    Engine::Ref<Engine::GameObject> loader;
    Engine::Ref<Engine::Transform> flyingStartPoint;

    bool IsPurchased() const override { return _isPurchased; }
    void SetIsPurchased(bool value) override;
    const std::string& ActualItemId() const { return _actualItemId; }
    std::optional<Enumerators::DailyBonusContent> ContentType() const { return _contentType; }

    using ShopItemContext::Init;
    void Init(const Marvane::ShopItemData& data) override;
    void SetContentLabelFrom(const std::optional<GameBackend::CatalogItem>& catalogItem) override;

    // The tutorial's hooks: the loader over the tile while it buys, no price, no press.
    void StartTutorialPurchasing();
    void StopTutorialPurchasing();

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;
    void BuyItem() override;
    void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) override;

private:
    void SetUpBonus(const std::string& actualItemId);
    void FlyIn();

    bool _isPurchased = false;
    std::optional<Enumerators::DailyBonusContent> _contentType;
    std::string _actualItemId;
};

// A loot box: the purchase opens the loot-box screen with what was granted.
class LootBoxItemContext : public ShopItemContext {
public:
    using ShopItemContext::Init;
    void Init(const Marvane::ShopItemData& data) override;
    LootBoxItemContext();
    ~LootBoxItemContext() override;
    const Lootbox* Opening() const { return _lootbox.get(); }

protected:
    void OnMadePurchaseSuccessHandler(std::vector<RewardItemContent>& content) override;

private:
    std::vector<RewardItemContent> _purchasedContent;
    std::unique_ptr<Lootbox> _lootbox;
};

}  // namespace Marvane::Contexts
