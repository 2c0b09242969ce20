#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Object.h"
#include "platform/tween/ValueTween.h"
#include "progression/QuestCards.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class CanvasGroup;
class ScrollRect;
}  // namespace Engine::UI

namespace Marvane {
class CountdownRealtime;
class DataManager;
class QuestManager;
}  // namespace Marvane

namespace Marvane::Dialogs {

// The cards' scroll view, two levels above their container; none when there is none.
Engine::UI::ScrollRect* CardsScrollView(Engine::Transform* container);
// Slides a screen's cards in (a fifth along, back in 1 s); stops the slide still running.
Tweening::ValueTweenHandle<float> SlideCardsIn(Engine::UI::ScrollRect* scroll, Tweening::ValueTweenHandle<float> running);

// The daily quests screen: a card per active quest, a countdown to the moment the quests are
// replaced, and the screen blocked while a claim waits for the backend.
class DailyQuestsDialogContext : public BaseDialogContext {
public:
    static constexpr const char* CardTemplate = "DailyQuestCard";

    // Editor data.
    Engine::Ref<Engine::Transform> container;
    std::string cardTemplate = CardTemplate;
    Engine::Ref<CountdownRealtime> countdown;

    // The overlay is shown and input is held back while a claim runs.
    bool IsBlocked() const { return _isBlocked; }
    // No quest to show.
    bool IsLoaderShown() const { return _isLoaderShown; }
    const std::vector<std::unique_ptr<DailyQuestCard>>& Cards() const { return _cards; }

    void Enable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void InitImpl(DialogStatePtr state) override;
    void UpdateLocalization() override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void BuildCards();
    void RemoveCards();
    void Refill();
    void RefreshQuests();
    void Block(bool blocked);
    void SetIsLoaderShown(bool shown);
    void OnQuestsFetched();
    void OnClaimFinished();
    void StopListening();
    void StopListeningToCalendar();
    void UpdateEventStates();

    QuestManager* _quests = nullptr;
    DataManager* _data = nullptr;
    Engine::Ref<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::UI::ScrollRect> _scroll;
    std::vector<std::unique_ptr<DailyQuestCard>> _cards;
    Tweening::ValueTweenHandle<float> _scrollTween;
    Engine::EventToken _fetchedToken = 0;
    Engine::EventToken _countdownToken = 0;
    Engine::EventToken _eventUpdatedToken = 0;
    Engine::EventToken _eventExpiredToken = 0;
    bool _isBlocked = false;
    bool _isLoaderShown = false;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane::Dialogs
