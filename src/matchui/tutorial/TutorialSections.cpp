/*
 * Runs the tutorial lessons of the menus as chains of callbacks: a lesson shows a translated
 * message, highlights a control, waits for a click or a screen event and finally reports its stage
 * to the tutorial manager. Start takes a fresh run number from BeginRun, and the later steps carry
 * that number and test it with Live, so steps of a restarted, disposed or abandoned lesson do
 * nothing. NextFrame puts off a step until the current click or layout change is over. The garage
 * and shop lessons also subscribe to screen events; they keep the source and token of a
 * subscription together and drop them in Dispose and again at the beginning of Start.
 */
#include "matchui/tutorial/TutorialSections.h"

#include "app/DataManager.h"
#include "app/LocalizationManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/Utilities.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ResourcePanelContext.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/model/User.h"
#include "garage/CurrentKartActionButtonContext.h"
#include "garage/CurrentKartDialogContext.h"
#include "garage/KartCardsContainerContext.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "menus/KartPartsItemContext.h"
#include "menus/LobbyDialogContext.h"
#include "menus/ProfileDialogContext.h"
#include "menus/ShopDialogContext.h"
#include "menus/ShopItemsCell.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "progression/DailyRewardsDialogContext.h"
#include "progression/ResourcePanelManager.h"

namespace Marvane {

using Dialogs::DialogTypeId;

namespace {

// Live compares Type with the manager's current section, so a lesson without this call would never
// count as live. The CompleteStage calls below spell out the same pair by hand; a changed pair has
// to be changed in both places.
void Kind(TutorialSectionBase& section, TutorialSectionType type, TutorialSectionType next) {
    section.Type = type;
    section.NextStage = next;
}

// The top screen dialog as `T`; none when another screen (or none) is on top.
template <typename T>
T* TopScreen(Dialogs::DialogManager* dialogs) {
    // dynamic_cast turns a null pointer into null, so callers need one test for no manager, no
    // screen and a screen of another type.
    return dialogs ? dynamic_cast<T*>(dialogs->GetLast()) : nullptr;
}

// Without a localization service the key itself is the text, so the message still appears and its
// callback still carries the lesson on.
std::string Translate(LocalizationManager* localization, const std::string& key) {
    return localization ? localization->GetTranslation(key) : key;
}

ResourcePanelContext* ResourcePanel(ResourcePanelManager* panels) {
    // A null argument means the caller has no cached manager; the service is then asked again on
    // each call.
    if (!panels) panels = OptionalService<ResourcePanelManager>();
    return panels ? panels->ResourcePanel() : nullptr;
}

::Model::User* CurrentUser(DataManager* data) {
    // The pointer cached in Init may be null, so the service gets a second chance at the moment
    // the user is needed.
    if (!data) data = OptionalService<DataManager>();
    return data ? data->CurrentUser() : nullptr;
}

}  // namespace

// ---- shared by the menu lessons -----------------------------------------------------------------

std::uint64_t TutorialMenuSection::BeginRun() { return ++_run; }

// Raising the counter without handing out the number leaves every earlier run stale. If run 3 was
// active, _run becomes 4 and a waiting callback that holds 3 fails Live; the next Start gets 5.
void TutorialMenuSection::Dispose() { ++_run; }

// True only while the run is the latest one, the tutorial is on and the manager still stands at
// this lesson's section. A true result also proves that _tutorialManager is set, which is why the
// callbacks use it without a test of their own after this check.
bool TutorialMenuSection::Live(std::uint64_t run) const {
    return run == _run && _tutorialManager && _tutorialManager->IsTutorial() &&
           _tutorialManager->CurrentTutorialStage().CurrentTutorialSection() == Type;
}

// Runs the action after the given number of frames if the run is still live then. The action
// itself needs no Live check at its top, but callbacks it registers run later and must check
// again.
void TutorialMenuSection::NextFrame(std::uint64_t run, std::function<void()> action, int frames) {
    // A weak copy does not keep _alive going, so it expires together with the section.
    std::weak_ptr<int> alive = _alive;
    Utilities::DoActionNextFrame(
        [this, alive, run, action = std::move(action)] {
            // The expiry test has to come first: Live reads members, which no longer exist once
            // the section is destroyed.
            if (alive.expired() || !Live(run)) return;
            action();
        },
        frames);
}

// ---- nickname ---------------------------------------------------------------------------------------

void TutorialSectionNickname::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::SetNickname, TutorialSectionType::Gameplay);
}

void TutorialSectionNickname::Dispose() {
    TutorialMenuSection::Dispose();
    _waitingForName = false;
}

// The chain is lobby, first message, click on the profile entry, second message, accepted name,
// third message, stage complete. With another screen on top it logs and returns, but BeginRun has
// already cancelled the previous run by then.
void TutorialSectionNickname::Start() {
    const std::uint64_t run = BeginRun();
    _waitingForName = false;
    auto* lobby = TopScreen<Contexts::LobbyDialogContext>(_dialogManager);
    if (!lobby) {
        Engine::Debug::Log("The last dialog is not LobbyDialogContext");
        return;
    }
    // This section keeps no panel manager, so null makes the helper look it up.
    if (ResourcePanelContext* panel = ResourcePanel(nullptr)) panel->Disable();
    lobby->SetIsActiveDriverRenderer(false);
    lobby->SetIsActivePlayerProgress(false);
    ShowMessage(Translate(_localizationManager, "tutorial_text_message_0"), [this, run] {
        if (!Live(run)) return;
        TriggerOverlay(true, Y_OFFSET_MEDIUM, true, -1);
        RegisterCallback([this, run] { OnProfileClicked(run); }, true);
    });
}

// The profile screen is looked up when the message's callback runs, not at the click. If another
// screen is on top at that point no name hook is made, though the overlay is still shown.
void TutorialSectionNickname::OnProfileClicked(std::uint64_t run) {
    if (!Live(run)) return;
    ShowMessage(Translate(_localizationManager, "tutorial_text_message_1"), [this, run] {
        if (!Live(run)) return;
        if (auto* profile = TopScreen<Contexts::ProfileDialogContext>(_dialogManager)) {
            _waitingForName = true;
            // Not removed here: it goes with the profile screen. The run check keeps a rename
            // after this lesson from completing anything.
            std::weak_ptr<int> alive = _alive;
            profile->OnSuccessfullyValidated.Subscribe([this, alive, run](const std::string& name) {
                if (!alive.expired()) OnNicknameAccepted(run, name);
            });
        }
        TriggerOverlay(true, Y_OFFSET_NONE, false, -1);
    });
}

void TutorialSectionNickname::OnNicknameAccepted(std::uint64_t run, const std::string& name) {
    if (!Live(run) || !_waitingForName) return;
    // Cleared before the message is shown, so a second accepted name in the same run neither
    // repeats the message nor completes the stage twice.
    _waitingForName = false;
    std::string text = Translate(_localizationManager, "tutorial_text_message_2");
    // Only the first placeholder is replaced, and 3 is the length of "{0}": "Hi {0}!" with the
    // name "Rook" becomes "Hi Rook!". A text without the placeholder is shown unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    ShowMessage(text, [this, run] {
        if (!Live(run)) return;
        _tutorialManager->CompleteStage(TutorialSectionType::SetNickname, TutorialSectionType::Gameplay);
    });
}

// ---- gameplay (the match lesson) --------------------------------------------------------------------


// ---- daily rewards ----------------------------------------------------------------------------------

void TutorialSectionRewards::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Rewards, TutorialSectionType::None);
}

// Rewards that were already claimed stop the tutorial at once, without a message. Otherwise the
// message is followed by the bar animation, during which the screen is locked, and then by the
// overlay that points the player to the claim.
void TutorialSectionRewards::Start() {
    const std::uint64_t run = BeginRun();
    if (_tutorialManager && _tutorialManager->ClaimedDailyRewards()) {
        _tutorialManager->Stop();
        return;
    }
    ShowMessage(Translate(_localizationManager, "tutorial_text_how_get_boxes_with_parts"), [this, run] {
        if (!Live(run)) return;
        auto* screen = TopScreen<Contexts::DailyRewardsDialogContext>(_dialogManager);
        if (!screen) return;
        RegisterCallback([this, run] { OnClaimClicked(run); }, true);
        auto* group = screen->GetComponent<Engine::UI::CanvasGroup>();
        if (group) group->interactable = false;
        // AnimateBar returns the time that serves as the delay below, so the lock lasts as long as
        // the animation it covers.
        const float duration = screen->AnimateBar();
        // The delayed call goes through a Ref and tests it, because the screen may be gone when
        // the time is up.
        Engine::Ref<Engine::UI::CanvasGroup> groupRef(group);
        std::weak_ptr<int> alive = _alive;
        // The screen is given back even when the lesson ended meanwhile.
        Utilities::DoActionDelayed(
            [this, alive, run, groupRef] {
                if (Engine::UI::CanvasGroup* g = groupRef.Get()) g->interactable = true;
                if (alive.expired() || !Live(run)) return;
                TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
            },
            duration);
    });
}

void TutorialSectionRewards::OnClaimClicked(std::uint64_t run) {
    if (!Live(run)) return;
    // Set before the stage is completed, so whatever the completion starts already sees the
    // rewards as claimed. A later Start of this lesson then takes its early exit.
    _tutorialManager->SetClaimedDailyRewards(true);
    _tutorialManager->CompleteStage(TutorialSectionType::Rewards, TutorialSectionType::None);
}

// ---- garage -----------------------------------------------------------------------------------------

void TutorialSectionGarage::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Garage, TutorialSectionType::None);
    _dataManager = OptionalService<DataManager>();
}

// The garage hooks capture a bare this without the _alive test that NextFrame makes, so they have
// to be removed here, before the section can go away.
void TutorialSectionGarage::Dispose() {
    TutorialMenuSection::Dispose();
    DropKartBoughtHook();
    DropScreenHooks();
}

void TutorialSectionGarage::DropKartBoughtHook() {
    // OnKartBought belongs to the class and not to one button, so it does not vanish with a screen
    // and has to be unsubscribed explicitly. Token 0 stands for no subscription.
    if (_kartBoughtToken != 0) Contexts::CurrentKartActionButtonContext::OnKartBought.Unsubscribe(_kartBoughtToken);
    _kartBoughtToken = 0;
    _onKartPurchasedCallback = nullptr;
}

// Screens can be destroyed before the lesson ends, so their hooks are removed through the Ref only
// if the source still exists. Source and token are cleared together, which makes a repeated call
// harmless.
void TutorialSectionGarage::DropScreenHooks() {
    if (_openedToken != 0 && _dialogManager) _dialogManager->OnOpened.Unsubscribe(_openedToken);
    _openedToken = 0;
    if (Contexts::CurrentKartDialogContext* screen = _animationSource.Get())
        screen->OnAnimationFinished.Unsubscribe(_animationToken);
    _animationSource.Reset();
    _animationToken = 0;
    if (Contexts::KartCardsContainerContext* cards = _squadSource.Get()) cards->OnAddedToSquad.Unsubscribe(_squadToken);
    _squadSource.Reset();
    _squadToken = 0;
}

// The squad takes the kart only where the squad rule allows it: a bought kart, not yet in the
// squad, and a free place. Anything else is logged and the lesson goes on.
void TutorialSectionGarage::AddKartToSquad() {
    ::Model::User* user = CurrentUser(_dataManager);
    if (!user) return;
    const std::string name(Enumerators::EnumName(KART_FOR_SQUAD));
    ::Model::UserKartData* kart = user->KartsDataContainer().Find(KART_FOR_SQUAD);
    if (!kart || !kart->bought) {
        Engine::Debug::LogWarning(name + " is not bought; the squad stays as it is");
        return;
    }
    // Already in the squad: nothing to do and nothing to log.
    if (kart->favourite) return;
    // Counts the karts that are both bought and favourite, skipping null records. With 3 slots, a
    // count of 3 means full and the kart is refused; a count of 2 leaves a place for it.
    int squad = 0;
    for (const auto& record : user->KartsDataContainer().Karts)
        if (record && record->bought && record->favourite) ++squad;
    if (squad >= user->NumberOfStationKartSlots) {
        Engine::Debug::LogWarning("The squad is full; " + name + " is not added");
        return;
    }
    ::Model::Commands::UserCommands::KartFavouriteCommand(*user, KART_FOR_SQUAD, true, -1, true, true).Execute();
}

// The squad is prepared first, then the steps follow one another: kart screen opened, its
// animation finished, card clicked, unlock clicked, kart bought, kart added to the squad. Old
// hooks are dropped before new ones are made, as a new token would overwrite the old one and leave
// its subscription in place.
void TutorialSectionGarage::Start() {
    const std::uint64_t run = BeginRun();
    DropKartBoughtHook();
    DropScreenHooks();
    AddKartToSquad();
    ShowMessage(Translate(_localizationManager, "tutorial_text_make_new_car"), [this, run] {
        if (!Live(run)) return;
        TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
        if (auto* lobby = TopScreen<Contexts::LobbyDialogContext>(_dialogManager)) {
            lobby->SetIsActiveDriverRenderer(true);
            // The entry's own action opens the kart screen.
            RegisterCallback([] {}, true);
        }
    });
    // Subscribed in Start itself and not in the message's callback. The hook ignores other dialog
    // types and stays until the kart screen opens or the hooks are dropped.
    if (_dialogManager)
        _openedToken = _dialogManager->OnOpened.Subscribe([this, run](DialogTypeId type) {
            if (type == DialogTypeId::CurrentKartDialog) OnKartScreenOpened(run);
        });
}

// One-shot: the hook is removed before the Live check, so a stale run does not leave it behind
// either.
void TutorialSectionGarage::OnKartScreenOpened(std::uint64_t run) {
    if (_openedToken != 0 && _dialogManager) _dialogManager->OnOpened.Unsubscribe(_openedToken);
    _openedToken = 0;
    if (!Live(run)) return;
    auto* screen = TopScreen<Contexts::CurrentKartDialogContext>(_dialogManager);
    if (!screen) return;
    // The source is remembered with its token because another screen may be on top when the hook
    // has to be removed.
    _animationSource = screen;
    _animationToken = screen->OnAnimationFinished.Subscribe([this, run] { OnKartScreenAnimationFinished(run); });
}

// The card may be clicked only after the animation, so the callback and the overlay are set up
// here and not when the screen opens. Like the opening hook, this one removes itself even for a
// stale run.
void TutorialSectionGarage::OnKartScreenAnimationFinished(std::uint64_t run) {
    if (Contexts::CurrentKartDialogContext* screen = _animationSource.Get())
        screen->OnAnimationFinished.Unsubscribe(_animationToken);
    _animationSource.Reset();
    _animationToken = 0;
    if (!Live(run)) return;
    RegisterCallback([this, run] { OnCardClicked(run); }, true);
    TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
}

void TutorialSectionGarage::OnCardClicked(std::uint64_t run) {
    if (!Live(run)) return;
    // The card's own press previews the kart first; the button reads "assemble" by then.
    NextFrame(run, [this, run] {
        RegisterCallback([this, run] { OnUnlockClicked(run); }, false);
        TriggerOverlay(true, Y_OFFSET_ALMOST_HIGH, false, -1);
    });
}

void TutorialSectionGarage::OnUnlockClicked(std::uint64_t run) {
    if (!Live(run)) return;
    // The click may come more than once before a purchase. Dropping the earlier hook first keeps a
    // single subscription, and with it a single step forward per purchase.
    DropKartBoughtHook();
    _onKartPurchasedCallback = [this, run](Enumerators::KartId) { OnKartBought(run); };
    _kartBoughtToken = Contexts::CurrentKartActionButtonContext::OnKartBought.Subscribe(_onKartPurchasedCallback);
}

// The id of the bought kart is not looked at, so the purchase of any kart moves the lesson on.
void TutorialSectionGarage::OnKartBought(std::uint64_t run) {
    DropKartBoughtHook();
    if (!Live(run)) return;
    ShowMessage(Translate(_localizationManager, "tutorial_text_car_get"), [this, run] {
        if (!Live(run)) return;
        auto* screen = TopScreen<Contexts::CurrentKartDialogContext>(_dialogManager);
        // Covers both a different top screen and a kart screen without a card container. No squad
        // hook is made then, but the overlay below is still shown.
        if (Contexts::KartCardsContainerContext* cards = screen ? screen->kartCardsContainerContext.Get() : nullptr) {
            if (Contexts::KartCardsContainerContext* old = _squadSource.Get()) old->OnAddedToSquad.Unsubscribe(_squadToken);
            _squadSource = cards;
            _squadToken = cards->OnAddedToSquad.Subscribe([this, run](Contexts::KartCartItemContext*, bool added) {
                // The event also reports removals; those leave the hook in place, and the lesson
                // goes on waiting for an addition.
                if (added) OnAddedToSquad(run);
            });
        }
        TriggerOverlay(true, Y_OFFSET_MEDIUM, false, 3);
    });
}

// Completes the stage first and then returns to the lobby for a closing message. That message's
// callback checks Live again, so it acts only if the manager still has this section as the current
// one after CompleteStage.
void TutorialSectionGarage::OnAddedToSquad(std::uint64_t run) {
    if (Contexts::KartCardsContainerContext* cards = _squadSource.Get()) cards->OnAddedToSquad.Unsubscribe(_squadToken);
    _squadSource.Reset();
    _squadToken = 0;
    if (!Live(run)) return;
    TriggerOverlay(false, 0, false, -1);
    _tutorialManager->CompleteStage(TutorialSectionType::Garage, TutorialSectionType::None);
    if (!_dialogManager) return;
    _dialogManager->CloseAll();
    _dialogManager->Open(DialogTypeId::LobbyDialog);
    // Opening the lobby does not prove that it is on top. If it is not, the lesson ends here
    // without the closing message; the stage has been completed already.
    if (!TopScreen<Contexts::LobbyDialogContext>(_dialogManager)) return;
    ShowMessage(Translate(_localizationManager, "tutorial_text_successful_training"), [this, run] {
        if (!Live(run)) return;
        _tutorialManager->CurrentTutorialStage().NextStep();
        TriggerOverlay(true, Y_OFFSET_HIGH, false, -1);
        if (auto* lobby = TopScreen<Contexts::LobbyDialogContext>(_dialogManager)) lobby->SetIsActiveDriverRenderer(true);
    });
}

// ---- shop -------------------------------------------------------------------------------------------

void TutorialSectionShop::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Shop, TutorialSectionType::None);
    _resourcePanelManager = OptionalService<ResourcePanelManager>();
}

void TutorialSectionShop::Dispose() {
    TutorialMenuSection::Dispose();
    DropBonusHooks();
}

// The start and success tokens belong to the same bonus item, so they are removed under one test
// of that item. After the reset a second call finds no source and does nothing.
void TutorialSectionShop::DropBonusHooks() {
    if (Dialogs::ShopDialogContext* shop = _shop.Get()) shop->OnFreeItemLoaded.Unsubscribe(_freeItemToken);
    _shop.Reset();
    _freeItemToken = 0;
    if (Contexts::DailyBonusItemContext* bonus = _bonus.Get()) {
        bonus->OnStartPurchasing.Unsubscribe(_startToken);
        bonus->OnMadePurchaseSuccess.Unsubscribe(_successToken);
    }
    _bonus.Reset();
    _startToken = 0;
    _successToken = 0;
}

// Needs the shop as the top screen. The lesson then waits for the free item's tile, for the start
// of its purchase and for the success, which closes the shop and completes the stage.
void TutorialSectionShop::Start() {
    const std::uint64_t run = BeginRun();
    DropBonusHooks();
    auto* shop = TopScreen<Dialogs::ShopDialogContext>(_dialogManager);
    if (!shop) return;
    _shop = shop;
    _freeItemToken = shop->OnFreeItemLoaded.Subscribe([this, run](Contexts::SmallShopItemForm* tile) {
        // Taken before _shop is reset, since the scroll area is still needed from this screen
        // further down.
        Dialogs::ShopDialogContext* screen = _shop.Get();
        if (screen) screen->OnFreeItemLoaded.Unsubscribe(_freeItemToken);
        _shop.Reset();
        _freeItemToken = 0;
        if (!Live(run)) return;
        // Null for a missing tile as well as for a tile with another kind of item. The lesson
        // cannot go on without the daily bonus, so the whole tutorial is stopped and the stage is
        // not reported as complete.
        auto* bonus = tile ? dynamic_cast<Contexts::DailyBonusItemContext*>(tile->GetShopItemContext()) : nullptr;
        if (!bonus) {
            Engine::Debug::Log("Free item is null");
            _tutorialManager->Stop();
            TriggerOverlay(false, 0, false, -1);
            return;
        }
        _bonus = bonus;
        _startToken = bonus->OnStartPurchasing.Subscribe([this, run] {
            if (Contexts::DailyBonusItemContext* b = _bonus.Get()) {
                // Removed before StartTutorialPurchasing is called, so the lesson is not entered
                // again should that call raise the same event.
                b->OnStartPurchasing.Unsubscribe(_startToken);
                _startToken = 0;
                if (Live(run)) b->StartTutorialPurchasing();
            }
        });
        _successToken = bonus->OnMadePurchaseSuccess.Subscribe(
            [this, run](const std::string&, const std::vector<RewardItemContent>&) {
                if (Contexts::DailyBonusItemContext* b = _bonus.Get()) {
                    // The start token may be 0 by now, if the start handler has already removed
                    // itself.
                    b->OnStartPurchasing.Unsubscribe(_startToken);
                    b->OnMadePurchaseSuccess.Unsubscribe(_successToken);
                    // Done ahead of the Live check, so the item leaves its tutorial purchase even
                    // when the tutorial has ended in the meantime.
                    b->StopTutorialPurchasing();
                }
                _bonus.Reset();
                _startToken = 0;
                _successToken = 0;
                if (!Live(run)) return;
                TriggerOverlay(false, 0, false, -1);
                if (_dialogManager) {
                    _dialogManager->CloseAll();
                    _dialogManager->Open(DialogTypeId::LobbyDialog);
                }
                if (ResourcePanelContext* panel = ResourcePanel(_resourcePanelManager)) panel->SetIsInteractableButtons(true);
                _tutorialManager->CompleteStage(TutorialSectionType::Shop, TutorialSectionType::None);
            });
        // Copied as a Ref because the calls below run in later frames, when the shop may be
        // closed.
        Engine::Ref<Engine::UI::ScrollRect> scroll = screen ? screen->scroll : Engine::Ref<Engine::UI::ScrollRect>();
        // Moves the list to its start. The scrollbar is used if there is one; otherwise the
        // position is set on the scroll area directly.
        if (Engine::UI::ScrollRect* s = scroll.Get()) {
            if (s->horizontalScrollbar)
                s->horizontalScrollbar->SetValue(0);
            else
                s->SetHorizontalNormalizedPosition(0);
        }
        // The overlay is switched off and on again in a later frame, so it is set up afresh with
        // the list already moved to its start.
        NextFrame(run, [this] {
            TriggerOverlay(false, 0, false, -1);
            TriggerOverlay(true, Y_OFFSET_NONE, false, -1);
        });
        NextFrame(
            run,
            [scroll] {
                // Scrolling is disabled two frames later and not at once, which leaves the scroll
                // area enabled while the new position takes effect.
                if (Engine::UI::ScrollRect* s = scroll.Get()) s->SetEnabled(false);
            },
            2);
    });
}

// ---- matchmaking ------------------------------------------------------------------------------------

void TutorialSectionMatchmaking::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Matchmaking, TutorialSectionType::None);
}

// Without the lobby on top nothing is registered and the stage stays open. Otherwise one click on
// the highlighted button finishes the lesson.
void TutorialSectionMatchmaking::Start() {
    const std::uint64_t run = BeginRun();
    auto* lobby = TopScreen<Contexts::LobbyDialogContext>(_dialogManager);
    if (!lobby) return;
    TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
    // Kept: the play button's own action (the match search) runs beside it.
    RegisterCallback(
        [this, run] {
            if (!Live(run)) return;
            TriggerOverlay(false, 0, false, -1);
            // The stage is completed while the tutorial is still running, and only then is the
            // tutorial stopped.
            _tutorialManager->CompleteStage(TutorialSectionType::Matchmaking, TutorialSectionType::None);
            _tutorialManager->Stop();
        },
        false);
    lobby->SetIsActiveDriverRenderer(true);
}

// ---- perks ------------------------------------------------------------------------------------------

void TutorialSectionPerks::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::Perks, TutorialSectionType::None);
    _dataManager = OptionalService<DataManager>();
}

// Needs the kart screen on top. The chain is a message, two highlighted clicks and a closing
// message whose callback records the lesson as done.
void TutorialSectionPerks::Start() {
    const std::uint64_t run = BeginRun();
    if (!TopScreen<Contexts::CurrentKartDialogContext>(_dialogManager)) {
        Engine::Debug::Log("The Last dialog is not CurrentKartDialogContext");
        return;
    }
    NextFrame(run, [this, run] {
        // No null test is needed, as NextFrame has just passed Live for this run.
        _tutorialManager->SetUpTutorialDriver();
        ShowMessage(Translate(_localizationManager, "tutorial_text_message_17"), [this, run] {
            if (!Live(run)) return;
            TriggerOverlay(true, Y_OFFSET_MEDIUM, false, -1);
            RegisterCallback(
                [this, run] {
                    if (!Live(run)) return;
                    // The second callback is registered in a later frame and not inside the first
                    // click, so that one click cannot serve both steps.
                    NextFrame(run, [this, run] {
                        RegisterCallback(
                            [this, run] {
                                if (!Live(run)) return;
                                NextFrame(run, [this, run] {
                                    TriggerOverlay(false, 0, false, -1);
                                    ShowMessage(
                                        Translate(_localizationManager, "tutorial_text_message_18"),
                                        [this, run] {
                                            if (!Live(run)) return;
                                            // Without a user only the done mark is skipped; the
                                            // stage is still completed and the tutorial stopped.
                                            if (::Model::User* user = CurrentUser(_dataManager))
                                                user->TutorialDataContainer().SetPerkTutorialIsDone();
                                            _tutorialManager->CompleteStage(TutorialSectionType::Perks, TutorialSectionType::None);
                                            _tutorialManager->Stop();
                                        },
                                        false);
                                });
                            },
                            true);
                        TriggerOverlay(true, Y_OFFSET_ALMOST_HIGH, false, -1);
                    });
                },
                true);
        });
    });
}

// ---- level progress ---------------------------------------------------------------------------------

void TutorialSectionLevelProgress::Init() {
    TutorialSectionBase::Init();
    Kind(*this, TutorialSectionType::LevelProgress, TutorialSectionType::None);
    _dataManager = OptionalService<DataManager>();
}

// The shortest lesson: one message and no highlighted control. The done mark is set when the
// message's callback runs, so a run that went stale before that leaves the user's record
// unchanged.
void TutorialSectionLevelProgress::Start() {
    const std::uint64_t run = BeginRun();
    // Tested here because no Live check has run yet in this call.
    if (_tutorialManager) _tutorialManager->SetUpTutorialDriver();
    ShowMessage(Translate(_localizationManager, "tutorial_text_message_19"), [this, run] {
        if (!Live(run)) return;
        if (::Model::User* user = CurrentUser(_dataManager)) user->TutorialDataContainer().SetLevelProgressTutorialIsDone();
        _tutorialManager->CompleteStage(TutorialSectionType::LevelProgress, TutorialSectionType::None);
        _tutorialManager->Stop();
    });
}

}  // namespace Marvane
