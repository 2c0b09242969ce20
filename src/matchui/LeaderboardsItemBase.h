#pragma once

#include <string>

#include "match/LeaderboardsItemModel.h"
#include "platform/engine/Object.h"

namespace Engine {
class GameObject;
namespace UI {
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Marvane {

class LocalizationManager;
namespace StaticDatas::Drivers {
struct DriverStaticDataContainer;
}

// The shared part of every leaderboard row view: a row object made from a template, whose score,
// rank and helmet widgets are found by their fixed child paths. A missing widget is skipped.
class LeaderboardsItemBase {
public:
    static constexpr const char* ScorePath = "Info/TextScore";
    static constexpr const char* RankingPath = "Info/TextRanking";
    static constexpr const char* HelmetPath = "ImageHelmet";

    explicit LeaderboardsItemBase(Engine::GameObject* rowObject);
    virtual ~LeaderboardsItemBase();
    LeaderboardsItemBase(const LeaderboardsItemBase&) = delete;
    LeaderboardsItemBase& operator=(const LeaderboardsItemBase&) = delete;

    // Shows the row: a defeated player's score reads "destroyed" (translated), the rank in
    // decimal, then the helmet.
    virtual void Update(const LeaderboardsItemModel& model);
    // The outlined helmet of the row's driver suit; the template's sprite stays when the suit
    // has none or the row has no player.
    void UpdateHelmetIcon();
    void SetScore(const std::string& text);
    // Destroys the row object when it still exists.
    void Dispose();

    Engine::GameObject* SelfObject() const { return _selfObject.Get(); }
    LeaderboardsItemModel Data;

protected:
    Engine::GameObject* FindChild(const char* path) const;
    Engine::UI::Text* FindText(const char* path) const;
    Engine::UI::Image* FindImage(const char* path) const;

    Engine::Ref<Engine::GameObject> _selfObject;
    Engine::Ref<Engine::UI::Text> _score;
    Engine::Ref<Engine::UI::Text> _ranking;
    Engine::Ref<Engine::UI::Image> _helmetIcon;
    Engine::Ref<Engine::UI::Image> _trophyCupImage;
    const StaticDatas::Drivers::DriverStaticDataContainer* _driverData = nullptr;
    LocalizationManager* _localizationManager = nullptr;
};

}  // namespace Marvane
