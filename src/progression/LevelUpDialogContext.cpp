/*
 * Shows what a player gains on reaching a level, first as pages stepped through by one button and
 * then as a summary grid of cells. InitImpl builds the pages and the grid from the same state,
 * then Enable shows the first page and asks the backend for fresh user data. Clicks are ignored
 * until that request ends, after which each one shows the next page, and a click past the last
 * page swaps the opening panel for the summary. Two buttons leave the screen, one for the lobby
 * and one for the levels road. Destroy brings back the resource panel that Enable hid and drops
 * the event subscriptions.
 */
#include "progression/LevelUpDialogContext.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/widgets/InterfaceAnimations.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataJson.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GainKartPartsAnimation.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/LevelProgressDialogContext.h"
#include "progression/ResourcePanelManager.h"
#include "progression/RewardLooks.h"
#include "telemetry/AnalyticsManager.h"

namespace Marvane::Contexts::LevelUp {

namespace {

using LevelProgress::KartPartsLevelupReward;
using LevelProgress::LevelUpReward;
using LevelProgress::LevelUpRewardType;

// `format` with its "{0}" replaced by `value`.
std::string Fill(std::string format, const std::string& value) {
    // Only the first "{0}" is replaced, 3 being its length: "Level {0}" with "7" becomes "Level
    // 7". A text without the mark comes back unchanged, so the value is then not shown at all.
    auto at = format.find("{0}");
    if (at != std::string::npos) format.replace(at, 3, value);
    return format;
}

// Gives null when no static data is loaded, so both callers test the result before reading the
// kart.
const StaticDatas::Karts::KartStaticData* KartRecord(Enumerators::KartId id) {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data ? data->KartsData().Get(id) : nullptr;
}

}  // namespace

// ---- Summary cell -------------------------------------------------------------------------------

void LevelUpGridItem::DeclareProperties(Binding::PropertyTable& table) {
    // The base declares its own properties first. Each name is tied to a getter, and the setters
    // below pass that same getter to OnPropertyChanged after storing the value, so a new bound
    // field needs both the entry here and the call there.
    MonoContext::DeclareProperties(table);
    table.Add("RewardLabel", this, &LevelUpGridItem::RewardLabel);
    table.Add("RewardSprite", this, &LevelUpGridItem::RewardSprite);
    table.Add("AdditionalRewardSprite", this, &LevelUpGridItem::AdditionalRewardSprite);
    table.Add("RewardsCountLabel", this, &LevelUpGridItem::RewardsCountLabel);
    table.Add("RarityColor", this, &LevelUpGridItem::RarityColor);
    table.Add("RewardCurrencySprite", this, &LevelUpGridItem::RewardCurrencySprite);
    table.Add("Rotation", this, &LevelUpGridItem::Rotation);
    table.Add("RarityLabel", this, &LevelUpGridItem::RarityLabel);
}

void LevelUpGridItem::Init(int index, const std::string& rewardLabel, Engine::UI::SpriteRef rewardSprite,
                           const std::string& rewardsCount, Engine::UI::SpriteRef currencySprite,
                           Engine::UI::SpriteRef additionalSprite) {
    _rewardLabel = rewardLabel;
    OnPropertyChanged(this, &LevelUpGridItem::RewardLabel);
    _rewardSprite = std::move(rewardSprite);
    OnPropertyChanged(this, &LevelUpGridItem::RewardSprite);
    _rewardsCountLabel = rewardsCount;
    OnPropertyChanged(this, &LevelUpGridItem::RewardsCountLabel);
    _rewardCurrencySprite = std::move(currencySprite);
    OnPropertyChanged(this, &LevelUpGridItem::RewardCurrencySprite);
    _additionalRewardSprite = std::move(additionalSprite);
    OnPropertyChanged(this, &LevelUpGridItem::AdditionalRewardSprite);
    // Odd cells are turned by 180 degrees about z and even ones left upright, so neighbours
    // alternate: index 0 gives 0, 1 gives 180, 2 gives 0 again.
    _rotation = index % 2 == 1 ? Engine::Vector3(0, 0, 180) : Engine::Vector3(0, 0, 0);
    OnPropertyChanged(this, &LevelUpGridItem::Rotation);
    // Hidden for every kind of cell. ActivateKartPartsAnimation shows it again, so that call has
    // to come after Init.
    if (_kartPartsAnimation) _kartPartsAnimation->gameObject()->SetActive(false);
}

void LevelUpGridItem::Init(int index, const std::string& rewardLabel, Engine::UI::SpriteRef rewardSprite,
                           const std::string& rewardsCount, Engine::UI::SpriteRef currencySprite,
                           Engine::UI::SpriteRef additionalSprite, Engine::Color rarityColor) {
    // Seven arguments pick the overload without a colour, which fills everything else. Cells made
    // through that one directly, such as the coins cell, keep the rarity colour they already had.
    Init(index, rewardLabel, std::move(rewardSprite), rewardsCount, std::move(currencySprite),
         std::move(additionalSprite));
    _rarityColor = rarityColor;
    OnPropertyChanged(this, &LevelUpGridItem::RarityColor);
}

void LevelUpGridItem::SetRarityLabel(const std::string& value) {
    _rarityLabel = value;
    OnPropertyChanged(this, &LevelUpGridItem::RarityLabel);
}

void LevelUpGridItem::ActivateKartPartsAnimation(Enumerators::KartId id) {
    if (!_kartPartsAnimation) return;
    _kartPartsAnimation->gameObject()->SetActive(true);
    // The count is parsed back from the label and the colour read from the field, both stored by
    // Init. Called before Init, this would animate with stale values.
    _kartPartsAnimation->PrepareAndAnimate(id, Progression::ParseCount(_rewardsCountLabel), _rarityColor, true);
}

// ---- Summary grid -------------------------------------------------------------------------------

LevelUpGridItem* LevelUpContainer::MakeCell() {
    // The new object is parented to this container's transform. If it lacks a LevelUpGridItem it
    // is destroyed again, so a bad template leaves no stray child, and callers get null and skip
    // that cell.
    Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(cellTemplate, transform());
    auto* cell = go ? go->GetComponent<LevelUpGridItem>() : nullptr;
    if (!cell) {
        Engine::Debug::LogError("The level-up cell template '" + cellTemplate + "' has no cell");
        if (go) Engine::Object::Destroy(go);
        return nullptr;
    }
    _cells.push_back(cell);
    return cell;
}

void LevelUpContainer::Init(const LevelProgressData& currLevel, const KartRecords& unlockedByLevelKarts,
                            const LocalizationManager* localization, const DataManager* data) {
    const auto* staticData = data && data->StaticData() ? data->StaticData() : ::Model::StaticDatas::StaticDataLoader::Current();
    int index = 0;
    // The index moves on only when a cell was really made, here and in both loops, so a failed
    // cell leaves no gap in the alternating rotation. The coins cell is made even when RewardSC is
    // 0 and then reads "0".
    if (LevelUpGridItem* coins = MakeCell()) {
        coins->Init(index++, Progression::Translate(localization, "shop_coin_text_coins"),
                    staticData ? ::Model::StaticDatas::StaticSprites::Named(staticData->LevelProgressContainer().coinsSprite) : nullptr,
                    std::to_string(currLevel.RewardSC), coinsCurrencySprite, nullptr);
    }
    for (const auto* kart : unlockedByLevelKarts) {
        // Tested before MakeCell, so a null record does not leave an unfilled cell in the grid.
        if (!kart) continue;
        LevelUpGridItem* cell = MakeCell();
        if (!cell) continue;
        // The count slot carries a translated "unlocked" text here instead of a number. That is
        // harmless because only part cells have their count parsed.
        cell->Init(index++, Progression::Translate(localization, kart->localizationKey), Progression::KartPicture(*kart),
                   Progression::Translate(localization, "levelup_label_kart_unlocked"), nullptr, nullptr,
                   Progression::RarityColor(kart->rarity));
        cell->SetRarityLabel(Progression::RarityText(localization, kart->rarity));
    }
    for (const auto& [kartId, count] : currLevel.KartParts) {
        const auto* kart = KartRecord(kartId);
        if (!kart) {
            Engine::Debug::LogError("A level's kart parts name a kart of no static record");
            continue;
        }
        LevelUpGridItem* cell = MakeCell();
        if (!cell) continue;
        cell->Init(index++, Progression::Translate(localization, kart->localizationKey), Progression::KartPicture(*kart),
                   std::to_string(count), partsCurrencySprite, Progression::ShopPartsPicture(kart->rarity),
                   Progression::RarityColor(kart->rarity));
        cell->SetRarityLabel(Progression::RarityText(localization, kart->rarity));
        // Last on purpose: it relies on the count and colour from Init, which also hides the
        // animation.
        cell->ActivateKartPartsAnimation(kartId);
    }
}

// ---- Screen -------------------------------------------------------------------------------------

void LevelUpDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("NewLevelLabel", this, &LevelUpDialogContext::NewLevelLabel);
    table.Add("RewardLabel", this, &LevelUpDialogContext::RewardLabel);
    table.Add("RewardSprite", this, &LevelUpDialogContext::RewardSprite);
    table.Add("AdditionalRewardSprite", this, &LevelUpDialogContext::AdditionalRewardSprite);
    table.Add("RewardsCountLabel", this, &LevelUpDialogContext::RewardsCountLabel);
    table.Add("RarityColor", this, &LevelUpDialogContext::RarityColor);
    table.Add("RewardCurrencySprite", this, &LevelUpDialogContext::RewardCurrencySprite);
}

void LevelUpDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    // Any of these services may be absent, so each pointer is tested before use and the screen
    // still works without them.
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
    _dataManager = OptionalService<DataManager>();
    _analyticsManager = OptionalService<AnalyticsManager>();
    if (_kartPartsAnimation) _kartPartsAnimation->gameObject()->SetActive(false);
    if (rewardAnimScale && rewardAnimShake) {
        Marvane::UI::Animation::CustomAnimation* shake = rewardAnimShake;
        Engine::Ref<Marvane::UI::Animation::CustomAnimation> shakeRef(shake);
        // The shake follows whenever the scale animation completes. The handler holds an
        // Engine::Ref and checks it on each run instead of keeping the raw pointer, and the token
        // is kept so that Destroy can unsubscribe.
        _chainToken = rewardAnimScale->OnCompleteAnim.Subscribe([shakeRef] {
            if (auto* s = shakeRef.Get()) s->Animate();
        });
    }
    // The cast gives null for a missing state or one of another type. There are then no pages, no
    // grid and no level-up event.
    _state = std::dynamic_pointer_cast<LevelUpDialogState>(state);
    if (_state && _analyticsManager) {
        AnalyticsManager* analytics = _analyticsManager;
        // Subscribed before the Raise at the end of this method, otherwise the claim would not be
        // reported. The handler captures the manager alone, not this screen.
        _analyticsToken = OnLevelUp.Subscribe(
            [analytics](const LevelProgressData& level, const KartRecords& karts) { analytics->LevelUpRewardClaimed(level, karts); });
    }
    if (_state) {
        // Pages must exist before Enable runs, because Enable shows the first one straight away.
        GenerateRewards();
        if (levelUpContainer) levelUpContainer->Init(_state->currLevel, _state->unlockedByLevelKarts, _localizationManager, _dataManager);
    }
    Enable();
    RemoveXPFlyingAnimation();
    if (_state) OnLevelUp.Raise(_state->currLevel, _state->unlockedByLevelKarts);
}

void LevelUpDialogContext::GenerateRewards() {
    const LevelProgressData& level = _state->currLevel;
    // Coins come first, then unlocked karts, then kart parts, the same order as the grid. For
    // level 7 with 250 coins the label gets 7 and the count reads "x 250!".
    _rewards.push_back(std::make_unique<LevelUpReward>(
        LevelUpRewardType::SoftCurrency, coinsSprite,
        Fill(GetTranslation(NEW_LEVEL_KEY), "<color=#FEC300>" + std::to_string(level.LevelIndex)),
        "x " + std::to_string(level.RewardSC) + "!"));
    for (const auto* kart : _state->unlockedByLevelKarts) {
        if (!kart) continue;
        _rewards.push_back(std::make_unique<LevelUpReward>(
            LevelUpRewardType::Kart, Progression::KartPicture(*kart),
            "Car <color=#FEC300>" + GetTranslation(kart->localizationKey) + "</color> " +
                GetTranslation("levelup_label_available_to_build"),
            "", Progression::RarityColor(kart->rarity), nullptr, nullptr));
    }
    // Part pages stay last: ShowReward turns the parts animation on but not off, so a page of
    // another kind placed after them would still show it. The count is kept as bare digits because
    // ShowReward parses it back into a number.
    for (const auto& [kartId, count] : level.KartParts) {
        const auto* kart = KartRecord(kartId);
        if (!kart) continue;
        _rewards.push_back(std::make_unique<KartPartsLevelupReward>(
            kartId, LevelUpRewardType::KartParts, Progression::KartPicture(*kart),
            "<color=#FEC300>" + GetTranslation(kart->localizationKey) + "</color> " +
                GetTranslation("levelup_label_kart_parts"),
            std::to_string(count), Progression::RarityColor(kart->rarity), rewardCurrencySprite,
            Progression::ShopPartsPicture(kart->rarity)));
    }
}

void LevelUpDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
    if (!_state) return;
    if (ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr)
        panel->Disable();
    ShowReward();
    // Cleared before the request goes out. Done afterwards, it could overwrite the unlock of a
    // callback that ran at once and leave the button dead.
    _canSkip = false;
    // With no data manager no callback would ever unlock the button, so it is unlocked here.
    if (!_dataManager) {
        _canSkip = true;
        return;
    }
    // Paging waits for the refresh, so the pages read what the backend granted; a failed
    // refresh unlocks it all the same.
    std::weak_ptr<int> alive = _alive;
    // The reply may arrive after this screen is gone. Both callbacks therefore check the weak
    // token before touching any member through the captured pointer.
    _dataManager->UpdateUserData(
        [this, alive](const DataManager::Payload&) {
            if (!alive.expired()) _canSkip = true;
        },
        [this, alive](const BackendError&) {
            if (!alive.expired()) _canSkip = true;
        });
}

void LevelUpDialogContext::ShowReward() {
    // The index names the next page to show, not the visible one, and equals the number of pages
    // once the last is up.
    if (_showingRewardIndex >= static_cast<int>(_rewards.size())) return;
    // The first page skips this restart. For later ones the shake is stopped before the scale
    // starts over, and the completion handler set in InitImpl sets it going again.
    if (_showingRewardIndex > 0) {
        if (rewardAnimShake) rewardAnimShake->Stop();
        if (rewardAnimScale) rewardAnimScale->StartAgain();
    }
    const LevelUpReward& page = *_rewards[_showingRewardIndex];
    _newLevelLabel = page.label;
    OnPropertyChanged(this, &LevelUpDialogContext::NewLevelLabel);
    _rewardSprite = page.rewardSprite;
    OnPropertyChanged(this, &LevelUpDialogContext::RewardSprite);
    _additionalRewardSprite = page.additionalSprite;
    OnPropertyChanged(this, &LevelUpDialogContext::AdditionalRewardSprite);
    _rewardLabel = page.rewardsCountLabel;
    OnPropertyChanged(this, &LevelUpDialogContext::RewardLabel);
    _rewardsCountLabel = page.rewardsCountLabel;
    OnPropertyChanged(this, &LevelUpDialogContext::RewardsCountLabel);
    // A page without a colour falls back to white, so the rarity colour of the page before does
    // not linger.
    _rarityColor = page.color.value_or(Engine::Color::White());
    OnPropertyChanged(this, &LevelUpDialogContext::RarityColor);
    _rewardCurrencySprite = page.rewardCurrencySprite;
    OnPropertyChanged(this, &LevelUpDialogContext::RewardCurrencySprite);
    // The cast succeeds only for kart-parts pages, the ones that carry a kart id for the
    // animation.
    if (const auto* parts = dynamic_cast<const KartPartsLevelupReward*>(&page); parts && _kartPartsAnimation) {
        _kartPartsAnimation->gameObject()->SetActive(true);
        _kartPartsAnimation->PrepareAndAnimate(parts->KartId, Progression::ParseCount(page.rewardsCountLabel),
                                               _rarityColor, true);
    }
    ++_showingRewardIndex;
}

// With three pages, Enable shows the first and the index becomes 1. Two clicks show the others and
// bring it to 3, and the third click finds no page left and opens the summary.
void LevelUpDialogContext::OnReciveBtnClick() {
    if (!_canSkip) return;
    if (_showingRewardIndex >= static_cast<int>(_rewards.size())) {
        if (openingPanel) openingPanel->SetActive(false);
        if (summaryPanel) summaryPanel->SetActive(true);
        return;
    }
    ShowReward();
}

void LevelUpDialogContext::RemoveXPFlyingAnimation() {
    if (_dataManager && _dataManager->CurrentUser()) _dataManager->CurrentUser()->ProgressContainer().RemoveLastAddCommand();
}

void LevelUpDialogContext::OnContinueBtnClick() {
    // Amount and panel manager are copied to locals because the action runs a frame later, when
    // this screen has already been closed. The lambda must not capture the screen itself.
    int amount = _state ? _state->currLevel.RewardSC : 0;
    ResourcePanelManager* panels = _resourcePanelManager;
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs) {
        dialogs->CloseAll();
        dialogs->Open(Dialogs::DialogTypeId::LobbyDialog);
    }
    Utilities::DoActionNextFrame([panels, amount] {
        // The panel is looked up when the action runs, not at the click, so it is the one present
        // after the lobby was opened.
        ResourcePanelContext* panel = panels ? panels->ResourcePanel() : nullptr;
        if (panel)
            panel->ActivateFlyingAnimation(Engine::Vector2(0, 0), amount, Enumerators::GameResourceId::SoftCurrency,
                                           ResourcePanelContext::SenderType::LevelUp);
    });
}

void LevelUpDialogContext::OnSeeProgressBtnClick() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    dialogs->CloseAll();
    // The lobby is opened before the road. Passing a state with true turns on the road's continue
    // buttons.
    dialogs->Open(Dialogs::DialogTypeId::LobbyDialog);
    dialogs->Open(Dialogs::DialogTypeId::LevelProgressDialog,
                  std::make_shared<LevelProgress::LevelProgressDialogState>(true));
}

void LevelUpDialogContext::Destroy() {
    BaseDialogContext::Destroy();
    if (ResourcePanelContext* panel = _resourcePanelManager ? _resourcePanelManager->ResourcePanel() : nullptr)
        panel->Enable();
    // Sent without callbacks, so no reply refers back to this screen.
    if (_dataManager) _dataManager->UpdateUserData();
    // Token 0 means no subscription. Both tokens are reset after use, so a second Destroy does not
    // unsubscribe twice.
    if (rewardAnimScale && _chainToken) rewardAnimScale->OnCompleteAnim.Unsubscribe(_chainToken);
    _chainToken = 0;
    if (_analyticsToken) OnLevelUp.Unsubscribe(_analyticsToken);
    _analyticsToken = 0;
}

}  // namespace Marvane::Contexts::LevelUp
