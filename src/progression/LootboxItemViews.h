#pragma once

#include <memory>
#include <string>

#include "backend/RewardItemContent.h"

namespace Marvane {

class LootboxItem;

// How one granted content shows on a loot-box card. The base view: the title by content type,
// the icon row of the loot-box data, the badge, the amount, and the background mirrored on even
// cells (the 1st, 3rd, 5th ...).
class LootboxItemViewBehaviorBase {
public:
    LootboxItemViewBehaviorBase(RewardItemContent content_, bool even_, std::string badgeText_)
        : content(std::move(content_)), even(even_), badgeText(std::move(badgeText_)) {}
    virtual ~LootboxItemViewBehaviorBase() = default;

    RewardItemContent content;
    bool even = false;
    std::string badgeText;

    virtual void UpdateView(LootboxItem& card);

protected:
    // Shows the badge with badgeText when the card has one and the text is not empty.
    void SetBadgeText(LootboxItem& card) const;
    // Background scale (1, -1, 1) on even cells, else (1, 1, 1).
    void Mirror(LootboxItem& card) const;
};

// The base view alone.
class SimpleLootboxItemViewBehaviorBase : public LootboxItemViewBehaviorBase {
public:
    using LootboxItemViewBehaviorBase::LootboxItemViewBehaviorBase;
};

// Coins; with showCurrencyLimit the day's soft-currency cap of the match rewards: the amount
// shown is what still fits under the cap, with the cap's progress bar.
class CoinsLootboxItemViewBehaviorBase : public LootboxItemViewBehaviorBase {
public:
    // The match rewards' daily soft-currency cap.
    static constexpr int SoftCurrencyMaxRewardPerDay = 200;

    CoinsLootboxItemViewBehaviorBase(RewardItemContent content_, bool even_, std::string badgeText_,
                                     bool showCurrencyLimit_)
        : LootboxItemViewBehaviorBase(std::move(content_), even_, std::move(badgeText_)),
          showCurrencyLimit(showCurrencyLimit_) {}

    bool showCurrencyLimit = false;

    void UpdateView(LootboxItem& card) override;
};

// Parts of a kart: its name and picture, its rarity's colours and parts icon, and the parts bar
// growing by the quantity. Replaces the base view.
class KartPartsLootboxItemViewBehaviorBase : public LootboxItemViewBehaviorBase {
public:
    using LootboxItemViewBehaviorBase::LootboxItemViewBehaviorBase;
    void UpdateView(LootboxItem& card) override;
};

// Season-event points: the base view, with the pictures of the first season event among the
// current match's events when its settings have both.
class SeasonEventsLootboxItemViewBehaviorBase : public LootboxItemViewBehaviorBase {
public:
    using LootboxItemViewBehaviorBase::LootboxItemViewBehaviorBase;
    void UpdateView(LootboxItem& card) override;
};

class LootboxItemViewBehaviorFactory {
public:
    // Coins, KartParts and the two season-event points have views of their own; any other type
    // the plain one.
    static std::unique_ptr<LootboxItemViewBehaviorBase> Create(const RewardItemContent& content, bool even,
                                                               const std::string& badgeText, bool showCurrencyLimit);
};

}  // namespace Marvane
