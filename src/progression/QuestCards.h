#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/InterfaceAnimations.h"
#include "backend/BackendEnumerators.h"
#include "backend/dto/FunctionResults.h"
#include "backend/staticdata/AchievementsDescriptions.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Button;
class Image;
class Text;
}  // namespace Engine::UI

namespace Marvane {

class AchievementManager;
class QuestManager;
struct AchievementProgressDetailed;

// The parts of a quest or achievement card that its view template sets.
class QuestCardBaseBehaviour : public Engine::Component {
public:
    Engine::Event<> OnDestroyed;

    Engine::Ref<Engine::GameObject> loader;
    Engine::Ref<Engine::UI::Text> title;
    Engine::Ref<Engine::UI::Text> progress;
    Engine::Ref<Engine::UI::Text> reward;
    Engine::Ref<Engine::UI::Button> claimButton;
    Engine::Ref<Engine::UI::Text> claimButtonText;
    Engine::Ref<Engine::UI::Image> progressFill;
    std::vector<Engine::Ref<Engine::GameObject>> claimedObjects;
    std::vector<Engine::Ref<Engine::GameObject>> progressObjects;
    std::vector<Engine::Ref<Engine::GameObject>> colorizeObjects;
    Engine::Color defaultColor = Engine::Color::White();
    Engine::Color completeColor = Engine::Color::White();
    Engine::Color cannotClaimColor = Engine::Color::White();
    Engine::UI::SpriteRef canClaimSprite;
    Engine::UI::SpriteRef cannotClaimSprite;
    // Where the reward's fly-in starts; none falls back to a named child of the card.
    Engine::Ref<Engine::GameObject> currencyIcon;

    void OnDestroy() override { OnDestroyed.Raise(); }
    bool WantsUpdate() const override { return false; }

    // The claimed look: progress or claimed objects, the complete tint, the claim button's
    // sprite and text colour by whether it can be pressed.
    void SetClaimedLook(bool claimed, bool complete);
    // The button can be pressed.
    void SetClaimable(bool claimable);
    bool Claimable() const;
    // While pending the loader shows and the button's text hides.
    void SetLoaderShown(bool pending);
    // Where the reward flies from: the currency icon, else the child `fallbackChild`, else the card.
    Engine::Vector2 RewardOrigin(const std::string& fallbackChild) const;
};

// A daily quest card: the coin reward, the battle stars and the season event's share.
class DailyQuestCardBehaviour : public QuestCardBaseBehaviour {
public:
    Engine::Ref<Engine::UI::Text> stars;
    Engine::Ref<Engine::UI::Image> eventIcon;
    Engine::Ref<Engine::UI::Text> eventText;
};

// An achievement card: its icon, description and the stars of its claimed levels.
class AchievementsCardBehaviour : public QuestCardBaseBehaviour {
public:
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<Engine::UI::Text> description;
    Engine::UI::SpriteRef starSmall;
    Engine::UI::SpriteRef starSmallEmpty;
    Engine::UI::SpriteRef starBig;
    Engine::UI::SpriteRef starBigEmpty;
    // Three stars, the middle one big.
    std::vector<Engine::Ref<Engine::UI::Image>> stars;

    // The running tweens of the fill and the stars stop with the card.
    void OnDisable() override;
};

// One card of the daily quests screen over a copy of the card template.
class DailyQuestCard : public UIHighlightObject {
public:
    static constexpr const char* RewardsChild = "RewardsGroup";

    explicit DailyQuestCard(Engine::GameObject* target);
    ~DailyQuestCard() override;
    DailyQuestCard(const DailyQuestCard&) = delete;
    DailyQuestCard& operator=(const DailyQuestCard&) = delete;

    Engine::GameObject* SelfObject() const { return _self.Get(); }
    DailyQuestCardBehaviour* Behaviour() const { return _behaviour.Get(); }
    Enumerators::QuestObjective Type() const { return _type; }
    const DTO::QuestProgress& Progress() const { return _progress; }
    bool IsPending() const { return _pending; }

    void Set(Enumerators::QuestObjective type, const DTO::QuestProgress& progress);
    void UpdateLocalization();
    // The season event's block: its icon and this quest's share of it.
    void UpdateEventState(const DTO::QuestProgress* progress);
    // Stops listening and destroys the card's object.
    void Dispose();

    // The claim button's handler.
    void OnClaimButtonClick();

    Engine::Event<DailyQuestCard*> OnClaim;
    Engine::Event<DailyQuestCard*> OnClaimFinished;
    Engine::Event<DailyQuestCard*> OnErrorClaim;

private:
    void SetInClaimProgress(bool pending);
    void OnRewardsClaimed(Enumerators::QuestObjective objective, const DTO::QuestProgress& progress);
    void StopListening();

    Engine::Ref<Engine::GameObject> _self;
    Engine::Ref<DailyQuestCardBehaviour> _behaviour;
    QuestManager* _quests = nullptr;
    Enumerators::QuestObjective _type{};
    DTO::QuestProgress _progress;
    bool _pending = false;
    Engine::EventToken _claimedToken = 0;
    Engine::EventToken _destroyedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// One card of the achievements screen over a copy of the card template.
class AchievementsCard : public UIHighlightObject {
public:
    static constexpr float FillAnimationSeconds = 1.0f;
    static constexpr float StarAnimationSeconds = 0.3f;
    static constexpr const char* RewardChild = "Reward";

    explicit AchievementsCard(Engine::GameObject* target);
    ~AchievementsCard() override;
    AchievementsCard(const AchievementsCard&) = delete;
    AchievementsCard& operator=(const AchievementsCard&) = delete;

    Engine::GameObject* SelfObject() const { return _self.Get(); }
    AchievementsCardBehaviour* Behaviour() const { return _behaviour.Get(); }
    Enumerators::AchievementObjective Type() const { return _type; }
    const DTO::AchievementProgress& Progress() const { return _progress; }
    const ::Model::StaticDatas::AchievementDescription& Details() const { return _details; }
    bool IsPending() const { return _pending; }

    void Set(Enumerators::AchievementObjective type, const AchievementProgressDetailed& entry, bool animate);
    void UpdateLocalization();
    void Dispose();

    void OnClaimButtonClick();

    Engine::Event<AchievementsCard*> OnClaim;
    Engine::Event<AchievementsCard*> OnErrorClaim;

private:
    void SetStars(bool animate);
    void SetFinishedLook(bool finished);
    void SetInClaimProgress(bool pending);
    void OnRewardsClaimed(Enumerators::AchievementObjective objective, const DTO::AchievementProgress& before);
    void StopListening();

    Engine::Ref<Engine::GameObject> _self;
    Engine::Ref<AchievementsCardBehaviour> _behaviour;
    AchievementManager* _achievements = nullptr;
    Enumerators::AchievementObjective _type{};
    DTO::AchievementProgress _progress;
    ::Model::StaticDatas::AchievementDescription _details;
    bool _animateNext = false;
    bool _pending = false;
    Engine::EventToken _claimedToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
