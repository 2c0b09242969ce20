#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/RewardItemContent.h"
#include "platform/engine/Math.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

namespace Engine::UI {
class Image;
}
namespace Marvane {
class DataManager;
class ResourcePanelManager;
}  // namespace Marvane
namespace Marvane::UI::Animation {
class CustomAnimation;
}
namespace Marvane::StaticDatas::Karts {
struct KartSkinStaticData;
struct KartStaticData;
}  // namespace Marvane::StaticDatas::Karts
namespace Marvane::StaticDatas::Drivers {
struct DriverItemStaticData;
}
namespace Marvane::UI {
class GainKartPartsAnimation;
}

namespace Marvane::Contexts {

class SkinBoxDialogState : public IDialogState {
public:
    SkinBoxDialogState() = default;
    // The box's type from its item id, else from its custom data's "boxType" (logged when neither names one).
    explicit SkinBoxDialogState(const GameBackend::CatalogItem& item);
    // Sets BoxType when the id is a ShopSpriteId name.
    bool TryParseItemId(const std::string& itemId);

    std::optional<Enumerators::ShopSpriteId> BoxType;
    std::string boxId;
};

// The star box popup: the closed box, then one content per tap (skins with their rarity, coins,
// keys); the tap after the last refreshes the player and closes it. It grants nothing.
class SkinBoxDialogContext : public Dialogs::BaseDialogContext {
public:
    Engine::UI::Image* boxImage = nullptr;
    Engine::UI::Image* rewardImage = nullptr;
    Marvane::UI::Animation::CustomAnimation* rewardAnimScale = nullptr;
    Marvane::UI::Animation::CustomAnimation* rewardAnimShake = nullptr;
    Marvane::UI::Animation::CustomAnimation* boxAnimScale = nullptr;
    Marvane::UI::Animation::CustomAnimation* boxAnimShake = nullptr;

    // The box's contents; none or empty logs the purchase result and closes the popup.
    void SetContent(const std::vector<RewardItemContent>& contents, const std::optional<std::string>& purchaseResultJson);
    void ShowReward();

    void Destroy() override;

    bool AvailableToClaimRewards() const { return _availableToClaimRewards; }
    int ItemsLeft() const { return _itemsLeft; }
    Engine::UI::SpriteRef RewardSprite() const { return _rewardSprite; }
    Engine::UI::SpriteRef BoxSprite() const { return _boxSprite; }
    std::string RarityText() const { return _rarityText; }
    Engine::Color RarityColor() const { return _rarityColor; }
    std::string RewardName() const { return _rewardName; }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void ShowSkin(const StaticDatas::Karts::KartSkinStaticData& skin);
    void ShowAmount(const RewardItemContent& content);
    void RevealPicture();
    void SetItemsLeft(int value);

    DataManager* _dataManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    std::shared_ptr<SkinBoxDialogState> _state;
    std::vector<RewardItemContent> _content;
    int _currRewardIndex = 0;
    Tweening::TweenHandle _breathing;
    Engine::EventToken _scaleToken = 0;
    bool _wasActiveResourcePanel = false;

    bool _availableToClaimRewards = false;
    int _itemsLeft = 0;
    Engine::UI::SpriteRef _rewardSprite;
    Engine::UI::SpriteRef _boxSprite;
    std::string _rarityText;
    Engine::Color _rarityColor = Engine::Color::White();
    std::string _rewardName;
};

// What the purchase success popup shows.
class SuccessBoughtState : public IDialogState {
public:
    // The caller fills the fields (the shop's kart-parts tile).
    SuccessBoughtState() = default;
    // An assembled kart: its name, picture and rarity.
    SuccessBoughtState(const DataManager* data, const StaticDatas::Karts::KartStaticData& kart);
    // A kart skin bought in the garage.
    SuccessBoughtState(Enumerators::KartId kartId, const DataManager* data, int skinIndex);
    // A driver suit.
    SuccessBoughtState(const StaticDatas::Drivers::DriverItemStaticData& item, const DataManager* data);
    // A perk: its label and picture, no rarity badge.
    SuccessBoughtState(const DataManager* data, Enumerators::Perk perk, const std::string& label);

    Enumerators::KartId KartId = Enumerators::KartId::SportKart1;
    std::string RewardName;
    Engine::UI::SpriteRef RewardSprite;
    Engine::UI::SpriteRef AdditionalSprite;
    Engine::Color RarityColor = Engine::Color::White();
    std::string RarityText;
    // Parts bought; 0 for a single item.
    int RewardsCount = 0;
    bool IsActiveRarityImage = false;
};

// The purchase success popup: one thing just bought or claimed, with the parts bar for kart
// parts. Its close button does nothing in the first second.
class SuccessBoughtDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr float CLOSE_LOCK_SECONDS = 1;

    Marvane::UI::Animation::CustomAnimation* rewardAnimScale = nullptr;
    Marvane::UI::GainKartPartsAnimation* _successBoughtAnimation = nullptr;

    void OnReceiveBtnClick();
    void Enable() override;
    void Destroy() override;

    std::string RewardLabel() const { return _rewardLabel; }
    std::string RewardsCountLabel() const { return _rewardsCountLabel; }
    Engine::UI::SpriteRef RewardSprite() const { return _rewardSprite; }
    Engine::UI::SpriteRef AdditionalSprite() const { return _additionalSprite; }
    Engine::Color RarityColor() const { return _rarityColor; }
    std::string RarityLabel() const { return _rarityLabel; }
    bool IsActiveRarityImage() const { return _isActiveRarityImage; }
    bool FullParts() const { return false; }
    Engine::Color FillerBackColor() const { return Engine::Color::White(); }
    bool CloseLocked() const { return _closeLock && _closeLock->IsActive(); }

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    ResourcePanelManager* _resourcePanelManager = nullptr;
    std::shared_ptr<SuccessBoughtState> _state;
    Tweening::TweenHandle _breathing;
    Tweening::SequenceHandle _closeLock;
    Engine::EventToken _scaleToken = 0;
    bool _wasActiveResourcePanel = false;

    std::string _rewardLabel;
    std::string _rewardsCountLabel;
    Engine::UI::SpriteRef _rewardSprite;
    Engine::UI::SpriteRef _additionalSprite;
    Engine::Color _rarityColor = Engine::Color::White();
    std::string _rarityLabel;
    bool _isActiveRarityImage = false;
};

}  // namespace Marvane::Contexts
