#include "progression/LootboxItemViews.h"

#include <algorithm>
#include <cctype>

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "garage/GainKartPartsAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "progression/CalendarEventsManager.h"
#include "progression/LootboxItem.h"
#include "progression/RewardLooks.h"

namespace Marvane {

namespace {

using Enumerators::StoreItemContentType;

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

const LocalizationManager* Localization() { return OptionalService<LocalizationManager>(); }

void Show(Engine::Component* part, bool shown) {
    if (part) part->gameObject()->SetActive(shown);
}

}  // namespace

void LootboxItemViewBehaviorBase::UpdateView(LootboxItem& card) {
    if (card.title)
        card.title->text = Progression::Translate(Localization(), "match_rewards_item_" + Lower(Enumerators::EnumName(content.type)));
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* row = data ? data->LootboxOpeningData().GetIcon(content.type) : nullptr;
    if (card.kartsBarPanel) card.kartsBarPanel->SetActive(false);
    if (card.border) card.border->color = Engine::Color::White();
    // Without a row the template's pictures stay.
    if (row) {
        if (card.icon) card.icon->sprite = row->icon;
        if (card.rewardIcon) card.rewardIcon->sprite = row->rewardIcon;
    }
    SetBadgeText(card);
    if (card.value) card.value->text = std::to_string(content.quantity);
    Mirror(card);
}

void LootboxItemViewBehaviorBase::SetBadgeText(LootboxItem& card) const {
    if (!card.badgeText || badgeText.empty()) return;
    card.badgeText->text = badgeText;
    if (Engine::Transform* badge = card.badgeText->transform()->parent()) badge->gameObject()->SetActive(true);
}

void LootboxItemViewBehaviorBase::Mirror(LootboxItem& card) const {
    if (card.background) card.background->SetLocalScale(even ? Engine::Vector3(1, -1, 1) : Engine::Vector3(1, 1, 1));
}

void CoinsLootboxItemViewBehaviorBase::UpdateView(LootboxItem& card) {
    LootboxItemViewBehaviorBase::UpdateView(card);
    if (!showCurrencyLimit) return;
    int today = 0;
    if (auto* data = OptionalService<DataManager>(); data && data->CurrentUser())
        today = data->CurrentUser()->DailyRewards().UserDailyRewardsData.CoinsCollectedToday;
    int cap = SoftCurrencyMaxRewardPerDay;
    int amount = std::max(0, std::min(content.quantity, cap - today));
    if (card.coinsProgressText) {
        card.coinsProgressText->text = std::to_string(today + amount) + "/" + std::to_string(cap);
        if (Engine::Transform* block = card.coinsProgressText->transform()->parent()) block->gameObject()->SetActive(true);
    }
    if (card.coinsProgressFill) card.coinsProgressFill->SetFillAmount(static_cast<float>(today + amount) / cap);
    if (card.value) card.value->text = std::to_string(amount);
}

void KartPartsLootboxItemViewBehaviorBase::UpdateView(LootboxItem& card) {
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    const StaticDatas::Karts::KartStaticData* kart =
        data && content.kartId ? data->KartsData().Get(*content.kartId) : nullptr;
    if (!kart) {
        Engine::Debug::LogError("A kart-parts content names no kart of the static data");
        LootboxItemViewBehaviorBase::UpdateView(card);
        return;
    }
    if (card.kartsBarPanel) card.kartsBarPanel->SetActive(true);
    Show(card.rewardIcon, false);
    Show(card.value, false);
    if (card.title) {
        std::string name = Progression::Translate(Localization(), kart->localizationKey);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        card.title->text = name;
    }
    if (card.icon) card.icon->sprite = Progression::KartPicture(*kart);
    Engine::Color color = Progression::RarityColor(kart->rarity);
    if (card.border) card.border->color = color;
    if (card.typeKartPartsIcon) {
        card.typeKartPartsIcon->sprite = data->LootboxOpeningData().lootboxitemPartsSettings.GetRarityPartsIcon(kart->rarity);
        Show(card.typeKartPartsIcon, true);
    }
    if (card.kartPartsAnimation) card.kartPartsAnimation->PrepareAndAnimate(kart->id, content.quantity, color, true);
    if (card.partsGainedText) card.partsGainedText->text = std::to_string(content.quantity);
    if (card.rarityBar) {
        card.rarityBar->color = color;
        Show(card.rarityBar, true);
    }
    if (card.rarityTitle) card.rarityTitle->text = Progression::RarityText(Localization(), kart->rarity);
    SetBadgeText(card);
    if (card.value) card.value->text = std::to_string(content.quantity);
    Mirror(card);
}

void SeasonEventsLootboxItemViewBehaviorBase::UpdateView(LootboxItem& card) {
    LootboxItemViewBehaviorBase::UpdateView(card);
    auto* calendar = OptionalService<CalendarEventsManager>();
    if (!calendar) return;
    for (const auto& event : calendar->CurrentMatchEvents()) {
        if (!std::dynamic_pointer_cast<DTO::SeasonEvent>(event)) continue;
        // The calendar event settings hold no pictures per event type yet, so the base pictures
        // stay, as they do when the match has no season event.
        return;
    }
}

std::unique_ptr<LootboxItemViewBehaviorBase> LootboxItemViewBehaviorFactory::Create(const RewardItemContent& content,
                                                                                    bool even,
                                                                                    const std::string& badgeText,
                                                                                    bool showCurrencyLimit) {
    switch (content.type) {
        case StoreItemContentType::Coins:
            return std::make_unique<CoinsLootboxItemViewBehaviorBase>(content, even, badgeText, showCurrencyLimit);
        case StoreItemContentType::KartParts:
            return std::make_unique<KartPartsLootboxItemViewBehaviorBase>(content, even, badgeText);
        case StoreItemContentType::ChristmasEventPoints:
        case StoreItemContentType::EasterEventPoints:
            return std::make_unique<SeasonEventsLootboxItemViewBehaviorBase>(content, even, badgeText);
        default:
            return std::make_unique<SimpleLootboxItemViewBehaviorBase>(content, even, badgeText);
    }
}

}  // namespace Marvane
