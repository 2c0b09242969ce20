#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Sprite.h"
#include "progression/EventPassReward.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class CanvasGroup;
class Image;
class ScrollRect;
class Text;
}  // namespace Engine::UI
namespace Model::StaticDatas {
struct SeasonEventsTextColor;
}
namespace Marvane::DTO {
class SeasonEvent;
}

namespace Marvane {

class BattlePassProgressDot;
class CalendarEventsManager;

// One reward cell of a seasonal pass.
class SeasonEventPassReward : public EventPassReward {
public:
    int Level = 0;
    Enumerators::CalendarEventType Type = Enumerators::CalendarEventType::None;
    // A tap on a claimed or unreached reward.
    Engine::Event<SeasonEventPassReward&> OnCannotClaim;

    void Init(const std::string& rewardId, int level, Enumerators::CalendarEventType type);
    void OnClaimHandler() override;
    // Always interactable, so a tap on a claimed or unreached reward reaches OnCannotClaim.
    void SetInteractableClaimBtn(bool claimed, bool canBeClaimed) override;
};

// The fill of an image along an event's points: a curve through the level thresholds that gives
// the first level `firstLevelValue` and the rest equal shares.
class EventPassProgressBar : public Engine::Component {
public:
    Enumerators::CalendarEventType seasonEvent = Enumerators::CalendarEventType::None;
    float firstLevelValue = 0.1f;

    // False (logged) when the event is no season event or has fewer than two levels.
    bool Init();
    void UpdateValue();
    const Engine::AnimationCurve& Curve() const { return _curve; }
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    Engine::AnimationCurve _curve;
    bool _ready = false;
};

// A season's illustration and text colours, from the static season data of the running season.
class SeasonEventBackground : public Engine::Component {
public:
    Enumerators::CalendarEventType eventType = Enumerators::CalendarEventType::None;
    Engine::UI::Text* primaryText = nullptr;
    Engine::UI::Text* secondaryText = nullptr;
    std::vector<Engine::UI::Text*> timerText;

    void Awake() override;
    void Apply();
    static void SetupTextColor(Engine::UI::Text* text, const ::Model::StaticDatas::SeasonEventsTextColor& data);
    bool WantsUpdate() const override { return false; }
};

// What the Easter and Christmas pass screens share: the level and its bar, the bar over all levels,
// a cell and a dot per level, claims that lock the screen while they run.
class SeasonEventPassDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr int REWARDS_BAR_OFFSET = 28;

    // Template fields.
    Engine::Transform* rewardsContainer = nullptr;
    Engine::Transform* dotsContainer = nullptr;
    Engine::UI::Image* rewardsBar = nullptr;
    Engine::UI::Image* levelBar = nullptr;
    Engine::UI::CanvasGroup* canvasGroup = nullptr;
    Engine::UI::ScrollRect* scrollView = nullptr;
    std::string rewardTemplate;
    std::string dotTemplate;

    Enumerators::CalendarEventType EventType() const { return _eventType; }
    const std::vector<SeasonEventPassReward*>& Cells() const { return _cells; }
    const std::vector<BattlePassProgressDot*>& Dots() const { return _dots; }
    const std::string& LevelText() const { return _levelText; }
    const std::string& LevelProgressText() const { return _levelProgressText; }

    void Enable() override;
    void Destroy() override;
    void BackButtonHandler();
    void FillRewards(const DTO::SeasonEvent& event);
    void ClearRewards();
    virtual void OnClaimingStatusChanged(bool isLoading);
    Engine::UI::SpriteRef GetSprite(Enumerators::ShopSpriteId id) const;

protected:
    explicit SeasonEventPassDialogContext(Enumerators::CalendarEventType type) : _eventType(type) {}
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;
    // The lowest level shown: Easter 0, Christmas 1.
    virtual int LowestShownLevel() const = 0;
    // Easter gives its cells their claim behaviours; Christmas leaves it to the claim.
    virtual bool GivesClaimBehaviours() const = 0;
    virtual void OnCannotClaimRewardHandler(SeasonEventPassReward&) {}
    virtual void AdaptContent() {}
    void SetLocked(bool locked);

private:
    void BuildCell(const DTO::SeasonEvent& event, int level, const std::vector<GameBackend::CatalogItem>* bundles,
                   int shownLevel, const std::map<std::string, bool>* claimed);
    void HideResourcePanel();

    Enumerators::CalendarEventType _eventType;
    std::vector<SeasonEventPassReward*> _cells;
    std::vector<BattlePassProgressDot*> _dots;
    std::string _levelText;
    std::string _levelProgressText;
};

class EasterPassDialogContext : public SeasonEventPassDialogContext {
public:
    static constexpr float UNLOCK_DELAY_SECONDS = 1;

    Engine::GameObject* defaultBackground = nullptr;
    Engine::GameObject* tabsBackground = nullptr;

    EasterPassDialogContext() : SeasonEventPassDialogContext(Enumerators::CalendarEventType::Easter) {}
    void OnClaimingStatusChanged(bool isLoading) override;
    void OnCannotClaimRewardHandler(SeasonEventPassReward& cell) override;
    void Destroy() override;

protected:
    int LowestShownLevel() const override { return 0; }
    bool GivesClaimBehaviours() const override { return true; }
    void AdaptContent() override;

private:
    Engine::RoutineHandle _pendingUnlock;
};

class ChristmasPassDialogContext : public SeasonEventPassDialogContext {
public:
    ChristmasPassDialogContext() : SeasonEventPassDialogContext(Enumerators::CalendarEventType::Christmas) {}

protected:
    int LowestShownLevel() const override { return 1; }
    bool GivesClaimBehaviours() const override { return false; }
};

}  // namespace Marvane
