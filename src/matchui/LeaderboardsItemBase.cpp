/*
 * Binds a leaderboard row object to its score, rank and helmet widgets and fills them from a
 * model. The constructor finds the widgets by path below the row, once; later updates go through
 * the stored Refs and skip a widget that is missing. Update stores the model in Data first,
 * because the helmet step reads the player's suit from there. The row object lives until Dispose
 * destroys it.
 */
#include "matchui/LeaderboardsItemBase.h"

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "backend/staticdata/DriverStaticDataContainer.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Marvane {

LeaderboardsItemBase::LeaderboardsItemBase(Engine::GameObject* rowObject) : _selfObject(rowObject) {
    // Read once: if no static data is loaded at this moment, _driverData stays null and
    // UpdateHelmetIcon does nothing for this row.
    if (const auto* statics = ::Model::StaticDatas::StaticDataLoader::Current()) _driverData = &statics->DriverData();
    _localizationManager = OptionalService<LocalizationManager>();
    _score = FindText(ScorePath);
    _ranking = FindText(RankingPath);
    _helmetIcon = FindImage(HelmetPath);
}

// Does not destroy the row object; that is left to Dispose.
LeaderboardsItemBase::~LeaderboardsItemBase() = default;

// Gives null both when the row is gone and when the path leads nowhere, so FindText and FindImage
// need a single test.
Engine::GameObject* LeaderboardsItemBase::FindChild(const char* path) const {
    Engine::GameObject* row = _selfObject.Get();
    Engine::Transform* child = row != nullptr ? row->transform()->Find(path) : nullptr;
    return child != nullptr ? child->gameObject() : nullptr;
}

Engine::UI::Text* LeaderboardsItemBase::FindText(const char* path) const {
    Engine::GameObject* child = FindChild(path);
    return child != nullptr ? child->GetComponent<Engine::UI::Text>() : nullptr;
}

Engine::UI::Image* LeaderboardsItemBase::FindImage(const char* path) const {
    Engine::GameObject* child = FindChild(path);
    return child != nullptr ? child->GetComponent<Engine::UI::Image>() : nullptr;
}

void LeaderboardsItemBase::Update(const LeaderboardsItemModel& model) {
    Data = model;
    const bool defeated = model.playerData != nullptr && model.playerData->PlayerStatistics.isDefeated;
    // Without a localization manager the key itself serves as the text.
    const std::string destroyed = _localizationManager != nullptr
                                      ? _localizationManager->GetTranslation("gameplay_ui_destroyed")
                                      : std::string("gameplay_ui_destroyed");
    // A defeated player's score gives way to the "destroyed" text, while the rank is still written
    // below.
    SetScore(defeated ? destroyed : model.score);
    if (Engine::UI::Text* ranking = _ranking.Get()) ranking->SetText(std::to_string(model.rank));
    UpdateHelmetIcon();
}

void LeaderboardsItemBase::UpdateHelmetIcon() {
    Engine::UI::Image* helmet = _helmetIcon.Get();
    if (helmet == nullptr || Data.playerData == nullptr || _driverData == nullptr) return;
    const auto* suit = _driverData->Get(Data.playerData->SelectedCustomization.suit);
    // An unknown suit, or one without an outlined icon, leaves the current sprite in place.
    if (suit != nullptr && suit->helmetIconOutlined) helmet->sprite = suit->helmetIconOutlined;
}

void LeaderboardsItemBase::SetScore(const std::string& text) {
    if (Engine::UI::Text* score = _score.Get()) score->SetText(text);
}

void LeaderboardsItemBase::Dispose() {
    if (Engine::GameObject* row = _selfObject.Get()) Engine::Object::Destroy(row);
    // Clearing the Ref makes a second Dispose do nothing and later FindChild calls return null.
    _selfObject.Reset();
}

}  // namespace Marvane
