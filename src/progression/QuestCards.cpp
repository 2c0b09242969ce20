/*
 * Fills daily quest and achievement cards from progress data and carries a claim from the button
 * press to the reward flight. Set stores the data, then writes texts, fill, button state and look;
 * a click marks the card pending, subscribes to the manager's claimed event and starts the
 * request. Success arrives through that event and failure through the callback handed to the
 * request. The button's interactable flag is shared state: SetClaimable writes it and
 * SetClaimedLook reads it, so they must run in that order. Callbacks hold a weak pointer to the
 * card's _alive token and do nothing once the card is gone.
 */
#include "progression/QuestCards.h"

#include <algorithm>

#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "app/sound/SoundManager.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenExtensions.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "progression/AchievementManager.h"
#include "progression/CalendarEventsManager.h"
#include "progression/QuestManager.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane {

namespace {

using Dialogs::DialogTypeId;

// A reference that is unset does nothing here, so a view template may leave out parts of the card.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

void SetText(const Engine::Ref<Engine::UI::Text>& text, const std::string& value) {
    if (Engine::UI::Text* t = text.Get()) t->text = value;
}

// Without a localization service the key itself is returned and ends up on screen.
std::string Translate(const std::string& key) {
    auto* localization = OptionalService<LocalizationManager>();
    return localization ? localization->GetTranslation(key) : key;
}

// Works on its own copy of the text and replaces one occurrence: "{0} of {0}" with "5" for "{0}"
// gives "5 of {0}". A text without the marker comes back unchanged.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// True when the top screen dialog is of that type: rewards fly from the card only then.
bool IsTopDialog(DialogTypeId type) {
    // A missing manager, an empty stack or a last dialog of another class all end as a null
    // pointer, which gives false.
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    auto* top = dialogs ? dynamic_cast<Dialogs::BaseDialogContext*>(dialogs->GetLast()) : nullptr;
    return top && top->DialogType() == type;
}

// The flight needs a resource panel, but the sound plays without one, so a claim can still be
// heard when nothing flies.
void FlyReward(Engine::Vector2 start, int amount, Enumerators::GameResourceId currency) {
    auto* panels = OptionalService<ResourcePanelManager>();
    if (ResourcePanelContext* panel = panels ? panels->ResourcePanel() : nullptr)
        panel->ActivateFlyingAnimation(start, amount, currency, ResourcePanelContext::SenderType::None);
    if (auto* sound = OptionalService<SoundManager>()) sound->PlaySound(SoundType::ClaimingRewards);
}

void SetFill(const Engine::Ref<Engine::UI::Image>& fill, float value, bool animate, float seconds) {
    Engine::UI::Image* image = fill.Get();
    if (!image) return;
    // An earlier fill tween must stop first, even when the value is set at once, or it would go on
    // writing its own values over the new one.
    Tweening::TweenManager::KillByTarget(image);
    if (animate)
        Tweening::DOFillAmount(image, value, seconds);
    else
        image->SetFillAmount(value);
}

}  // namespace

// ---- QuestCardBaseBehaviour --------------------------------------------------------------------

void QuestCardBaseBehaviour::SetClaimedLook(bool claimed, bool complete) {
    // The two groups are exclusive: each call shows one and hides the other, so a card that is
    // reused for another entry carries nothing over.
    for (const auto& object : progressObjects) SetActive(object, !claimed);
    for (const auto& object : claimedObjects) SetActive(object, claimed);
    for (const auto& object : colorizeObjects) {
        Engine::GameObject* go = object.Get();
        if (!go) continue;
        // The tint follows completion, not the claim, so a claimed and complete card keeps
        // completeColor. An object with both a text and an image has just its text coloured.
        Engine::Color color = complete ? completeColor : defaultColor;
        if (auto* text = go->GetComponent<Engine::UI::Text>())
            text->color = color;
        else if (auto* image = go->GetComponent<Engine::UI::Image>())
            image->color = color;
    }
    // Read from the button rather than passed in, so SetClaimable has to run before this method;
    // otherwise the sprite and text colour show the previous state.
    bool canClaim = Claimable();
    if (Engine::UI::Button* button = claimButton.Get()) {
        if (auto* image = button->gameObject()->GetComponent<Engine::UI::Image>())
            image->sprite = canClaim ? canClaimSprite : cannotClaimSprite;
    }
    if (Engine::UI::Text* text = claimButtonText.Get()) text->color = canClaim ? defaultColor : cannotClaimColor;
}

void QuestCardBaseBehaviour::SetClaimable(bool claimable) {
    if (Engine::UI::Button* button = claimButton.Get()) button->SetInteractable(claimable);
}

// A card without a claim button counts as not claimable.
bool QuestCardBaseBehaviour::Claimable() const {
    Engine::UI::Button* button = claimButton.Get();
    return button && button->interactable();
}

void QuestCardBaseBehaviour::SetLoaderShown(bool pending) {
    SetActive(loader, pending);
    if (Engine::UI::Text* text = claimButtonText.Get()) text->gameObject()->SetActive(!pending);
}

Engine::Vector2 QuestCardBaseBehaviour::RewardOrigin(const std::string& fallbackChild) const {
    // Each step is a fallback for the one before, ending at the card's own transform, so there is
    // a position even if neither the icon nor the named child exists.
    Engine::Transform* from = currencyIcon ? currencyIcon->transform() : transform()->Find(fallbackChild);
    if (!from) from = transform();
    Engine::Vector3 position = from->position();
    return {position.x, position.y};
}

// The keys must match those used when the tweens start: SetFill uses the image itself, while
// SetStars uses the star's transform. Killing by the star's image would miss the punch.
void AchievementsCardBehaviour::OnDisable() {
    if (progressFill) Tweening::TweenManager::KillByTarget(progressFill.Get());
    for (const auto& star : stars)
        if (star) Tweening::TweenManager::KillByTarget(star->transform());
}

// ---- DailyQuestCard ------------------------------------------------------------------------------

DailyQuestCard::DailyQuestCard(Engine::GameObject* target)
    : _self(target), _behaviour(target ? target->GetComponent<DailyQuestCardBehaviour>() : nullptr) {
    // The manager is looked up once and may be null; the card then still shows its data, but a
    // click does nothing.
    _quests = OptionalService<QuestManager>();
    if (DailyQuestCardBehaviour* behaviour = _behaviour.Get()) {
        if (Engine::UI::Button* button = behaviour->claimButton.Get()) {
            // The click listener is not removed in the destructor, so the button can outlive the
            // card. The expired token keeps the lambda from touching a destroyed `this`.
            std::weak_ptr<int> alive = _alive;
            button->onClick.Subscribe([this, alive] {
                if (!alive.expired()) OnClaimButtonClick();
            });
        }
        // This listener captures `this` without the token, which is why the destructor
        // unsubscribes it while the component still exists. It ends the claim subscription when
        // the view is destroyed before the card.
        _destroyedToken = behaviour->OnDestroyed.Subscribe([this] { StopListening(); });
    }
}

DailyQuestCard::~DailyQuestCard() {
    StopListening();
    if (DailyQuestCardBehaviour* behaviour = _behaviour.Get()) behaviour->OnDestroyed.Unsubscribe(_destroyedToken);
}

void DailyQuestCard::Set(Enumerators::QuestObjective type, const DTO::QuestProgress& progress) {
    _type = type;
    _progress = progress;
    // Taken from the manager rather than from _pending, so a card created or refilled during a
    // running claim shows the loader and listens for the result again.
    bool pending = _quests && _quests->ClaimQuestInProgress() == type;
    Hightlight(pending, _self.Get());
    DailyQuestCardBehaviour* card = _behaviour.Get();
    if (!card) return;
    UpdateLocalization();

    const DTO::QuestConfiguration& configuration = progress.Configuration;
    // A MaxProgress of zero or less is treated as a missing configuration. The check also keeps
    // the division for the fill away from zero.
    if (configuration.MaxProgress > 0) {
        bool complete = QuestManager::IsCompleted(progress);
        SetText(card->progress, std::to_string(progress.Progress) + "/" + std::to_string(configuration.MaxProgress));
        SetText(card->stars, std::to_string(configuration.RewardBS));
        SetText(card->reward, std::to_string(configuration.RewardSC));
        // The cast makes this a float division: 3 of 4 gives 0.75, where integers would give 0.
        SetFill(card->progressFill, static_cast<float>(progress.Progress) / configuration.MaxProgress, false, 0);
        card->SetClaimable(complete && !progress.Claimed);
        if (Engine::UI::Text* stars = card->stars.Get()) {
            auto* calendar = OptionalService<CalendarEventsManager>();
            DTO::CalendarEvent* pass = calendar ? calendar->Get(Enumerators::CalendarEventType::BattlePass) : nullptr;
            // The battle stars show only while a battle pass is running and its last level is not
            // reached. A non-null pass implies a non-null calendar, so the last call needs no
            // check of its own. The parent is switched, so whatever sits beside the number hides
            // with it.
            bool shown = pass && pass->IsRunning(false) && !calendar->IsMaxBattlePassLevel();
            if (Engine::Transform* group = stars->transform()->parent()) group->gameObject()->SetActive(shown);
        }
        UpdateEventState(&progress);
        // Comes after SetClaimable, because the button's look is derived from the flag set there.
        card->SetClaimedLook(progress.Claimed, complete);
    } else {
        Engine::Debug::LogError("Configuration for " + std::string(Enumerators::EnumName(type)) + " is null.");
        card->SetClaimable(false);
        SetFill(card->progressFill, 0, false, 0);
        card->SetClaimedLook(false, false);
        // Without a configuration the card neither shows the loader nor subscribes, whatever the
        // manager reports.
        pending = false;
    }
    SetInClaimProgress(pending);
}

// The title is translated only for objectives the static data describes.
static bool HasDescription(Enumerators::QuestObjective type) {
    // False as well while no static data is loaded; the title then stays the objective's enum
    // name.
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data && data->DailyQuestsDescriptions().HasDescription(type);
}

// Works from the stored _type and _progress, so it can be called alone after a language change,
// and Set must store both before calling it.
void DailyQuestCard::UpdateLocalization() {
    DailyQuestCardBehaviour* card = _behaviour.Get();
    if (!card) return;
    std::string title(Enumerators::EnumName(_type));
    int target = _progress.Configuration.MaxProgress;
    if (HasDescription(_type) && target > 0) {
        // The key number is the enum value plus one. For an objective with value 2, a target of 1
        // gives "daily_quest_number_single_3" and a target of 5 gives
        // "daily_quest_number_plural_3", whose "{0}" becomes "5".
        std::string key = std::string(target < 2 ? "daily_quest_number_single_" : "daily_quest_number_plural_") +
                          std::to_string(static_cast<int>(_type) + 1);
        title = ReplaceFirst(Translate(key), "{0}", std::to_string(target));
    }
    SetText(card->title, title);
}

void DailyQuestCard::UpdateEventState(const DTO::QuestProgress* progress) {
    DailyQuestCardBehaviour* card = _behaviour.Get();
    auto* calendar = OptionalService<CalendarEventsManager>();
    if (!card || !calendar) return;
    const DTO::SeasonEvent* season = nullptr;
    // The first running season event in the calendar's order wins. The battle pass is skipped
    // because it has its own stars block on the card.
    for (const auto& event : calendar->Events()) {
        auto* candidate = dynamic_cast<const DTO::SeasonEvent*>(event.get());
        if (candidate && candidate->Type() != Enumerators::CalendarEventType::BattlePass && candidate->IsRunning(false)) {
            season = candidate;
            break;
        }
    }
    if (Engine::UI::Image* icon = card->eventIcon.Get()) {
        // The block hides when no season event runs or when its last level is reached. This comes
        // before the early returns below so that a reused card does not keep an old block visible.
        if (Engine::Transform* block = icon->transform()->parent())
            block->gameObject()->SetActive(season && !calendar->IsMaxLevel(season->Type()));
    }
    if (!season) return;
    // A season event without static settings keeps the block's icon and text.
    const auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    const auto* settings = data ? data->CalendarEventsData().Get(season->Type()) : nullptr;
    if (!settings) return;
    if (Engine::UI::Image* icon = card->eventIcon.Get()) icon->sprite = settings->rewardIcon;
    if (!progress) {
        Engine::Debug::LogWarning("<color=red>Failed to update a quest info, the Progress was null</color>");
        return;
    }
    if (progress->Configuration.MaxProgress <= 0) {
        Engine::Debug::LogWarning("<color=red>Failed to update a quest info, the Progress.Configuration was null</color>");
        return;
    }
    // Each of these events has its own reward field in the configuration. For another event type
    // the text stays as it was, although the icon above has already changed.
    if (season->Type() == Enumerators::CalendarEventType::Easter)
        SetText(card->eventText, std::to_string(progress->Configuration.RewardEaster));
    else if (season->Type() == Enumerators::CalendarEventType::Thanksgiving)
        SetText(card->eventText, std::to_string(progress->Configuration.RewardThanksgiving));
}

void DailyQuestCard::Dispose() {
    StopListening();
    if (Engine::GameObject* go = _self.Get()) Engine::Object::Destroy(go);
}

// The order matters: the card subscribes through SetInClaimProgress before the request starts, so
// a result raised during the call itself is still heard.
void DailyQuestCard::OnClaimButtonClick() {
    if (!_quests) return;
    OnClaim.Raise(this);
    SetInClaimProgress(true);
    Hightlight(true, _self.Get(), 102);
    std::weak_ptr<int> alive = _alive;
    _quests->ClaimQuestRewards(_type, [this, alive](const std::string& message) {
        if (alive.expired()) return;
        if (auto* popups = OptionalService<NotificationManager>())
            popups->Open(DialogTypeId::ErrorDialog, std::make_shared<Dialogs::ErrorDialogState>(message));
        // The button's interactable flag is not touched during the claim, so this look shows it as
        // claimable again and the player can retry.
        if (DailyQuestCardBehaviour* card = _behaviour.Get())
            card->SetClaimedLook(false, QuestManager::IsCompleted(_progress));
        SetInClaimProgress(false);
        Hightlight(false, _self.Get());
        OnErrorClaim.Raise(this);
    });
}

void DailyQuestCard::SetInClaimProgress(bool pending) {
    _pending = pending;
    if (DailyQuestCardBehaviour* card = _behaviour.Get()) card->SetLoaderShown(pending);
    // Dropping the old subscription first means repeated calls with true leave one listener, and a
    // call with false leaves none.
    StopListening();
    if (pending && _quests) {
        std::weak_ptr<int> alive = _alive;
        _claimedToken = _quests->OnQuestRewardsClaimed.Subscribe(
            [this, alive](Enumerators::QuestObjective objective, const DTO::QuestProgress& progress, QuestManager*) {
                if (!alive.expired()) OnRewardsClaimed(objective, progress);
            });
    }
}

void DailyQuestCard::OnRewardsClaimed(Enumerators::QuestObjective objective, const DTO::QuestProgress& progress) {
    // The manager raises the event with the objective it concerns, so a card has to ignore results
    // for other quests.
    if (objective != _type) return;
    OnClaimFinished.Raise(this);
    StopListening();
    DailyQuestCardBehaviour* card = _behaviour.Get();
    // With another dialog on top the card's position would be the wrong starting point, so the
    // reward starts from (0, 0). The loader is not reset here; the next Set decides it.
    Engine::Vector2 start =
        card && IsTopDialog(DialogTypeId::DailyQuestsDialog) ? card->RewardOrigin(RewardsChild) : Engine::Vector2{0, 0};
    FlyReward(start, progress.Configuration.RewardSC, Enumerators::GameResourceId::SoftCurrency);
}

void DailyQuestCard::StopListening() {
    // The cached pointer is compared with the registered service before it is used, so a manager
    // that has since been removed or replaced is not dereferenced. Clearing the token makes a
    // second call harmless, which matters because Dispose, the destructor and SetInClaimProgress
    // all come through here.
    if (_claimedToken != 0 && _quests && OptionalService<QuestManager>() == _quests)
        _quests->OnQuestRewardsClaimed.Unsubscribe(_claimedToken);
    _claimedToken = 0;
}

// ---- AchievementsCard ----------------------------------------------------------------------------

AchievementsCard::AchievementsCard(Engine::GameObject* target)
    : _self(target), _behaviour(target ? target->GetComponent<AchievementsCardBehaviour>() : nullptr) {
    _achievements = OptionalService<AchievementManager>();
    if (AchievementsCardBehaviour* behaviour = _behaviour.Get()) {
        if (Engine::UI::Button* button = behaviour->claimButton.Get()) {
            std::weak_ptr<int> alive = _alive;
            button->onClick.Subscribe([this, alive] {
                if (!alive.expired()) OnClaimButtonClick();
            });
        }
    }
}

AchievementsCard::~AchievementsCard() { StopListening(); }

void AchievementsCard::Set(Enumerators::AchievementObjective type, const AchievementProgressDetailed& entry, bool animate) {
    _type = type;
    _progress = entry.progress;
    _details = entry.description;
    // As on the quest card, the manager's state decides, so refilling the card during a claim
    // brings the loader back.
    bool pending = _achievements && _achievements->ClaimAchievementInProgress() == type;
    Hightlight(pending, _self.Get());
    // A click sets _animateNext, so the next Set animates even if its caller passes false. It is
    // cleared at once and so counts for one Set.
    animate = animate || _animateNext;
    _animateNext = false;
    AchievementsCardBehaviour* card = _behaviour.Get();
    if (!card) return;
    // The enum name is a stand-by title; UpdateLocalization replaces it when title, description
    // and icon are all present.
    SetText(card->title, std::string(Enumerators::EnumName(type)));

    if (!_details.title.empty() && !_details.description.empty() && _details.Icon) {
        if (card->icon) card->icon->sprite = _details.Icon;
        UpdateLocalization();
        // A one-level achievement shows just the middle star, index 1, and a three-level one shows
        // all three. Other level counts leave the visibility as it is.
        if (card->stars.size() == 3) {
            if (_details.levels == 3)
                for (const auto& star : card->stars) star->gameObject()->SetActive(true);
            if (_details.levels == 1)
                for (std::size_t i = 0; i < 3; ++i) card->stars[i]->gameObject()->SetActive(i == 1);
        }
    }

    const DTO::AchievementConfiguration& configuration = _progress.Configuration;
    // Leaves before the division below, with an empty bar and a button that cannot be pressed.
    if (configuration.MaxProgress <= 0) {
        Engine::Debug::LogError("Configuration for " + std::string(Enumerators::EnumName(type)) + " is null.");
        card->SetClaimable(false);
        SetFill(card->progressFill, 0, false, 0);
        SetFinishedLook(false);
        return;
    }
    // The text is capped at the target: 12 of 10 reads "10/10".
    SetText(card->progress, std::to_string(std::min(_progress.Progress, configuration.MaxProgress)) + "/" +
                                std::to_string(configuration.MaxProgress));
    SetText(card->reward, std::to_string(configuration.RewardHC));
    SetFill(card->progressFill, static_cast<float>(_progress.Progress) / configuration.MaxProgress, animate,
            FillAnimationSeconds);
    SetStars(animate);
    bool complete = AchievementManager::IsCompleted(_progress);
    // Completion alone is not the end, since each level is claimed separately. With 3 levels, a
    // complete entry with ClaimedLevel 2 can be claimed; with ClaimedLevel 3 it is finished and
    // the button is disabled.
    bool finished = complete && _progress.ClaimedLevel >= _details.levels;
    card->SetClaimable(complete && !finished);
    // Sits between its neighbours for a reason: it reads the flag SetClaimable just wrote, and it
    // hides the loader, which SetInClaimProgress must then be able to show again.
    SetFinishedLook(finished);
    SetInClaimProgress(pending);
}

void AchievementsCard::UpdateLocalization() {
    AchievementsCardBehaviour* card = _behaviour.Get();
    if (!card || _details.title.empty() || _details.description.empty() || !_details.Icon) return;
    SetText(card->title, Translate(_details.title));
    SetText(card->description, Translate(_details.description));
}

void AchievementsCard::SetStars(bool animate) {
    AchievementsCardBehaviour* card = _behaviour.Get();
    if (!card || card->stars.size() != 3) return;
    int claimed = _progress.ClaimedLevel;
    if (_details.levels == 1) {
        if (Engine::UI::Image* star = card->stars[1].Get()) star->sprite = claimed > 0 ? card->starBig : card->starBigEmpty;
    } else if (_details.levels == 3) {
        // Stars below the claimed level are filled: with 2 claimed, the small star 0 and the big
        // star 1 are full and star 2 is empty.
        for (int i = 0; i < 3; ++i) {
            Engine::UI::Image* star = card->stars[static_cast<std::size_t>(i)].Get();
            if (!star) continue;
            bool big = i == 1;
            if (i < claimed)
                star->sprite = big ? card->starBig : card->starSmall;
            else
                star->sprite = big ? card->starBigEmpty : card->starSmallEmpty;
        }
    }
    if (!animate) return;
    // Picks the star claimed last: with three levels and 2 claimed it is index 1. With none
    // claimed, max turns -1 into 0. A claimed level of 4 would give 3, which the next line
    // rejects.
    int index = _details.levels == 1 ? 1 : std::max(claimed - 1, 0);
    if (index >= 3 || !card->stars[static_cast<std::size_t>(index)]) return;
    Engine::Transform* star = card->stars[static_cast<std::size_t>(index)]->transform();
    // A punch cut off halfway would leave the star enlarged, and the new one would then return to
    // that size. Killing it and resetting the scale makes every punch start and end at 1.
    Tweening::TweenManager::KillByTarget(star);
    star->SetLocalScale(Engine::Vector3(1, 1, 1));
    // A punch by (1, 1, 1): out to twice the size and back within the star animation.
    Tweening::DOScale(star, Engine::Vector3(2, 2, 2), StarAnimationSeconds / 2)->SetLoops(2, Tweening::LoopType::Yoyo);
}

void AchievementsCard::SetFinishedLook(bool finished) {
    AchievementsCardBehaviour* card = _behaviour.Get();
    if (!card) return;
    card->SetClaimedLook(finished, AchievementManager::IsCompleted(_progress));
    // Hides the loader as part of the look, so a caller that wants it shown has to call
    // SetInClaimProgress(true) afterwards.
    card->SetLoaderShown(false);
}

// Destroys the view object, not this card. The later destructor may call StopListening again,
// which then finds no token.
void AchievementsCard::Dispose() {
    StopListening();
    if (Engine::GameObject* go = _self.Get()) Engine::Object::Destroy(go);
}

void AchievementsCard::OnClaimButtonClick() {
    if (!_achievements) return;
    OnClaim.Raise(this);
    // Set before the request, so the refill that follows a successful claim plays the bar and star
    // animation.
    _animateNext = true;
    SetInClaimProgress(true);
    Hightlight(true, _self.Get(), 102);
    std::weak_ptr<int> alive = _alive;
    _achievements->ClaimAchievementRewards(_type, [this, alive](const std::string&) {
        if (alive.expired()) return;
        // The retry handler shows the claim-error popup; the card only becomes claimable again.
        SetFinishedLook(false);
        SetInClaimProgress(false);
        Hightlight(false, _self.Get());
        OnErrorClaim.Raise(this);
    });
}

void AchievementsCard::SetInClaimProgress(bool pending) {
    _pending = pending;
    if (AchievementsCardBehaviour* card = _behaviour.Get()) card->SetLoaderShown(pending);
    StopListening();
    if (pending && _achievements) {
        std::weak_ptr<int> alive = _alive;
        // The handler receives the progress as the event passes it, so the reward does not depend
        // on what _progress holds by then.
        _claimedToken = _achievements->OnRewardsClaimed.Subscribe(
            [this, alive](Enumerators::AchievementObjective objective, const DTO::AchievementProgress& before) {
                if (!alive.expired()) OnRewardsClaimed(objective, before);
            });
    }
}

void AchievementsCard::OnRewardsClaimed(Enumerators::AchievementObjective objective,
                                        const DTO::AchievementProgress& before) {
    if (objective != _type) return;
    // The subscription ends with the first matching result, so one claim makes the reward fly
    // once.
    StopListening();
    AchievementsCardBehaviour* card = _behaviour.Get();
    Engine::Vector2 start =
        card && IsTopDialog(DialogTypeId::AchievementsDialog) ? card->RewardOrigin(RewardChild) : Engine::Vector2{0, 0};
    FlyReward(start, before.Configuration.RewardHC, Enumerators::GameResourceId::HardCurrency);
}

void AchievementsCard::StopListening() {
    // The same check as on the quest card: the cached manager is used only while it is still the
    // registered service.
    if (_claimedToken != 0 && _achievements && OptionalService<AchievementManager>() == _achievements)
        _achievements->OnRewardsClaimed.Unsubscribe(_claimedToken);
    _claimedToken = 0;
}

}  // namespace Marvane
