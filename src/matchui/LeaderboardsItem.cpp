/*
 * Fills a results row from its model, adding a name, a cup and a defeated mark to the widgets the
 * base class has found. The constructor looks up its widgets and then runs Update, which branches
 * on whether the player is defeated. The cup is separate: Update does not touch it, and
 * SetupTrophyCup has to be called with the place.
 */
#include "matchui/LeaderboardsItem.h"

#include "backend/PlayerNameValidation.h"
#include "backend/staticdata/LeaderboardStaticData.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

// Turns 0 to 255 channel values into fractions, for example 147 / 255 = 0.576.
Engine::Color LeaderboardsItem::DefeatedColor() { return Engine::Color(147 / 255.0f, 150 / 255.0f, 156 / 255.0f, 1.0f); }

LeaderboardsItem::LeaderboardsItem(Engine::GameObject* rowObject, const LeaderboardsItemModel& model)
    : LeaderboardsItemBase(rowObject) {
    _name = FindText(NamePath);
    _trophyCupImage = FindImage(CupPath);
    _defeatedImage = FindImage(DefeatedPath);
    // Must follow the lookups, since Update writes through them. During construction the virtual
    // call resolves to this class, so an override in a further subclass would not run here.
    Update(model);
}

// Does not call the base Update, which would replace a defeated player's score with the
// "destroyed" text. Data must be stored before UpdateHelmetIcon, which reads it.
void LeaderboardsItem::Update(const LeaderboardsItemModel& model) {
    Data = model;
    SetScore(model.score);
    if (Engine::UI::Text* name = _name.Get())
        name->SetText(model.playerData != nullptr ? PlayerNameValidation::Truncate(model.playerData->Name) : std::string());
    UpdateHelmetIcon();
    const bool defeated = model.playerData != nullptr && model.playerData->PlayerStatistics.isDefeated;
    if (defeated) {
        if (Engine::UI::Text* ranking = _ranking.Get()) ranking->gameObject()->SetActive(false);
        if (Engine::UI::Image* mark = _defeatedImage.Get()) mark->gameObject()->SetActive(true);
        if (Engine::UI::Text* name = _name.Get()) name->color = DefeatedColor();
        if (Engine::UI::Text* score = _score.Get()) score->color = DefeatedColor();
    } else if (Engine::UI::Text* ranking = _ranking.Get()) {
        ranking->SetText(std::to_string(model.rank));
    }
}

void LeaderboardsItem::SetupTrophyCup(int position) {
    Engine::UI::Image* cup = _trophyCupImage.Get();
    if (cup == nullptr) return;
    using Placement = ::Model::StaticDatas::LeaderboardSettingsStaticData::PlacementType;
    // Place 2 gives Second with the default icon; place 7 gives Other with the common icon.
    const Placement placement = position == 1   ? Placement::First
                                : position == 2 ? Placement::Second
                                : position == 3 ? Placement::Third
                                                : Placement::Other;
    const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current();
    // Without static data the cup keeps its present sprite and turns white.
    if (statics == nullptr) {
        cup->color = Engine::Color::White();
        return;
    }
    const auto& settings = statics->LeaderboardSettingsStaticData();
    cup->sprite = position <= 3 ? settings.DefaultTrophyIcon : settings.CommonTrophyIcon;
    cup->color = settings.GetCupColor(placement);
}

}  // namespace Marvane
