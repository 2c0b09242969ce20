/*
 * Binds one row to its four rank state objects and, on each model update, shows the state that
 * matches the rank.
 */
#include "matchui/DynamicLeaderboardsItem.h"

#include "platform/engine/GameObject.h"

namespace Marvane {

DynamicLeaderboardsItem::DynamicLeaderboardsItem(Engine::GameObject* rowObject) : LeaderboardsItemBase(rowObject) {
    _default = FindChild("Info/Default");
    _first = FindChild("Info/First");
    _second = FindChild("Info/Second");
    _third = FindChild("Info/Third");
}

void DynamicLeaderboardsItem::Update(const LeaderboardsItemModel& model) {
    LeaderboardsItemBase::Update(model);
    // Written after the base update, so the model's score replaces whatever the base row put
    // there.
    SetScore(model.score);
    const int rank = model.rank;
    if (Engine::GameObject* state = _first.Get()) state->SetActive(rank == 1);
    if (Engine::GameObject* state = _second.Get()) state->SetActive(rank == 2);
    if (Engine::GameObject* state = _third.Get()) state->SetActive(rank == 3);
    // Ranks 0, -1 and 4 all land here, so one state is chosen for every rank.
    if (Engine::GameObject* state = _default.Get()) state->SetActive(rank < 1 || rank > 3);
}

}  // namespace Marvane
