#pragma once

#include "matchui/LeaderboardsItemBase.h"

namespace Marvane {

// A row of the results screen: the base widgets plus the name, the trophy cup and the defeated
// mark. A defeated player keeps its score, greyed, with the mark in place of the rank.
class LeaderboardsItem : public LeaderboardsItemBase {
public:
    static constexpr const char* NamePath = "Info/TextName";
    static constexpr const char* CupPath = "Info/ImageCup";
    static constexpr const char* DefeatedPath = "Info/ImageDefeated";
    // The name and score colour of a defeated player's row (147, 150, 156).
    static Engine::Color DefeatedColor();

    LeaderboardsItem(Engine::GameObject* rowObject, const LeaderboardsItemModel& model);

    void Update(const LeaderboardsItemModel& model) override;
    // The cup of a place: the default picture for places 1 to 3, the common one from 4 on, in
    // the colour of the place (every place from 4 on shares the "other" colour).
    void SetupTrophyCup(int position);

private:
    Engine::Ref<Engine::UI::Text> _name;
    Engine::Ref<Engine::UI::Image> _defeatedImage;
};

}  // namespace Marvane
