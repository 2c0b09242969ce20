/*
 * Builds a card for each active quest held by QuestManager and keeps the cards current through
 * events: fetched quests, the finished countdown, calendar changes and the cards' own claim
 * signals. BuildCards creates the cards, while Refill puts new quests into the existing ones by
 * position. Both take the blocked state from the manager's claim in progress. Subscriptions to the
 * quests and the countdown end when the screen is disabled, those to the calendar when it is
 * destroyed.
 */
#include "progression/DailyQuestsDialogContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/widgets/Countdowns.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/CalendarEventCountdown.h"
#include "progression/QuestManager.h"

namespace Marvane::Dialogs {

// Climbs container, parent, grandparent and stops with null at the first missing level, so a
// container placed at the root is allowed.
Engine::UI::ScrollRect* CardsScrollView(Engine::Transform* container) {
    Engine::Transform* parent = container ? container->parent() : nullptr;
    Engine::Transform* view = parent ? parent->parent() : nullptr;
    return view ? view->gameObject()->GetComponent<Engine::UI::ScrollRect>() : nullptr;
}

// Slides the cards in from the right: the view starts a fifth along and eases back in 1 s.
Tweening::ValueTweenHandle<float> SlideCardsIn(Engine::UI::ScrollRect* scroll, Tweening::ValueTweenHandle<float> running) {
    // Killed first, even when there is no scroll view, so that two slides never write the same
    // position at once.
    if (running) running->Kill();
    if (!scroll) return nullptr;
    // Set before the tween is made, because the tween's getter reads the position back: the slide
    // then runs from 0.2 to 0.
    scroll->SetHorizontalNormalizedPosition(0.2f);
    Engine::Ref<Engine::UI::ScrollRect> ref(scroll);
    auto tween = Tweening::To<float>(
        [ref] { return ref ? ref->horizontalNormalizedPosition() : 0.0f; },
        [ref](const float& value) {
            if (ref) ref->SetHorizontalNormalizedPosition(value);
        },
        0.0f, 1.0f);
    tween->SetEase(Tweening::Ease::InOutSine);
    tween->SetTarget(scroll);
    return tween;
}

void DailyQuestsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("IsBlocked", this, &DailyQuestsDialogContext::IsBlocked);
    table.Add("IsLoaderShown", this, &DailyQuestsDialogContext::IsLoaderShown);
}

// Cards are first built from the quests the manager already holds, so there is something to see
// before the refresh asked for by RefreshQuests brings newer ones.
void DailyQuestsDialogContext::InitImpl(DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _quests = OptionalService<QuestManager>();
    _data = OptionalService<DataManager>();
    _canvasGroup = gameObject()->GetComponent<Engine::UI::CanvasGroup>();
    _scroll = CardsScrollView(container.Get());
    BuildCards();
    RefreshQuests();
    // The weak pointer expires together with the screen's _alive member. Callbacks that capture a
    // bare this test it before touching the screen.
    std::weak_ptr<int> alive = _alive;
    if (_quests) {
        _fetchedToken = _quests->OnQuestsFetched.Subscribe([this, alive](const QuestManager::QuestMap&) {
            if (!alive.expired()) OnQuestsFetched();
        });
    }
    if (CountdownRealtime* timer = countdown.Get()) {
        _countdownToken = timer->OnFinished.Subscribe([this, alive] {
            if (alive.expired()) return;
            RefreshQuests();
            Refill();
        });
    }
    // Until the screen is destroyed: an event merely announced as coming soon changes no card.
    _eventUpdatedToken = CalendarEventCountdown::OnEventUpdated().Subscribe(
        [this, alive](Enumerators::CalendarEventType, bool comingSoon) {
            if (!alive.expired() && !comingSoon) UpdateEventStates();
        },
        this);
    _eventExpiredToken = CalendarEventCountdown::OnEventExpired().Subscribe(
        [this, alive](Enumerators::CalendarEventType) {
            if (!alive.expired()) UpdateEventStates();
        },
        this);
    Enable();
}

void DailyQuestsDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
}

void DailyQuestsDialogContext::OnDisable() {
    // The calendar subscriptions stay in place here, so a disabled screen still updates its cards'
    // event states.
    StopListening();
    if (_scrollTween) _scrollTween->Kill();
    BaseDialogContext::OnDisable();
}

void DailyQuestsDialogContext::OnDestroy() {
    StopListening();
    StopListeningToCalendar();
    _cards.clear();
    BaseDialogContext::OnDestroy();
}

void DailyQuestsDialogContext::UpdateEventStates() {
    // Each card is judged again against the progress it already holds; no quest is fetched or
    // swapped.
    for (const auto& card : _cards) card->UpdateEventState(&card->Progress());
}

void DailyQuestsDialogContext::StopListeningToCalendar() {
    if (_eventUpdatedToken) CalendarEventCountdown::OnEventUpdated().Unsubscribe(_eventUpdatedToken);
    if (_eventExpiredToken) CalendarEventCountdown::OnEventExpired().Unsubscribe(_eventExpiredToken);
    // Zero means not subscribed, so calling this again does nothing.
    _eventUpdatedToken = _eventExpiredToken = 0;
}

void DailyQuestsDialogContext::UpdateLocalization() {
    for (const auto& card : _cards) card->UpdateLocalization();
}

// Starts from an empty list, so it can run again at any time. Without a manager or with no active
// quests there are no cards and the loader is shown.
void DailyQuestsDialogContext::BuildCards() {
    RemoveCards();
    const QuestManager::QuestMap* active = _quests ? &_quests->ActiveQuests() : nullptr;
    if (active && container) {
        for (const auto& [objective, progress] : *active) {
            Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(cardTemplate, container.Get());
            // A template that yields no object is skipped, so there may be fewer cards than active
            // quests.
            if (!go) continue;
            auto card = std::make_unique<DailyQuestCard>(go);
            card->Set(objective, progress);
            // A claim blocks the screen at once. An error lifts the block directly; a finished
            // claim leaves it to the next Refill or BuildCards, which asks the manager again.
            card->OnClaim.Subscribe([this](DailyQuestCard*) { Block(true); });
            card->OnClaimFinished.Subscribe([this](DailyQuestCard*) { OnClaimFinished(); });
            card->OnErrorClaim.Subscribe([this](DailyQuestCard*) { Block(false); });
            _cards.push_back(std::move(card));
        }
        _scrollTween = SlideCardsIn(_scroll.Get(), _scrollTween);
    }
    // A claim may already be waiting when the cards are built, for instance when the screen is
    // reopened, so the block is taken from the manager and not assumed to be off.
    Block(_quests && _quests->ClaimQuestInProgress().has_value());
    SetIsLoaderShown(!active || active->empty());
}

void DailyQuestsDialogContext::RemoveCards() {
    for (const auto& card : _cards) card->Dispose();
    _cards.clear();
}

// The i-th card takes the i-th active quest; extra quests wait for the next opening, extra
// cards keep their last quest.
void DailyQuestsDialogContext::Refill() {
    if (!_quests) return;
    std::size_t i = 0;
    for (const auto& [objective, progress] : _quests->ActiveQuests()) {
        // With 3 cards and 5 quests the loop stops before touching a fourth card; with 2 quests
        // the third card is not reached.
        if (i >= _cards.size()) break;
        _cards[i++]->Set(objective, progress);
    }
    Block(_quests->ClaimQuestInProgress().has_value());
}

// Runs at opening and whenever the countdown ends. The countdown started here uses the expiration
// date known at this moment; OnQuestsFetched starts it again with the date that came with the new
// quests.
void DailyQuestsDialogContext::RefreshQuests() {
    Engine::Debug::Log("RefreshQuests");
    if (!_quests) return;
    _quests->GetClientActiveQuests({}, {}, true);
    if (CountdownRealtime* timer = countdown.Get()) timer->StartCountdown(_quests->QuestsExpirationDate());
}

void DailyQuestsDialogContext::OnQuestsFetched() {
    // A screen opened with no quests has no cards for Refill to fill, so they are built on the
    // first fetch, which also updates the loader.
    if (_cards.empty()) BuildCards();
    if (CountdownRealtime* timer = countdown.Get()) timer->StartCountdown(_quests->QuestsExpirationDate());
    Refill();
}

void DailyQuestsDialogContext::OnClaimFinished() {
    if (!_data) return;
    std::weak_ptr<int> alive = _alive;
    // The answer may come after the screen is gone, hence the check. The fresh user data can
    // change what the cards' event states show.
    _data->UpdateUserData([this, alive](const auto&) {
        if (!alive.expired()) UpdateEventStates();
    });
}

void DailyQuestsDialogContext::Block(bool blocked) {
    // The field is set before the change is announced, so a binding that reads IsBlocked in
    // response gets the new value.
    _isBlocked = blocked;
    OnPropertyChanged(this, &DailyQuestsDialogContext::IsBlocked);
    if (Engine::UI::CanvasGroup* group = _canvasGroup.Get()) group->interactable = !blocked;
}

void DailyQuestsDialogContext::SetIsLoaderShown(bool shown) {
    _isLoaderShown = shown;
    OnPropertyChanged(this, &DailyQuestsDialogContext::IsLoaderShown);
}

void DailyQuestsDialogContext::StopListening() {
    // The registry may have let go of the service already (it goes first when the game quits).
    if (_quests && _fetchedToken && OptionalService<QuestManager>() == _quests)
        _quests->OnQuestsFetched.Unsubscribe(_fetchedToken);
    _fetchedToken = 0;
    if (CountdownRealtime* timer = countdown.Get(); timer && _countdownToken) timer->OnFinished.Unsubscribe(_countdownToken);
    _countdownToken = 0;
}

}  // namespace Marvane::Dialogs
