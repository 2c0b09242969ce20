/*
 * Builds the sign-in dialog, the account question and the lobby in code and registers them as view
 * templates. The builders put a context on the root, create buttons that call its member
 * functions, and bind labels, visibility and interactability to its properties by name. The lobby
 * is the largest: besides its own buttons it holds a level widget with a separate view model, a
 * battle pass banner made from another template, and event tickets that it hands to its context.
 * RegisterAll works once, while RegisterLobby can be repeated.
 */
#include "menus/SignInViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/SelfToggleActivityBinding.h"
#include "app/dialogs/ViewBuilding.h"
#include "menus/AuthorizationDialogContext.h"
#include "menus/CompareUsersDialogContext.h"
#include "app/widgets/Countdowns.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "menus/LobbyDialogContext.h"
#include "menus/PlayerProgressContext.h"
#include "platform/binding/MemberBinding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/BattlePassViews.h"
#include "progression/CalendarEventTicket.h"

namespace Marvane::Contexts {

using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
namespace UI = Engine::UI;
using Marvane::Dialogs::AuthorizationDialogContext;
using ::UI::Contexts::AccountSettings::CompareUsersDialogContext;

namespace {

using Marvane::Views::Rect;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Bind;
using Marvane::Views::Button;
using Marvane::Views::ButtonLabel;
using Marvane::Views::Translated;
using Marvane::Views::ShowWhen;
using Marvane::Views::Picture;
using Marvane::Enumerators::CalendarEventType;

// A plain image target with a badge shown by a view-model flag, pressing `handler` on `context`.
template <typename Context>
GameObject* BadgedButton(GameObject& parent, const std::string& name, Vector2 position, const std::string& badgeProperty,
                         Context* context = nullptr, void (Context::*handler)() = nullptr) {
    // The outer object carries the button and a 180 by 180 image as the press area; the visible
    // picture is the smaller child, which takes no raycasts.
    GameObject* button = Child(parent, name, position, {180, 180});
    button->AddComponent<UI::Image>();
    auto* press = button->AddComponent<UI::Button>();
    Child(*button, "Image", {0, 0}, {140, 140})->AddComponent<UI::Image>()->raycastTarget = false;
    // An empty property name means no badge object is created at all, as for the profile and
    // garage buttons.
    if (!badgeProperty.empty()) {
        GameObject* badge = Child(*button, "Badge", {70, 70}, {40, 40});
        badge->AddComponent<UI::Image>()->raycastTarget = false;
        ShowWhen(badge, badgeProperty);
    }
    // Both default to null, and without the pair the button is built but pressing it does nothing
    // here.
    if (context && handler) {
        // The Ref is checked at press time, so a press after the context has gone is ignored. The
        // handler is a member pointer, so one template serves different context classes.
        Engine::Ref<Context> ref(context);
        press->onClick.Subscribe([ref, handler] {
            if (Context* c = ref.Get()) (c->*handler)();
        });
    }
    return button;
}

// The three sign-in buttons are bound to the same IsInteractable property, so they lock and unlock
// together. They stand 150 apart at fixed positions, with no layout group, so hiding one leaves
// its place empty and does not move the others.
void BuildAuthorizationDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<AuthorizationDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {900, 760});
    panel->AddComponent<UI::Image>();

    UI::Button* guest = Button(*panel, "GuestButton", {0, 220}, {600, 120}, context,
                               &AuthorizationDialogContext::OnGuestLoginButtonClicked);
    Translated(ButtonLabel(guest), "authorization_button_guest");
    Bind(guest->gameObject(), "IsInteractable", "interactable");

    // The caption comes from the view model and not from a translation key as on the guest button.
    // The whole button shows only while IsAndroid holds.
    UI::Button* google = Button(*panel, "GoogleButton", {0, 70}, {600, 120}, context,
                                &AuthorizationDialogContext::OnGoogleLoginButtonClicked);
    Bind(ButtonLabel(google)->gameObject(), "AndroidBtnLabel", "text");
    Bind(google->gameObject(), "IsInteractable", "interactable");
    ShowWhen(google->gameObject(), "IsAndroid");

    // The counterpart for iOS, with its own caption property and visibility flag.
    UI::Button* apple = Button(*panel, "AppleButton", {0, -80}, {600, 120}, context,
                               &AuthorizationDialogContext::OnAppleLoginButtonClicked);
    Bind(ButtonLabel(apple)->gameObject(), "IOSBtnLabel", "text");
    Bind(apple->gameObject(), "IsInteractable", "interactable");
    ShowWhen(apple->gameObject(), "IsIOS");

    // Not bound to IsInteractable, so it can still be pressed while the sign-in buttons are
    // locked.
    UI::Button* exit = Button(*panel, "ExitButton", {0, -260}, {400, 110}, context,
                              &AuthorizationDialogContext::OnExitButtonClicked);
    Translated(ButtonLabel(exit), "gameplay_menu_exit");
}

void BuildCompareUsersDialog(GameObject& root) {
    Rect(&root)->Stretch();
    // Darkens the whole screen behind the panel at 60 percent opacity.
    root.AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.6f);
    auto* context = root.AddComponent<CompareUsersDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {1000, 520});
    panel->AddComponent<UI::Image>();
    // The title box is 240 high because it holds the full question, which the context supplies as
    // text.
    Bind(Label(*panel, "Title", {0, 90}, {900, 240}, 40)->gameObject(), "TitleLabel", "text");

    // Confirm stands on the right and decline on the left; each reports to its own method, and the
    // context decides what follows.
    UI::Button* confirm = Button(*panel, "ConfirmButton", {220, -170}, {360, 110}, context, &CompareUsersDialogContext::OnConfirm);
    Translated(ButtonLabel(confirm), "main_menu_button_confirm");
    UI::Button* decline = Button(*panel, "DeclineButton", {-220, -170}, {360, 110}, context, &CompareUsersDialogContext::OnDecline);
    Translated(ButtonLabel(decline), "gameplay_menu_cancel");
}

// The child paths "ShopButton/Image", "LeaderboardsGroup/<button>/Image" and
// "PlayerProgressContext/PlayerProgress/XPImage" are where the currency bar aims its flying
// rewards: they keep these names.
// A ticket with its arrows; `season` tracks the pass events, otherwise the common and shop ones.
CalendarEventTicket* EventTicket(GameObject& parent, const std::string& name, Vector2 position, bool season) {
    GameObject* go = Child(parent, name, position, {520, 200});
    auto* ticket = go->AddComponent<CalendarEventTicket>();
    // One flag sets three filters: true gives season events only, false gives common and shop
    // events together, so two tickets built with opposite values do not overlap.
    ticket->trackSeasonEvents = season;
    ticket->trackCommonEvents = !season;
    ticket->trackShopEvents = !season;
    // The arrows sit just outside the ticket: its half width is 260, and an arrow centred at 290
    // with half width 30 starts at 260. They call the ticket directly and not the lobby.
    Button(*go, "PreviousButton", {-290, 0}, {60, 100}, ticket, &CalendarEventTicket::Previous);
    Button(*go, "NextButton", {290, 0}, {60, 100}, ticket, &CalendarEventTicket::Next);
    return ticket;
}

// An event shortcut. No press handler is subscribed here; the CalendarEventButton gets only its
// event type and the reward dot.
void EventButton(GameObject& parent, const std::string& name, Vector2 position, CalendarEventType type) {
    GameObject* go = Child(parent, name, position, {160, 160});
    go->AddComponent<UI::Image>();
    go->AddComponent<UI::Button>();
    GameObject* dot = Child(*go, "UnclaimedRewardDot", {60, 60}, {40, 40});
    dot->AddComponent<UI::Image>()->raycastTarget = false;
    // The dot starts hidden and is passed to the component below, as no property is bound to it.
    dot->SetActive(false);
    auto* button = go->AddComponent<CalendarEventButton>();
    // Set after AddComponent has returned, so nothing the component does while being added can
    // rely on these two fields.
    button->eventType = type;
    button->unclaimedRewardDot = dot;
}

// Creates the lobby context first, since nearly everything below calls it or is stored in it.
void BuildLobbyDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<LobbyDialogContext>();
    // A child of zero size with no graphic: it exists only to carry the countdown component.
    context->refreshSimpleCountdown = Child(root, "QuestsRefreshCountdown", {0, 0}, {0, 0})->AddComponent<CountdownRealtimeSimple>();

    GameObject* shop =
        BadgedButton(root, "ShopButton", {-760, 0}, "HasUnclaimedFreeDeals", context, &LobbyDialogContext::OnShopButtonClick);
    // The tutorial's marks: the entries its lessons point at.
    TutorialHighlightObject::Tag(shop, TutorialSectionType::Garage, 4);

    // Four buttons 180 high stand 200 apart, which leaves gaps of 20; the outermost edges at 390
    // and -390 stay inside the group's height of 800.
    GameObject* leaderboards = Child(root, "LeaderboardsGroup", {760, 0}, {200, 800});
    // The button's name is part of a child path, so its spelling must stay as it is.
    BadgedButton(*leaderboards, "DailyReawardsButton", {0, 300}, "HasUnclaimedDailyRewards", context,
                 &LobbyDialogContext::OnDailyRewardsButtonClick);
    BadgedButton(*leaderboards, "DailyQuestButton", {0, 100}, "HasUnclaimedQuests", context,
                 &LobbyDialogContext::OnDailyQuestButtonClick);
    BadgedButton(*leaderboards, "AchievementsButton", {0, -100}, "HasUnclaimedAchievements", context,
                 &LobbyDialogContext::OnAchievementsButtonClick);
    BadgedButton(*leaderboards, "LeaderboardsButton", {0, -300}, "HasLeaderboardReward", context,
                 &LobbyDialogContext::OnLeaderboardsButtonClick);

    GameObject* menu = Child(root, "MenuGroup", {-760, 300}, {200, 400});
    // Tag takes the object BadgedButton returns, so the mark sits on the button's root and not on
    // its picture.
    TutorialHighlightObject::Tag(
        BadgedButton(*menu, "ProfileButton", {0, 120}, "", context, &LobbyDialogContext::OnPlayerProfileButtonClick),
        TutorialSectionType::SetNickname, 0);
    // The game has no inventory screen to open, so its button is never shown.
    GameObject* inventory =
        BadgedButton(*menu, "InventoryButton", {0, -120}, "", context, &LobbyDialogContext::OnInventoryButtonClick);
    inventory->SetActive(false);
    GameObject* garage = Child(root, "GarageGroup", {-300, -460}, {700, 180});
    // Shares the Garage section with the shop button above: this one is entry 0, the shop entry 4.
    TutorialHighlightObject::Tag(BadgedButton(*garage, "CarButton", {-220, 0}, "", context, &LobbyDialogContext::OnCarButtonClick),
                                 TutorialSectionType::Garage, 0);
    BadgedButton(*garage, "DriverButton", {0, 0}, "", context, &LobbyDialogContext::OnDriverButtonClick);
    BadgedButton(*garage, "PilotButton", {220, 0}, "", context, &LobbyDialogContext::OnPilotButtonClick);

    // The level widget: its own view model, the lobby's flag shows it.
    GameObject* progress = Child(root, "PlayerProgressContext", {-600, 440}, {500, 120});
    ShowWhen(progress, "IsActivePlayerProgress");
    // The level, fill, progress and name bindings below belong to this view model, while the flag
    // that shows the widget and the press on the bar belong to the lobby.
    auto* widget = progress->AddComponent<PlayerProgressContext>();
    context->playerProgressContext = widget;
    UI::Button* bar = Button(*progress, "PlayerProgress", {0, 0}, {500, 120}, context,
                             &LobbyDialogContext::OnLevelProgressButtonClick);
    // Given to the widget as a reference, with no property bound here.
    widget->xpIcon = Picture(*bar->gameObject(), "XPImage", {-210, 0}, {90, 90});
    Bind(Label(*bar->gameObject(), "Level", {-210, 0}, {90, 90}, 40)->gameObject(), "PlayerLevel", "text");
    auto* fill = Picture(*bar->gameObject(), "Fill", {50, -20}, {380, 24});
    // fillAmount only has an effect on a Filled image. With a horizontal fill, a ProgressBarFill
    // of 0.5 shows 190 of the 380 units of width.
    fill->type = UI::Image::Type::Filled;
    fill->fillMethod = UI::Image::FillMethod::Horizontal;
    Bind(fill->gameObject(), "ProgressBarFill", "fillAmount");
    Bind(Label(*bar->gameObject(), "ProgressLabel", {50, -20}, {380, 40}, 24)->gameObject(), "ProgressLabel", "text");
    Bind(Label(*bar->gameObject(), "PlayerNameLabel", {50, 30}, {380, 50}, 30)->gameObject(), "PlayerNameLabel", "text");

    GameObject* driver = Child(root, "DriverRenderer", {-300, -100}, {500, 700});
    // The picture area is 500 by 700 and takes no raycasts, so it does not catch presses meant for
    // the controls around it.
    driver->AddComponent<UI::Image>()->raycastTarget = false;
    ShowWhen(driver, "IsActiveDriverRenderer");

    // The battle pass runs by itself; the tickets are started by the lobby.
    BattlePassViews::RegisterAll();
    // The banner's template has to be registered by the call above before it is instantiated by
    // name. If no object comes back, the lobby is built without a banner.
    if (GameObject* banner = UI::ViewTemplates::Instantiate(BattlePassViews::Banner, root.transform()))
        Rect(banner)->anchoredPosition = {300, 420};
    // The season ticket is stored first and the common one second, so code that goes by index
    // depends on this order.
    context->eventTickets.push_back(EventTicket(root, "SeasonEventsTicket", {300, 200}, true));
    context->eventTickets.push_back(EventTicket(root, "CommonEventsTicket", {300, -20}, false));
    // The group holds one shortcut for Easter and one for Christmas; another event would need its
    // own EventButton call here.
    GameObject* events = Child(root, "EventButtons", {-760, -300}, {200, 400});
    EventButton(*events, "EasterButton", {0, 100}, CalendarEventType::Easter);
    EventButton(*events, "ChristmasButton", {0, -100}, CalendarEventType::Christmas);

    Button(root, "GameplayModeButton", {600, -140}, {420, 90}, context, &LobbyDialogContext::OnGameplayModeButtonClick);
    UI::Button* play = Button(root, "PlayButton", {600, -420}, {420, 140}, context,
                              &LobbyDialogContext::OnMatchmakingButtonClick);
    Translated(ButtonLabel(play), "main_menu_button_play");
    TutorialHighlightObject::Tag(play->gameObject(), TutorialSectionType::Matchmaking, 0);
    // The context keeps the button's rectangle, not the button itself.
    context->playBtn = Rect(play->gameObject());
    UI::Button* training = Button(root, "TrainingButton", {600, -270}, {420, 110}, context,
                                  &LobbyDialogContext::OnTrainButtonClick);
    Translated(ButtonLabel(training), "main_menu_button_training");
    // Kept as an object so that the context can switch the whole training button.
    context->_trainingModeButton = training->gameObject();
#ifdef MARVANE_DEV_TOOLS
    // Developer joins out of the queue; untranslated, like every developer tool.
    UI::Button* server = Button(root, "ServerButton", {-760, -300}, {260, 100}, context,
                                &LobbyDialogContext::OnServerButtonClick);
    ButtonLabel(server)->text = "Server";
    // The context's references to the two developer buttons are filled in only when
    // MARVANE_DEV_TOOLS is defined.
    context->serverBtn = server->gameObject();
    UI::Button* client = Button(root, "ClientButton", {-760, -420}, {260, 100}, context,
                                &LobbyDialogContext::OnClientButtonClick);
    ButtonLabel(client)->text = "Client";
    context->clientBtn = client->gameObject();
#endif
}

}  // namespace

// The flag makes later calls return at once, so they do not replace a template that was registered
// in the meantime.
void SignInViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::AuthorizationDialog), BuildAuthorizationDialog);
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(DialogTypeId::CompareUsersDialog), BuildCompareUsersDialog);
    // Goes through the separate function so that the lobby's name and builder are paired in one
    // place.
    RegisterLobby();
}

// Has no flag of its own, so it also takes effect after RegisterAll has already run.
void SignInViews::RegisterLobby() {
    UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(Dialogs::DialogsTypes::DialogTypeId::LobbyDialog),
                                BuildLobbyDialog);
}

}  // namespace Marvane::Contexts
