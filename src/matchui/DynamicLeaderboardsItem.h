#pragma once

#include "matchui/LeaderboardsItemBase.h"

namespace Marvane {

// A row of the in-match panel: the base row, whose score always shows the model's score (a
// defeated player's too), and one of the rank states "Default", "First", "Second", "Third"
// under "Info" shown for its rank.
class DynamicLeaderboardsItem : public LeaderboardsItemBase {
public:
    explicit DynamicLeaderboardsItem(Engine::GameObject* rowObject);

    void Update(const LeaderboardsItemModel& model) override;

private:
    Engine::Ref<Engine::GameObject> _default;
    Engine::Ref<Engine::GameObject> _first;
    Engine::Ref<Engine::GameObject> _second;
    Engine::Ref<Engine::GameObject> _third;
};

}  // namespace Marvane
