#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/IDialogState.h"
#include "backend/RewardItemContent.h"
#include "backend/staticdata/DailyRewardItemSettingObject.h"
#include "platform/ui/Sprite.h"

namespace Marvane {

// The screen chain that follows a match reward.
enum class LootBoxOpeningChainType : int { None = 0, WinMatch = 1, DefeatMatch = 2 };

// The state the loot-box screen opens with. Contents may come later (Lootbox::SetContent).
class LootboxOpeningState : public IDialogState {
public:
    using Contents = std::vector<RewardItemContent>;

    // The shop's loot-box tile: no contents yet, the shop item's picture, a closing action.
    LootboxOpeningState(std::string lootboxId, std::optional<Contents> content, bool openedNotFromGameplay,
                        Engine::UI::SpriteRef lootboxSprite, std::function<void()> dialogueClosed)
        : Content(std::move(content)),
          OpenedNotFromGameplay(openedNotFromGameplay),
          LootboxSprite(std::move(lootboxSprite)),
          DialogueClosedAction(std::move(dialogueClosed)),
          _lootBoxId(std::move(lootboxId)) {}
    // The match reward screen's default state.
    LootboxOpeningState(std::optional<Contents> content, bool openedNotFromGameplay, DailyRewardId lootboxIconId)
        : Content(std::move(content)), OpenedNotFromGameplay(openedNotFromGameplay), LootboxIconId(lootboxIconId) {}
    // The shop's daily bonus tile and the daily trophy road.
    LootboxOpeningState(std::string lootboxId, std::optional<Contents> content, bool openedNotFromGameplay,
                        DailyRewardId lootboxIcon, std::function<void()> dialogueClosed)
        : Content(std::move(content)),
          OpenedNotFromGameplay(openedNotFromGameplay),
          LootboxIconId(lootboxIcon),
          DialogueClosedAction(std::move(dialogueClosed)),
          _lootBoxId(std::move(lootboxId)) {}
    // After a match: the chain that follows the match reward screen.
    LootboxOpeningState(std::optional<Contents> content, LootBoxOpeningChainType chainType)
        : Content(std::move(content)), ChainType(chainType) {}
    // A calendar-event box: straight to the first item.
    explicit LootboxOpeningState(std::optional<Contents> content) : Content(std::move(content)), SkipToSummary(true) {}

    // None until the contents arrive.
    std::optional<Contents> Content;
    bool OpenedNotFromGameplay = false;
    // Open the box at once, without waiting for the open button.
    bool SkipToSummary = false;
    DailyRewardId LootboxIconId = DailyRewardId::SmallLootbox;
    LootBoxOpeningChainType ChainType = LootBoxOpeningChainType::None;
    // Takes precedence over LootboxIconId.
    Engine::UI::SpriteRef LootboxSprite;
    // Run after the dialog has closed.
    std::function<void()> DialogueClosedAction;

    // The box's item id, reported when the contents arrive; empty for none.
    const std::string& LootBoxID() const { return _lootBoxId; }

private:
    std::string _lootBoxId;
};

}  // namespace Marvane
