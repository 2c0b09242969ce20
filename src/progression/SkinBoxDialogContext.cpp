/*
 * Runs two reward popups: one reveals a box's contents one tap at a time, the other shows a single
 * thing just gained. Each takes a state object at init and copies what it needs into private
 * members, announcing each write with OnPropertyChanged so that the bound view reads the getters
 * again. For the box, SetContent has to deliver contents before ShowReward does anything, and
 * ShowReward then walks a running index through them. Both popups hide the shared resource bar
 * while open and remember whether it was showing, so that Destroy can put it back. Both also start
 * an endless breathing tween once the reward's scale animation completes, and end it in Destroy.
 */
#include "progression/SkinBoxDialogContext.h"

#include <cctype>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "app/widgets/InterfaceAnimations.h"
#include "backend/staticdata/DriverItemStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GainKartPartsAnimation.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "progression/ResourcePanelManager.h"
#include "progression/RewardLooks.h"

namespace Marvane::Contexts {

namespace {

using Enumerators::StoreItemContentType;
constexpr float BREATH_SCALE = 0.95f;
// Seconds for one leg of the yoyo loop: shrinking takes 1.3 s and growing back another 1.3 s, so a
// full breath lasts 2.6 s.
constexpr float BREATH_DURATION = 1.3f;

// Prefers the static data held by the manager and falls back to the loader's current data when the
// manager is null or holds none. The result can still be null, so callers test it before use.
const ::Model::StaticDatas::StaticData* Data(const DataManager* data) {
    if (data && data->StaticData()) return data->StaticData();
    return ::Model::StaticDatas::StaticDataLoader::Current();
}

// Scales `target` to 0.95 and back over 1.3 s, for ever.
Tweening::TweenHandle Breathe(Engine::Component* target) {
    auto tween = Tweening::DOScale(target->transform(), BREATH_SCALE, BREATH_DURATION);
    // A loop count of -1 repeats without end, so the tween stops only when its handle is killed;
    // the caller has to keep the handle for EndTween.
    tween->SetLoops(-1, Tweening::LoopType::Yoyo).SetEase(Tweening::Ease::InOutSine);
    return tween;
}

// Takes the handle by reference and nulls it, so a second call on the same handle does nothing. A
// null handle is accepted.
void EndTween(Tweening::TweenHandle& tween) {
    if (tween) tween->Kill(true);
    tween = nullptr;
}

// Null when there is no manager or it has no panel; callers check before touching the bar.
ResourcePanelContext* Bar(ResourcePanelManager* panels) { return panels ? panels->ResourcePanel() : nullptr; }

}  // namespace

// ---- Skin box -----------------------------------------------------------------------------------

SkinBoxDialogState::SkinBoxDialogState(const GameBackend::CatalogItem& item) : boxId(item.ItemId) {
    // The item id is tried first; custom data is read only when the id itself is not a sprite id
    // name.
    if (TryParseItemId(item.ItemId)) return;
    if (auto custom = DailyRewards::SkinBoxesSettingsObject::GetSkinBoxCustomData(item)) {
        BoxType = custom->boxType;
        return;
    }
    Engine::Debug::LogError("Can't get box type from " + boxId);
}

bool SkinBoxDialogState::TryParseItemId(const std::string& itemId) {
    // Parsed into a local, so a failed parse leaves BoxType as it was.
    Enumerators::ShopSpriteId type{};
    if (!Enumerators::TryParseEnum(itemId, false, type)) return false;
    BoxType = type;
    return true;
}

// The strings are the names the view binds to. The getters return cached members, so a member must
// be written before its OnPropertyChanged call.
void SkinBoxDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("AvailableToClaimRewards", this, &SkinBoxDialogContext::AvailableToClaimRewards);
    table.Add("ItemsLeft", this, &SkinBoxDialogContext::ItemsLeft);
    table.Add("RewardSprite", this, &SkinBoxDialogContext::RewardSprite);
    table.Add("BoxSprite", this, &SkinBoxDialogContext::BoxSprite);
    table.Add("RarityText", this, &SkinBoxDialogContext::RarityText);
    table.Add("RarityColor", this, &SkinBoxDialogContext::RarityColor);
    table.Add("RewardName", this, &SkinBoxDialogContext::RewardName);
}

void SkinBoxDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _dataManager = OptionalService<DataManager>();
    // Null when the popup was opened with another kind of state; the box picture is then left
    // unset.
    _state = std::dynamic_pointer_cast<SkinBoxDialogState>(state);
    if (_state) {
        const auto* data = Data(_dataManager);
        _boxSprite = data ? data->SkinBoxesSettingsContainer().GetBoxSpite(_state->BoxType) : nullptr;
        OnPropertyChanged(this, &SkinBoxDialogContext::BoxSprite);
    }
    if (rewardAnimScale && rewardImage) {
        // The callback holds an engine reference and not a bare this, so it can tell when the
        // dialog has gone and do nothing.
        Engine::Ref<SkinBoxDialogContext> self(this);
        _scaleToken = rewardAnimScale->OnCompleteAnim.Subscribe([self] {
            auto* dialog = self.Get();
            if (!dialog || !dialog->rewardImage) return;
            // The scale animation completes again for later rewards. The old breath has to end
            // first, or two tweens would drive the scale of the same transform.
            EndTween(dialog->_breathing);
            dialog->_breathing = Breathe(dialog->rewardImage);
        });
    }
    ResourcePanelContext* bar = Bar(_resourcePanelManager);
    // Read before Disable below; afterwards the bar would be reported as inactive and Destroy
    // would not bring it back.
    _wasActiveResourcePanel = bar && bar->gameObject()->activeSelf();
    if (bar) bar->Disable();
}

void SkinBoxDialogContext::SetItemsLeft(int value) {
    _itemsLeft = value;
    OnPropertyChanged(this, &SkinBoxDialogContext::ItemsLeft);
}

void SkinBoxDialogContext::SetContent(const std::vector<RewardItemContent>& contents,
                                      const std::optional<std::string>& purchaseResultJson) {
    if (contents.empty()) {
        Engine::Debug::LogError("Content is IsNullOrEmpty!!! PurchaseItemResult: " + purchaseResultJson.value_or(""));
        if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseLast();
        return;
    }
    _content = contents;
    // Opens the gate at the top of ShowReward; taps that arrive before the contents are ignored.
    _availableToClaimRewards = true;
    OnPropertyChanged(this, &SkinBoxDialogContext::AvailableToClaimRewards);
    SetItemsLeft(static_cast<int>(_content.size()));
}

void SkinBoxDialogContext::ShowReward() {
    if (!_availableToClaimRewards) return;
    if (boxImage) boxImage->gameObject()->SetActive(false);
    // The index counts contents already stepped through. With three contents, taps one to three
    // show indexes 0 to 2, and the fourth tap finds 3 >= 3, refreshes the user data and closes.
    if (_currRewardIndex >= static_cast<int>(_content.size())) {
        if (_dataManager) _dataManager->UpdateUserData();
        if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseLast();
        return;
    }
    const RewardItemContent& content = _content[_currRewardIndex];
    if (content.type == StoreItemContentType::KartSkin) {
        // A missing item gives an empty id, which has no underscore and so ends in the error log
        // below.
        std::string itemId = content.item ? content.item->ItemId : std::string();
        const StaticDatas::Karts::KartSkinStaticData* skin = nullptr;
        // The id is split at its first underscore: the part before it must be a kart id name, and
        // the first run of digits after it is the skin's index. For example, "SportKart1_Skin2"
        // gives kart SportKart1 and skins[2], the third skin, as the index counts from zero. The 1
        // in the kart's name is not picked up because the search starts after the underscore.
        auto cut = itemId.find('_');
        Enumerators::KartId kartId{};
        if (cut != std::string::npos && Enumerators::TryParseEnum(itemId.substr(0, cut), false, kartId)) {
            std::string rest = itemId.substr(cut + 1);
            auto digit = rest.find_first_of("0123456789");
            const auto* data = Data(_dataManager);
            const auto* kart = data ? data->KartsData().Get(kartId) : nullptr;
            if (digit != std::string::npos && kart) {
                // When the digits run to the end of the id, find_first_not_of returns npos; the
                // count passed to substr is then larger than what remains, and substr cuts it to
                // the end of the string.
                std::size_t index = std::stoul(rest.substr(digit, rest.find_first_not_of("0123456789", digit) - digit));
                // A skin number beyond the kart's skins is the data's fault; it shows as missing.
                if (index < kart->skins.size()) skin = &kart->skins[index];
            }
        }
        if (skin) {
            ShowSkin(*skin);
        } else {
            Engine::Debug::LogError("Can't get id from " + itemId);
        }
    } else {
        ShowAmount(content);
    }
    // Advances even when nothing could be shown, so a bad entry uses up one tap and does not block
    // the contents after it.
    ++_currRewardIndex;
}

void SkinBoxDialogContext::RevealPicture() {
    if (!rewardImage) return;
    // Activating an already active picture changes nothing, so from the second reveal on the
    // animation has to be restarted by hand. The check must come before SetActive, which would
    // make it true every time.
    if (rewardImage->gameObject()->activeSelf() && rewardAnimScale) rewardAnimScale->StartAgain();
    rewardImage->gameObject()->SetActive(true);
}

void SkinBoxDialogContext::ShowSkin(const StaticDatas::Karts::KartSkinStaticData& skin) {
    RevealPicture();
    _rewardName = GetTranslation(skin.localizationKey) + " Skin";
    OnPropertyChanged(this, &SkinBoxDialogContext::RewardName);
    _rarityColor = Progression::RarityColor(skin.rarity);
    OnPropertyChanged(this, &SkinBoxDialogContext::RarityColor);
    _rarityText = Progression::RarityText(_localizationManager, skin.rarity);
    OnPropertyChanged(this, &SkinBoxDialogContext::RarityText);
    _rewardSprite = skin.sprite;
    OnPropertyChanged(this, &SkinBoxDialogContext::RewardSprite);
    SetItemsLeft(_itemsLeft - 1);
}

// Handles coins and keys, whose pictures come from the box settings; without static data the name
// is still shown, with a null picture.
void SkinBoxDialogContext::ShowAmount(const RewardItemContent& content) {
    RevealPicture();
    SetItemsLeft(_itemsLeft - 1);
    const auto* data = Data(_dataManager);
    const DailyRewards::SkinBoxesSettingsObject* settings = data ? &data->SkinBoxesSettingsContainer() : nullptr;
    std::string key;
    Engine::UI::SpriteRef sprite;
    if (content.type == StoreItemContentType::Coins) {
        key = "match_rewards_item_coins";
        sprite = settings ? settings->coinsSprite : nullptr;
    } else if (content.type == StoreItemContentType::Keys) {
        key = "match_rewards_item_keys";
        sprite = settings ? settings->keysSprite : nullptr;
    } else {
        Engine::Debug::LogError("Can't show for " + std::to_string(content.quantity) + " type: " +
                                std::string(Enumerators::EnumName(content.type)));
        return;
    }
    // The quantity goes before the translated word, so 50 coins reads as "50 " followed by the
    // translation of the coins key.
    _rewardName = std::to_string(content.quantity) + " " + GetTranslation(key);
    OnPropertyChanged(this, &SkinBoxDialogContext::RewardName);
    _rewardSprite = sprite;
    OnPropertyChanged(this, &SkinBoxDialogContext::RewardSprite);
}

void SkinBoxDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    EndTween(_breathing);
    // A token of 0 means no subscription was made, which is the case when either the animation or
    // the picture was not set at init.
    if (rewardAnimScale && _scaleToken) rewardAnimScale->OnCompleteAnim.Unsubscribe(_scaleToken);
    _scaleToken = 0;
    // The bar was hidden while the popup was open; it comes back with the screen below.
    if (ResourcePanelContext* bar = Bar(_resourcePanelManager); bar && _wasActiveResourcePanel) bar->Enable();
}

// ---- Purchase success ---------------------------------------------------------------------------

SuccessBoughtState::SuccessBoughtState(const DataManager* data, const StaticDatas::Karts::KartStaticData& kart) {
    const auto* localization = OptionalService<LocalizationManager>();
    (void)data;
    KartId = kart.id;
    RewardName = Progression::Translate(localization, kart.localizationKey);
    RewardSprite = Progression::KartPicture(kart);
    RarityColor = Progression::RarityColor(kart.rarity);
    RarityText = Progression::RarityText(localization, kart.rarity);
    IsActiveRarityImage = true;
}

// KartId is set before the checks, so after a failed lookup it is the one field filled in; the
// name stays empty, the colour white and the rarity badge off.
SuccessBoughtState::SuccessBoughtState(Enumerators::KartId kartId, const DataManager* data, int skinIndex) {
    const auto* localization = OptionalService<LocalizationManager>();
    KartId = kartId;
    const auto* staticData = Data(data);
    const auto* kart = staticData ? staticData->KartsData().Get(kartId) : nullptr;
    // Valid indexes run from 0 to size - 1: with three skins, 2 passes and 3 is logged. The
    // negative test guards the subscript below.
    if (!kart || skinIndex < 0 || skinIndex >= static_cast<int>(kart->skins.size())) {
        Engine::Debug::LogError("No skin " + std::to_string(skinIndex) + " of " + std::string(Enumerators::EnumName(kartId)));
        return;
    }
    const auto& skin = kart->skins[skinIndex];
    RewardName = Progression::Translate(localization, skin.localizationKey);
    RewardSprite = skin.sprite;
    RarityColor = Progression::RarityColor(skin.rarity);
    RarityText = Progression::RarityText(localization, skin.rarity);
    IsActiveRarityImage = true;
}

// Leaves KartId at its default and RewardsCount at 0. The popup reads KartId only for the parts
// animation, which a zero count switches off.
SuccessBoughtState::SuccessBoughtState(const StaticDatas::Drivers::DriverItemStaticData& item, const DataManager* data) {
    const auto* localization = OptionalService<LocalizationManager>();
    (void)data;
    RewardName = Progression::Translate(localization, item.name);
    RewardSprite = item.icon;
    RarityColor = Progression::RarityColor(item.rarity);
    RarityText = Progression::RarityText(localization, item.rarity);
    IsActiveRarityImage = true;
}

SuccessBoughtState::SuccessBoughtState(const DataManager* data, Enumerators::Perk perk, const std::string& label) {
    // The label is shown as given, without a translation lookup.
    RewardName = label;
    const auto* staticData = Data(data);
    const auto* perkData = staticData ? staticData->PerksData().GetPerkData(perk) : nullptr;
    RewardSprite = perkData ? perkData->sprite : nullptr;
    // With the badge off, Enable copies neither the rarity colour nor the rarity text.
    IsActiveRarityImage = false;
}

void SuccessBoughtDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("RewardLabel", this, &SuccessBoughtDialogContext::RewardLabel);
    table.Add("RewardsCountLabel", this, &SuccessBoughtDialogContext::RewardsCountLabel);
    table.Add("RewardSprite", this, &SuccessBoughtDialogContext::RewardSprite);
    table.Add("AdditionalSprite", this, &SuccessBoughtDialogContext::AdditionalSprite);
    table.Add("RarityColor", this, &SuccessBoughtDialogContext::RarityColor);
    table.Add("RarityLabel", this, &SuccessBoughtDialogContext::RarityLabel);
    table.Add("IsActiveRarityImage", this, &SuccessBoughtDialogContext::IsActiveRarityImage);
    table.Add("FullParts", this, &SuccessBoughtDialogContext::FullParts);
    table.Add("FillerBackColor", this, &SuccessBoughtDialogContext::FillerBackColor);
}

void SuccessBoughtDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    SetIgnoreSafeArea(true);
    _state = std::dynamic_pointer_cast<SuccessBoughtState>(state);
    // Must follow the two assignments above: Enable returns early without a state, and it needs
    // the panel manager to hide the bar.
    Enable();
    if (auto* sound = OptionalService<SoundManager>()) sound->PlaySound(SoundType::LootboxOpened);
    Engine::Ref<SuccessBoughtDialogContext> self(this);
    // The handle itself is the lock: CloseLocked is true while it is set and active. It is started
    // here and not in Enable, so enabling the popup again does not lock the button a second time.
    _closeLock = Utilities::DoActionDelayed(
        [self] {
            if (auto* dialog = self.Get()) dialog->_closeLock = nullptr;
        },
        CLOSE_LOCK_SECONDS);
}

void SuccessBoughtDialogContext::Enable() {
    BaseDialogContext::Enable();
    if (!_state) return;
    if (ResourcePanelContext* bar = Bar(_resourcePanelManager)) {
        // Keeps the flag once it is true, because Enable can run more than once. The first run
        // sees the bar active and hides it; a second run sees it inactive, and a plain assignment
        // would then forget that Destroy has to restore it.
        _wasActiveResourcePanel = _wasActiveResourcePanel || bar->gameObject()->activeSelf();
        bar->Disable();
    }
    _rewardLabel = _state->RewardName;
    OnPropertyChanged(this, &SuccessBoughtDialogContext::RewardLabel);
    _rewardSprite = _state->RewardSprite;
    OnPropertyChanged(this, &SuccessBoughtDialogContext::RewardSprite);
    _isActiveRarityImage = _state->IsActiveRarityImage;
    OnPropertyChanged(this, &SuccessBoughtDialogContext::IsActiveRarityImage);
    _additionalSprite = _state->AdditionalSprite;
    OnPropertyChanged(this, &SuccessBoughtDialogContext::AdditionalSprite);
    // An empty label stands for "no count": 15 becomes "15", while 0 or less becomes an empty
    // string and hides the parts animation further down.
    _rewardsCountLabel = _state->RewardsCount > 0 ? std::to_string(_state->RewardsCount) : std::string();
    OnPropertyChanged(this, &SuccessBoughtDialogContext::RewardsCountLabel);
    if (_isActiveRarityImage) {
        _rarityColor = _state->RarityColor;
        OnPropertyChanged(this, &SuccessBoughtDialogContext::RarityColor);
        _rarityLabel = _state->RarityText;
        OnPropertyChanged(this, &SuccessBoughtDialogContext::RarityLabel);
    }
    // The token check keeps a repeated Enable from subscribing twice, which would leave the first
    // token lost and impossible to unsubscribe.
    if (rewardAnimScale && !_scaleToken) {
        Engine::Ref<SuccessBoughtDialogContext> self(this);
        _scaleToken = rewardAnimScale->OnCompleteAnim.Subscribe([self] {
            auto* dialog = self.Get();
            if (!dialog || !dialog->rewardAnimScale) return;
            EndTween(dialog->_breathing);
            // Breathes the transform that carries the scale animation, and starts only after that
            // animation completes, so the two do not compete for the scale.
            dialog->_breathing = Breathe(dialog->rewardAnimScale);
        });
    }
    if (!_successBoughtAnimation) return;
    if (_rewardsCountLabel.empty()) {
        _successBoughtAnimation->gameObject()->SetActive(false);
        return;
    }
    // The object is activated before the animation is prepared and started on it. The label's text
    // is parsed back to a number, so the animation works from the same count the popup displays.
    _successBoughtAnimation->gameObject()->SetActive(true);
    _successBoughtAnimation->PrepareAndAnimate(_state->KartId, Progression::ParseCount(_rewardsCountLabel), _rarityColor,
                                               true);
}

void SuccessBoughtDialogContext::OnReceiveBtnClick() {
    if (CloseLocked()) return;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->CloseLast();
}

void SuccessBoughtDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    EndTween(_breathing);
    // Ends the delayed unlock if the popup is destroyed while it is still pending.
    Utilities::KillSequence(_closeLock);
    _closeLock = nullptr;
    if (rewardAnimScale && _scaleToken) rewardAnimScale->OnCompleteAnim.Unsubscribe(_scaleToken);
    _scaleToken = 0;
    // The bar returns only if it was showing when this popup hid it, so a screen that had no bar
    // does not gain one.
    if (ResourcePanelContext* bar = Bar(_resourcePanelManager); bar && _wasActiveResourcePanel) bar->Enable();
}

}  // namespace Marvane::Contexts
