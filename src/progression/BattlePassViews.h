#pragma once

namespace Engine {
class GameObject;
}

namespace Marvane {
class EventPassReward;
}

namespace Marvane::Contexts {

// The view templates of the pass screens (battle pass, Easter, Christmas), their cells and dots,
// the star-pass offer and the lobby's battle-pass banner.
struct BattlePassViews {
    static constexpr const char* RewardCell = "BattlePassReward";
    static constexpr const char* ProgressDot = "BattlePassProgressDot";
    static constexpr const char* Banner = "BattlePassBanner";
    static constexpr const char* SeasonRewardCell = "SeasonEventPassReward";
    static constexpr float CellWidth = 220;
    static constexpr float ColumnSpacing = 20;

    // The widgets every pass reward cell has, on `root`.
    static void BuildRewardCell(Engine::GameObject& root, EventPassReward& cell);
    static void RegisterAll();
};

}  // namespace Marvane::Contexts
