/*
 * Shows the achievement mirror as a list of cards, with a claimed/total count, a loader and a
 * block on input while a claim waits. InitImpl builds cards from what is already fetched,
 * subscribes to OnFetched and asks for a new fetch. Each OnFetched builds the cards if there are
 * none and schedules a refill, which rewrites them in place. _order, fixed when the cards are
 * built, ties each card to its objective from then on.
 */
#include "progression/AchievementsDialogContext.h"

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "platform/binding/PropertyTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/DailyQuestsDialogContext.h"

namespace Marvane::Dialogs {

namespace {

enum class Group { Claimable, InProgress, Finished };

// An entry is claimable when its target is met and levels remain: complete at claimed level 2 of 3
// is Claimable, at 3 of 3 Finished.
Group GroupOf(const AchievementProgressDetailed& entry) {
    const DTO::AchievementProgress& progress = entry.progress;
    if (!AchievementManager::IsCompleted(progress)) return Group::InProgress;
    return progress.ClaimedLevel < entry.description.levels ? Group::Claimable : Group::Finished;
}

}  // namespace

// Goes through the mirror once per group, so objectives keep the map's key order within their
// group.
std::vector<Enumerators::AchievementObjective> AchievementsDialogContext::Sorted(
    const AchievementManager::ProgressMap& mirror) {
    std::vector<Enumerators::AchievementObjective> order;
    for (Group group : {Group::Claimable, Group::InProgress, Group::Finished}) {
        for (const auto& [objective, entry] : mirror) {
            if (!Enumerators::IsDefined(objective)) {
                // The mirror is walked three times; warning in the first pass only logs each
                // undefined objective once.
                if (group == Group::Claimable)
                    Engine::Debug::LogWarning("AchievementObjective " + std::to_string(static_cast<int>(objective)) +
                                              " is not defined");
                continue;
            }
            if (GroupOf(entry) == group) order.push_back(objective);
        }
    }
    return order;
}

void AchievementsDialogContext::DeclareProperties(Binding::PropertyTable& table) {
    BaseDialogContext::DeclareProperties(table);
    table.Add("IsBlocked", this, &AchievementsDialogContext::IsBlocked);
    table.Add("IsLoaderShown", this, &AchievementsDialogContext::IsLoaderShown);
    table.Add("CountText", this, &AchievementsDialogContext::CountText);
    table.Add("CollectedLabel", this, &AchievementsDialogContext::CollectedLabel);
}

void AchievementsDialogContext::InitImpl(DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _achievements = OptionalService<AchievementManager>();
    _canvasGroup = gameObject()->GetComponent<Engine::UI::CanvasGroup>();
    _scroll = CardsScrollView(container.Get());
    // Has to come before GetAchievements, which may set Fetched() to false; cards from an earlier
    // fetch can thus show while the new one waits.
    BuildCards();
    if (_achievements) {
        std::weak_ptr<int> alive = _alive;
        // Drops an earlier subscription, so a repeated InitImpl does not leave two handlers.
        StopListening();
        _fetchedToken = _achievements->OnFetched.Subscribe([this, alive](const AchievementManager::ProgressMap&) {
            if (!alive.expired()) OnFetched();
        });
        _achievements->GetAchievements();
    }
    WriteCount();
    UpdateLocalization();
    Enable();
}

void AchievementsDialogContext::Enable() {
    BaseDialogContext::Enable();
    SetUpBackGround();
}

void AchievementsDialogContext::OnDisable() {
    if (_scrollTween) _scrollTween->Kill();
    BaseDialogContext::OnDisable();
}

void AchievementsDialogContext::OnDestroy() {
    StopListening();
    // Stops a refill still scheduled before the cards it would write to are destroyed.
    _refill = Utilities::KillSequence(_refill);
    _cards.clear();
    BaseDialogContext::OnDestroy();
}

void AchievementsDialogContext::UpdateLocalization() {
    _collectedLabel = GetTranslation(CollectedLabelKey);
    OnPropertyChanged(this, &AchievementsDialogContext::CollectedLabel);
    for (const auto& card : _cards) card->UpdateLocalization();
}

// Replaces all cards. Before the first handled fetch it leaves the list empty and shows the
// loader.
void AchievementsDialogContext::BuildCards() {
    for (const auto& card : _cards) card->Dispose();
    _cards.clear();
    bool fetched = _achievements && _achievements->Fetched();
    if (fetched && container) {
        const AchievementManager::ProgressMap& mirror = _achievements->UserProgress();
        _order = Sorted(mirror);
        for (Enumerators::AchievementObjective objective : _order) {
            Engine::GameObject* go = Engine::UI::ViewTemplates::Instantiate(cardTemplate, container.Get());
            if (!go) continue;
            auto card = std::make_unique<AchievementsCard>(go);
            card->Set(objective, mirror.at(objective), false);
            // One claim blocks the whole dialog, since the manager accepts only one at a time. The
            // block ends with the card's error event or with the next Refill.
            card->OnClaim.Subscribe([this](AchievementsCard*) { Block(true); });
            card->OnErrorClaim.Subscribe([this](AchievementsCard*) { Block(false); });
            _cards.push_back(std::move(card));
        }
        _scrollTween = SlideCardsIn(_scroll.Get(), _scrollTween);
    }
    // A dialog opened while an earlier claim still waits starts out blocked.
    Block(_achievements && _achievements->ClaimAchievementInProgress().has_value());
    SetIsLoaderShown(!fetched);
}

void AchievementsDialogContext::OnFetched() {
    // Covers a dialog opened before anything was fetched; this also hides the loader.
    if (_cards.empty()) BuildCards();
    // Replaces a refill not yet run, so several fetch events in a row lead to a single refill.
    _refill = Utilities::KillSequence(_refill);
    std::weak_ptr<int> alive = _alive;
    // A timer of no length runs with the next frame's tweens.
    _refill = Utilities::DoActionDelayed(
        [this, alive] {
            if (alive.expired()) return;
            _refill = nullptr;
            Refill();
            WriteCount();
        },
        0.0f);
}

// The i-th card takes the entry the i-th place of the order now holds in the mirror.
void AchievementsDialogContext::Refill() {
    if (!_achievements) return;
    const AchievementManager::ProgressMap& mirror = _achievements->UserProgress();
    for (std::size_t i = 0; i < _cards.size() && i < _order.size(); ++i) {
        auto found = mirror.find(_order[i]);
        if (found != mirror.end()) _cards[i]->Set(found->first, found->second, false);
    }
    // Lifts the block once the claim has been answered, because the manager clears the waiting
    // claim before it raises OnFetched.
    Block(_achievements->ClaimAchievementInProgress().has_value());
}

// Sums levels, not achievements: entries at 1 of 3 and 2 of 5 give "3/8". Without the service the
// text is "0/0".
void AchievementsDialogContext::WriteCount() {
    int claimed = 0, all = 0;
    if (_achievements) {
        for (const auto& [objective, entry] : _achievements->UserProgress()) {
            claimed += entry.progress.ClaimedLevel;
            all += entry.description.levels;
        }
    }
    _countText = std::to_string(claimed) + "/" + std::to_string(all);
    OnPropertyChanged(this, &AchievementsDialogContext::CountText);
}

void AchievementsDialogContext::Block(bool blocked) {
    _isBlocked = blocked;
    OnPropertyChanged(this, &AchievementsDialogContext::IsBlocked);
    // The property is for bindings; the canvas group, if present, is what stops its controls from
    // reacting.
    if (Engine::UI::CanvasGroup* group = _canvasGroup.Get()) group->interactable = !blocked;
}

void AchievementsDialogContext::SetIsLoaderShown(bool shown) {
    _isLoaderShown = shown;
    OnPropertyChanged(this, &AchievementsDialogContext::IsLoaderShown);
}

// Compares the stored pointer with the registry's before using it, so a service already released
// is never dereferenced.
void AchievementsDialogContext::StopListening() {
    // The registry may have let go of the service already (it goes first when the game quits).
    if (_achievements && _fetchedToken && OptionalService<AchievementManager>() == _achievements)
        _achievements->OnFetched.Unsubscribe(_fetchedToken);
    _fetchedToken = 0;
}

}  // namespace Marvane::Dialogs
