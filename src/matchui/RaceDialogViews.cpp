/*
 * Builds the match dialogs and the result rows in code, as builder functions registered by name
 * with ViewTemplates. RegisterAll ties each builder to its name; when a template is instantiated,
 * its builder adds the objects and components to the given root and hands the dialog context
 * pointers to the parts it drives. RaceResultsDialogContext later asks for the rows by the names
 * BuildRaceResults gives it. Object names, nesting and the order of the lists filled here are
 * therefore relied on by the contexts.
 */
#include "matchui/RaceDialogViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/fading/FadeImage.h"
#include "garage/DriverAnimator.h"
#include "garage/DriverObjectSelector.h"
#include "matchui/EndMatchImage.h"
#include "matchui/LeaderboardsItem.h"
#include "matchui/MatchStarterDialogContext.h"
#include "matchui/RaceEndDialogContext.h"
#include "matchui/RaceResultsDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Picture;
using Marvane::Views::Rect;
using Marvane::Views::Stretched;

constexpr Vector2 ROW_SIZE{900, 90};

// A button whose clicks the view model subscribes itself.
UI::Button* PlainButton(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    // Used for the continue and share buttons, whose onClick RaceResultsDialogContext subscribes
    // when it opens; the label starts without a translation.
    GameObject* go = Child(parent, name, position, size);
    auto* button = go->AddComponent<UI::Button>();
    button->targetGraphic = go->AddComponent<UI::Image>();
    Label(*go, "Label", {0, 0}, size, 36);
    return button;
}

// A ranking row: the parts LeaderboardsItem finds. The name is a player's own text, shown as
// typed: no rich-text marks are read from it.
void BuildRow(GameObject& root, Engine::Color tint) {
    // Serves both the four listed row templates and the fixed own row, which differ only in tint.
    // The object names and the nesting under "Info" are what the row is searched by, so renaming
    // or moving a child here also needs a change on the finding side.
    Rect(&root)->sizeDelta = ROW_SIZE;
    root.AddComponent<UI::Image>()->color = tint;
    Picture(root, LeaderboardsItemBase::HelmetPath, {-400, 0}, {80, 80});
    GameObject* info = Child(root, "Info", {40, 0}, {800, 90});
    Label(*info, "TextRanking", {-340, 0}, {80, 80}, 40);
    Picture(*info, "ImageCup", {-260, 0}, {70, 70});
    // Lies on the same spot as the rank number, so it starts hidden; otherwise the two would be
    // drawn over each other.
    Picture(*info, "ImageDefeated", {-340, 0}, {70, 70})->gameObject()->SetActive(false);
    Label(*info, "TextName", {0, 0}, {420, 80}, 36)->richText = false;
    Label(*info, "TextScore", {320, 0}, {160, 80}, 40);
}

// A full-screen cover until the round starts.
void BuildMatchStarter(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 1);
    root.AddComponent<MatchStarterDialogContext>();
}

// A black cover, transparent until it fades in.
void BuildRaceEnd(GameObject& root) {
    // The dialog component is added first and gets its fadeImage only at the end, so the pointer
    // is still null while the cover is being built. RaceEndDialogContext reads it when the dialog
    // is opened with a state.
    Rect(&root)->Stretch();
    auto* dialog = root.AddComponent<RaceEndDialogContext>();
    GameObject* cover = Stretched(root, "FadeImage");
    auto* image = cover->AddComponent<UI::Image>();
    // Alpha 0 keeps the scene visible until a fade is asked for; a state without FadeInOnInit
    // leaves it like this.
    image->color = Engine::Color(0, 0, 0, 0);
    // The cover spans the whole screen, so it is kept from taking pointer input.
    image->raycastTarget = false;
    dialog->fadeImage = cover->AddComponent<FadeImage>();
}

// The ranking on the left with the own row below it, the figures and the podium (or the defeat
// title) on the right, continue, lobby, replay and share.
void BuildRaceResults(GameObject& root) {
    Rect(&root)->Stretch();
    root.AddComponent<UI::CanvasGroup>();
    auto* dialog = root.AddComponent<RaceResultsDialogContext>();
    // The order is by place: FillItems picks entry rank - 1 and uses the last entry for all lower
    // places. It refuses to build any rows with fewer than four names here.
    dialog->_itemTemplates = {RaceDialogViews::FirstPlaceRow, RaceDialogViews::SecondPlaceRow,
                              RaceDialogViews::ThirdPlaceRow, RaceDialogViews::DefaultRow};
    dialog->_victoryBackground = UI::MakeSprite("results_background_victory", 1920, 1080);
    dialog->_defeatBackground = UI::MakeSprite("results_background_defeat", 1920, 1080);

    GameObject* board = Child(root, "Leaderboards", {-420, 40}, {940, 900});
    GameObject* items = Child(*board, "Items", {0, 60}, {900, 760});
    auto* list = items->AddComponent<UI::VerticalLayoutGroup>();
    list->spacing = 4;
    // Rows keep their own 90 units of height instead of being spread over the list. With a spacing
    // of 4, eight rows take 8 * 90 + 7 * 4 = 748 of the 760 available; a ninth would reach 842 and
    // run over the end.
    list->childForceExpandHeight = false;
    dialog->_itemsContainer = items->transform();
    // The own row is a fixed part of the view, outside the layout group, so clearing and refilling
    // the list does not touch it. SetUpMyRanking looks it up by path, which makes its name and
    // parent matter.
    GameObject* mine = Child(*board, "MyRanking", {0, -400}, ROW_SIZE);
    BuildRow(*mine, Engine::Color(1, 0.85f, 0.3f, 1));

    GameObject* figures = Child(root, "Statistics", {500, 300}, {700, 300});
    dialog->_vehicleDestroyed = Label(*figures, "VehicleDestroyed", {0, 100}, {700, 80}, 44);
    dialog->_damageDealt = Label(*figures, "DamageDealt", {0, 0}, {700, 80}, 44);
    dialog->_timeSpent = Label(*figures, "TimeSpent", {0, -100}, {700, 80}, 44);

    GameObject* victory = Child(root, "Victory", {500, -80}, {800, 500});
    UI::Text* winner = Label(*victory, "Title", {0, 220}, {800, 90}, 56);
    Views::Translated(winner, "gameplay_ui_winner");
    winner->gameObject()->AddComponent<EndMatchImage>();
    winner->gameObject()->AddComponent<EndMatchImageOnEnable>();
    GameObject* podium = Child(*victory, "Podium", {0, -40}, {800, 420});
    // The three places stand at x = -260, 0 and 260, left to right. The order of _characters is
    // the pairing with the ranking: SetState dresses entry 0 as the first listed player, entry 1
    // as the second and entry 2 as the third.
    for (int place = 0; place < 3; ++place)
        dialog->_characters.push_back(
            RaceDialogViews::BuildPodiumDriver(*podium, "Character" + std::to_string(place + 1), {-260.0f + 260.0f * place, 0}));
    // Takes the same area as the victory part. Both are built active, and SetState leaves just one
    // of them on.
    GameObject* defeat = Child(root, "Defeat", {500, -80}, {800, 500});
    UI::Text* over = Label(*defeat, "Title", {0, 220}, {800, 90}, 56);
    Views::Translated(over, "gameplay_ui_round_finished");
    over->gameObject()->AddComponent<EndMatchImage>();
    over->gameObject()->AddComponent<EndMatchImageOnEnable>();
    // SetState switches the objects in these two lists and knows no names, so a new part that
    // belongs to one outcome only has to sit under its parent or be added to the list.
    dialog->victoryObjects = {victory};
    dialog->defeatObjects = {defeat};

    dialog->_continueButton = PlainButton(root, "ContinueButton", {500, -440}, {420, 110});
    // The text is left open here because the dialog chooses it when it opens, depending on whether
    // the player saw the match to its end.
    dialog->_continueButtonTextMesh = Views::ButtonLabel(dialog->_continueButton);
    dialog->_shareResultsButton = PlainButton(root, "ShareButton", {860, 480}, {120, 120});
    // Lobby and replay get their handlers right here, unlike the two plain buttons above, so the
    // context must not subscribe them a second time.
    UI::Button* lobby =
        Views::Button(root, "LobbyButton", {40, -440}, {300, 110}, dialog, &RaceResultsDialogContext::OnLobbyClickHandler);
    Views::Translated(Views::ButtonLabel(lobby), "gameplay_final_screen_lobby");
    Views::Button(root, "ReplayButton", {260, -440}, {110, 110}, dialog, &RaceResultsDialogContext::OnReplayClickHandler);
}

}  // namespace

// Creates one child object per suit, named after the enum value, and lists them all in the
// selector. Nothing is visible at first; the selector's Set, called from SetState, decides on the
// suit and the move.
DriverObjectSelector* RaceDialogViews::BuildPodiumDriver(GameObject& parent, const std::string& name, Vector2 position) {
    GameObject* driver = Views::Child(parent, name, position, {300, 500});
    auto* selector = driver->AddComponent<DriverObjectSelector>();
    // Keeps the selector from following events, so the suit given by the results is not replaced
    // by the signed-in player's choice.
    selector->subscribeToEvents = false;
    for (Enumerators::DriverSuit suit : {Enumerators::DriverSuit::Suit1, Enumerators::DriverSuit::Suit2,
                                         Enumerators::DriverSuit::Suit3, Enumerators::DriverSuit::PredatorSkin}) {
        GameObject* suitObject = GameObject::Create(std::string(Enumerators::EnumName(suit)), driver->transform(), true);
        suitObject->AddComponent<Engine::Animator>();
        DriverSuitObject entry;
        entry.type = suit;
        entry.parts = std::vector<Engine::Ref<GameObject>>{Engine::Ref<GameObject>(suitObject)};
        entry.animator = suitObject->AddComponent<DriverAnimator>();
        // All suits stand at the same place under the driver, so leaving them active would show
        // four models inside one another.
        suitObject->SetActive(false);
        selector->suits.push_back(entry);
    }
    return selector;
}

// The static flag makes later calls return at once, so callers need not agree on who registers
// first. It has to run before one of these dialogs or rows is instantiated.
void RaceDialogViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Dialog views are registered under the text form of their type id, so the name is derived
    // from the enum and not typed a second time.
    auto name = [](Dialogs::DialogTypeId id) { return Dialogs::DialogsTypes::ToString(id); };
    UI::ViewTemplates::Register(name(Dialogs::DialogTypeId::MatchStarterDialog), BuildMatchStarter);
    UI::ViewTemplates::Register(name(Dialogs::DialogTypeId::RaceEndDialog), BuildRaceEnd);
    UI::ViewTemplates::Register(name(Dialogs::DialogTypeId::RaceResultsDialog), BuildRaceResults);
    // Row names come from the class constants, the same ones BuildRaceResults puts into
    // _itemTemplates. The tints set the first three places apart, and lower places get a
    // half-transparent white.
    UI::ViewTemplates::Register(FirstPlaceRow, [](GameObject& root) { BuildRow(root, Engine::Color(1, 0.8f, 0.2f, 1)); });
    UI::ViewTemplates::Register(SecondPlaceRow, [](GameObject& root) { BuildRow(root, Engine::Color(0.8f, 0.8f, 0.85f, 1)); });
    UI::ViewTemplates::Register(ThirdPlaceRow, [](GameObject& root) { BuildRow(root, Engine::Color(0.8f, 0.5f, 0.3f, 1)); });
    UI::ViewTemplates::Register(DefaultRow, [](GameObject& root) { BuildRow(root, Engine::Color(1, 1, 1, 0.6f)); });
}

}  // namespace Marvane::Contexts
