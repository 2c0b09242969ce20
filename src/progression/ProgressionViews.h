#pragma once

namespace Marvane::Contexts {

// The view templates of the reward screens, built in code: the loot-box screen with its card and
// cell, the level-up screen with its summary cell, the levels road with its point, column and
// cards, the skin box and the purchase success popup. Registering again changes nothing.
class ProgressionViews {
public:
    static constexpr const char LootboxItemCard[] = "LootboxItemCard";
    static constexpr const char LootboxItemCell[] = "LootboxItemCell";

    static void RegisterAll();
};

}  // namespace Marvane::Contexts
