/*
 * Builds the object trees of the daily quests and achievements dialogs and of their cards in code,
 * and registers each builder under a template name. A card builder adds its behaviour component
 * first and lets BuildCardBase fill the shared fields, then adds its own reward parts. A dialog
 * builder hands its context the container for the cards and ends with the overlay and loader,
 * whose visibility follows flags bound by name. RegisterAll has to run before these templates are
 * requested.
 */
#include "progression/QuestViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/Countdowns.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/AchievementsDialogContext.h"
#include "progression/DailyQuestsDialogContext.h"
#include "progression/QuestCards.h"

namespace Marvane::Contexts {

namespace {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;
using Marvane::Views::Bind;

const Engine::Color kComplete(0.55f, 1, 0.35f, 1);
const Engine::Color kCannotClaim(0.6f, 0.6f, 0.6f, 1);

// The scroll view with its viewport and the cards' container; the container is returned.
GameObject* CardsList(GameObject& root) {
    GameObject* view = Child(root, "Scroll View", {0, -40}, {1700, 760});
    view->AddComponent<UI::ScrollRect>();
    GameObject* viewport = Child(*view, "Viewport", {0, 0}, {1700, 760});
    return Child(*viewport, "Content", {0, 0}, {1700, 760});
}

// The parts both card kinds share: title, progress with its fill, reward with its icon, the
// claim button with its text and loader, and the claimed mark.
void BuildCardBase(GameObject& root, QuestCardBaseBehaviour& card) {
    // The base sets the size of the card's root, so both card kinds share the same 400 by 560
    // frame.
    Rect(&root)->sizeDelta = {400, 560};
    root.AddComponent<UI::Image>();
    card.title = Label(root, "Title", {0, 200}, {360, 100}, 30);
    GameObject* progressGroup = Child(root, "ProgressGroup", {0, 40}, {360, 60});
    GameObject* bar = Child(*progressGroup, "ProgressBar", {0, 0}, {340, 40});
    bar->AddComponent<UI::Image>();
    auto* fill = Child(*bar, "Fill", {0, 0}, {340, 40})->AddComponent<UI::Image>();
    // A filled image is cut off along its width by its fill amount, so progress can be shown
    // without resizing the bar.
    fill->type = UI::Image::Type::Filled;
    fill->fillMethod = UI::Image::FillMethod::Horizontal;
    fill->raycastTarget = false;
    card.progressFill = fill;
    card.progress = Label(*progressGroup, "ProgressText", {0, 0}, {340, 40}, 26);
    card.progressObjects = {progressGroup};
    // Only the progress text is listed for recolouring; the fill and the title are left out.
    card.colorizeObjects = {card.progress->gameObject()};

    // Takes the same position as ProgressGroup and starts hidden, because the two would overlap if
    // shown together.
    GameObject* claimed = Child(root, "Claimed", {0, 40}, {200, 80});
    claimed->AddComponent<UI::Image>()->raycastTarget = false;
    claimed->SetActive(false);
    card.claimedObjects = {claimed};

    GameObject* button = Child(root, "ClaimButton", {0, -200}, {300, 100});
    // Unlike the decorative images, this one keeps its raycast setting, since the button needs a
    // graphic that can be hit to receive clicks.
    auto* image = button->AddComponent<UI::Image>();
    auto* claim = button->AddComponent<UI::Button>();
    claim->targetGraphic = image;
    card.claimButton = claim;
    card.claimButtonText = Label(*button, "Label", {0, 0}, {300, 100}, 32);
    card.claimButtonText->text = "Claim";
    // A child of the button created after the label, so it is drawn over the text; it starts
    // hidden.
    GameObject* loader = Child(*button, "Loader", {0, 0}, {60, 60});
    loader->AddComponent<UI::Image>()->raycastTarget = false;
    loader->SetActive(false);
    card.loader = loader;

    card.completeColor = kComplete;
    card.cannotClaimColor = kCannotClaim;
    card.canClaimSprite = UI::MakeSprite("button_claim");
    card.cannotClaimSprite = UI::MakeSprite("button_claim_disabled");
}

void BuildDailyQuestCard(GameObject& root) {
    // The component must exist before BuildCardBase, which writes the shared parts into its
    // fields.
    auto* card = root.AddComponent<DailyQuestCardBehaviour>();
    BuildCardBase(root, *card);
    // The child's name comes from a constant of DailyQuestCard, so both sides stay in step when it
    // is renamed. The three columns inside are 120 wide each and together fill the 360 of this
    // row.
    GameObject* rewards = Child(root, DailyQuestCard::RewardsChild, {0, -80}, {360, 80});
    GameObject* coins = Child(*rewards, "Coins", {-120, 0}, {120, 80});
    GameObject* coinIcon = Child(*coins, "Icon", {-30, 0}, {50, 50});
    coinIcon->AddComponent<UI::Image>()->raycastTarget = false;
    // The card keeps the icon's object here, whereas eventIcon further down keeps the image
    // component.
    card->currencyIcon = coinIcon;
    card->reward = Label(*coins, "Amount", {30, 0}, {70, 60}, 28);
    GameObject* stars = Child(*rewards, "Stars", {0, 0}, {120, 80});
    Child(*stars, "Icon", {-30, 0}, {50, 50})->AddComponent<UI::Image>()->raycastTarget = false;
    card->stars = Label(*stars, "Amount", {30, 0}, {70, 60}, 28);
    GameObject* event = Child(*rewards, "Event", {120, 0}, {120, 80});
    auto* eventIcon = Child(*event, "Icon", {-30, 0}, {50, 50})->AddComponent<UI::Image>();
    eventIcon->raycastTarget = false;
    card->eventIcon = eventIcon;
    card->eventText = Label(*event, "Amount", {30, 0}, {70, 60}, 28);
    // Only the event column starts hidden; coins and stars are active from the start.
    event->SetActive(false);
}

void BuildAchievementsCard(GameObject& root) {
    auto* card = root.AddComponent<AchievementsCardBehaviour>();
    BuildCardBase(root, *card);
    auto* icon = Child(root, "Icon", {0, 120}, {120, 120})->AddComponent<UI::Image>();
    icon->raycastTarget = false;
    card->icon = icon;
    card->description = Label(root, "Description", {0, 100}, {360, 60}, 22);
    GameObject* reward = Child(root, AchievementsCard::RewardChild, {0, -80}, {200, 80});
    GameObject* gemIcon = Child(*reward, "Icon", {-40, 0}, {50, 50});
    gemIcon->AddComponent<UI::Image>()->raycastTarget = false;
    card->currencyIcon = gemIcon;
    card->reward = Label(*reward, "Amount", {30, 0}, {100, 60}, 28);
    GameObject* stars = Child(root, "Stars", {0, 260}, {300, 80});
    for (int i = 0; i < 3; ++i) {
        // The middle star is larger and raised: the stars sit at x -90, 0 and 90, with sizes 60,
        // 80 and 60, and the middle one at y 10.
        bool big = i == 1;
        auto* star = Child(*stars, "Star" + std::to_string(i), {(i - 1) * 90.0f, big ? 10.0f : 0.0f},
                           big ? Vector2{80, 80} : Vector2{60, 60})
                         ->AddComponent<UI::Image>();
        star->raycastTarget = false;
        // The order is left to right, so index 1 is the big star and the one that the big sprites
        // below are meant for.
        card->stars.push_back(star);
    }
    card->starSmall = UI::MakeSprite("star_small");
    card->starSmallEmpty = UI::MakeSprite("star_small_empty");
    card->starBig = UI::MakeSprite("star_big");
    card->starBigEmpty = UI::MakeSprite("star_big_empty");
}

// The overlay over everything but a lifted card, and the loader, each shown by its flag.
void BuildOverlayAndLoader(GameObject& root) {
    // Created after the cards' list, so it is drawn over the cards, and the loader after it is
    // drawn over the overlay. Dialog builders therefore call this function last.
    GameObject* overlay = Marvane::Views::Stretched(root, "Overlay");
    overlay->AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.5f);
    // The flag is found by its name, so renaming it in a dialog's context means changing this
    // string too.
    ShowWhen(overlay, "IsBlocked");
    GameObject* loader = Child(root, "Loader", {0, 0}, {120, 120});
    loader->AddComponent<UI::Image>()->raycastTarget = false;
    ShowWhen(loader, "IsLoaderShown");
}

void BuildDailyQuestsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    // Lets the whole dialog be faded or made non-interactive as one group.
    root.AddComponent<UI::CanvasGroup>();
    auto* context = root.AddComponent<Dialogs::DailyQuestsDialogContext>();
    // The context gets the innermost Content object, not the scroll view, so cards placed there
    // belong to the scrolled part.
    context->container = CardsList(root)->transform();
    GameObject* timer = Child(root, "Countdown", {0, 440}, {600, 80});
    auto* countdown = timer->AddComponent<CountdownRealtime>();
    countdown->_countdownText = Label(*timer, "Text", {0, 0}, {600, 80}, 32);
    context->countdown = countdown;
    BuildOverlayAndLoader(root);
}

void BuildAchievementsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::CanvasGroup>();
    auto* context = root.AddComponent<Dialogs::AchievementsDialogContext>();
    context->container = CardsList(root)->transform();
    GameObject* header = Child(root, "Header", {0, 440}, {800, 80});
    // The last two arguments are the context's property and the component's property it feeds. The
    // object's own name is independent of them, as the Count object bound to CountText shows.
    Bind(Label(*header, "CollectedLabel", {-120, 0}, {500, 80}, 30)->gameObject(), "CollectedLabel", "text");
    Bind(Label(*header, "Count", {260, 0}, {200, 80}, 34)->gameObject(), "CountText", "text");
    BuildOverlayAndLoader(root);
}

}  // namespace

void QuestViews::RegisterAll() {
    // The flag lives for the whole process, so repeated calls register the templates only once.
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::DailyQuestsDialog), BuildDailyQuestsDialog);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::AchievementsDialog), BuildAchievementsDialog);
    // Cards are registered under the constants of their dialog contexts, while the dialogs use the
    // text of their type id.
    UI::ViewTemplates::Register(Dialogs::DailyQuestsDialogContext::CardTemplate, BuildDailyQuestCard);
    UI::ViewTemplates::Register(Dialogs::AchievementsDialogContext::CardTemplate, BuildAchievementsCard);
}

}  // namespace Marvane::Contexts
