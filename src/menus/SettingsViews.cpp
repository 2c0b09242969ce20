/*
 * Builds the object trees of five screens in code: settings, controls, an older controls layout,
 * account settings and camera settings. RegisterAll hands one builder function per dialog type to
 * ViewTemplates, under the type's name. A builder stretches the root it is given, adds the
 * screen's context to it, then makes the panels and widgets below. Widgets reach the context in
 * two ways: by pointers stored in its fields, and by property names given to Bind and ShowWhen.
 * Clicks and switches go the other way, through member functions of the context, so the context
 * must exist before the widgets are connected to it.
 */
#include "menus/SettingsViews.h"

#include <string>

#include "app/dialogs/DialogTypeId.h"
#include "app/dialogs/ViewBuilding.h"
#include "app/widgets/InterfaceWidgets.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "menus/AccountButtonContext.h"
#include "menus/AccountSettingsDialogContext.h"
#include "menus/CameraSettingsDialogContext.h"
#include "menus/CameraSettingsItemContext.h"
#include "menus/ControlsDialogContext.h"
#include "menus/ControlsDialogOld.h"
#include "menus/SettingsDialogContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/i18n/Localize.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"

namespace Marvane::Contexts {

using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;
using Controls::ControlsDialogContext;
using ::UI::Contexts::AccountSettings::AccountButtonContext;
using ::UI::Contexts::AccountSettings::AccountSettingsDialogContext;

namespace {

using Marvane::Views::Bind;
using Marvane::Views::Button;
using Marvane::Views::ButtonLabel;
using Marvane::Views::Translated;
using Marvane::Views::Child;
using Marvane::Views::Label;
using Marvane::Views::Picture;
using Marvane::Views::Rect;
using Marvane::Views::ShowWhen;

// A titled sliding switch whose changes call `handler` on `context` while it lives.
template <typename Context>
SwitchToggle* Switch(GameObject& parent, const std::string& name, const std::string& term, Vector2 position,
                     Context* context, void (Context::*handler)(bool)) {
    // Title and switch are separate children of a row, and the returned component sits on the
    // inner object. Its parent is therefore the whole row, which the controls screen relies on
    // when it hides an option.
    GameObject* row = Child(parent, name, position, {700, 110});
    Translated(Label(*row, "Title", {-170, 0}, {360, 100}, 34), term);
    GameObject* go = Child(*row, "Switch", {230, 0}, {200, 90});
    auto* background = go->AddComponent<UI::Image>();
    auto* toggle = go->AddComponent<UI::Toggle>();
    toggle->targetGraphic = background;
    UI::Image* handle = Picture(*go, "Handle", {50, 0}, {80, 80});
    auto* sw = go->AddComponent<SwitchToggle>();
    sw->uiHandleRectTran = Rect(handle->gameObject());
    sw->backgroundImage = background;
    sw->onText = Label(*go, "On", {-40, 0}, {90, 80}, 28);
    sw->offText = Label(*go, "Off", {40, 0}, {90, 80}, 28);
    // A null handler leaves the toggle unconnected here; the controls screen does this for its two
    // switches and only stores the returned pointers in its context.
    if (handler) {
        Engine::Ref<Context> ref(context);
        toggle->onValueChanged.Subscribe([ref, handler](bool on) {
            if (Context* c = ref.Get()) (c->*handler)(on);
        });
    }
    return sw;
}

// The context fills in the rest when it opens: the switch states, the languages and the cell
// height. This view has no share-logs button, so _shareLogsButton stays null and the context skips
// it.
void BuildSettingsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<SettingsDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {1700, 980});
    panel->AddComponent<UI::Image>();
    Translated(Label(*panel, "Title", {0, 440}, {900, 90}, 52), "settings_title");

    GameObject* options = Child(*panel, "GameSettings", {-360, 40}, {900, 760});
    context->gameSettingsRect = Rect(options);
    context->gridLayoutGroup = options->AddComponent<UI::GridLayoutGroup>();
    // Two columns of 440 use 880 of the 900 units of width. The height of 120 is provisional: on
    // opening the context sets it to 760 * 0.18 = 136.8, so change cellSizeFactor, not this
    // number, to alter the rows.
    context->gridLayoutGroup->cellSize = {440, 120};
    context->gridLayoutGroup->constraint = UI::GridLayoutGroup::Constraint::FixedColumnCount;
    context->gridLayoutGroup->constraintCount = 2;
    context->cellSizeFactor = 0.18f;
    using S = SettingsDialogContext;
    // The grid places the rows, so the positions passed for these switches are zero and the order
    // of creation matters. Seven switches in two columns make four lines, 4 * 136.8 = 547.2 of the
    // 760 available, spacing aside.
    context->_soundToggle = Switch(*options, "Sound", "settings_sound", {0, 0}, context, &S::OnSoundToggle);
    context->_musicToggle = Switch(*options, "Music", "settings_music", {0, 0}, context, &S::OnMusicToggle);
    context->_vibrationToggle = Switch(*options, "Vibration", "settings_vibration", {0, 0}, context, &S::OnVibrationToggle);
    context->_framerateToggle = Switch(*options, "Framerate", "settings_low_framerate", {0, 0}, context, &S::OnFramerateToggle);
    context->_useKmToggle = Switch(*options, "UseKm", "settings_use_km", {0, 0}, context, &S::OnUseKMToggle);
    context->_battleNotificationsToggle = Switch(*options, "BattleNotifications", "settings_battle_notifications",
                                                 {0, 0}, context, &S::OnBattleNotificationsToggle);
    context->_analyticsToggle = Switch(*options, "Analytics", "settings_analytics", {0, 0}, context, &S::OnAnalyticsToggle);

    // Hangs on the panel rather than the grid and so keeps its own place: the grid area ends at 40
    // - 380 = -340, and this row reaches from -345 down to -455.
    GameObject* language = Child(*panel, "Language", {-360, -400}, {700, 110});
    Translated(Label(*language, "Title", {-170, 0}, {360, 100}, 34), "settings_language");
    GameObject* dropdownObject = Child(*language, "Dropdown", {230, 0}, {300, 90});
    auto* dropdownImage = dropdownObject->AddComponent<UI::Image>();
    auto* dropdown = dropdownObject->AddComponent<UI::Dropdown>();
    dropdown->targetGraphic = dropdownImage;
    dropdown->captionText = Label(*dropdownObject, "Label", {0, 0}, {300, 90}, 32);
    context->_languageDropdown = dropdown;

    GameObject* buttons = Child(*panel, "Buttons", {560, 0}, {500, 900});
    // Takes only handlers of the settings context without arguments. The buttons are 100 high and
    // set 120 apart, which leaves gaps of 20; one more at -390 would end at -440, still inside the
    // column's lower edge of -450.
    auto button = [&](const std::string& name, float y, const std::string& term, void (S::*handler)()) {
        UI::Button* b = Button(*buttons, name, {0, y}, {460, 100}, context, handler);
        Translated(ButtonLabel(b), term);
        return b;
    };
    UI::Button* controls = button("ControlsButton", 330, "settings_controls", &S::OnControlsButtonClick);
    button("CameraButton", 210, "settings_camera", &S::OnCameraSettingsButtonClick);
    button("CreditsButton", 90, "settings_credits", &S::OnCreditsButtonClick);
    UI::Button* account = button("AccountButton", -30, "settings_account", &S::OnProfileSettingButtonClicked);
    UI::Button* replay = button("ReplayTutorialButton", -150, "settings_replay_tutorial", &S::ReplayTutorialButtonOnClick);
    UI::Button* help = button("HelpButton", -270, "settings_help", &S::OnHelpButtonClick);
    // These are the buttons whose handlers refuse to act in a match, and the context dims them
    // there. A button added to this list needs the same check in its handler, since dimming alone
    // doesn't stop a press.
    context->_nonGameplayButtons = {account, replay};
    context->_nonSpectatorButtons = {controls, help};

    UI::Button* back = Button(*panel, "BackButton", {-780, 440}, {110, 110}, context, &S::OnBackClick);
    ButtonLabel(back)->text = "<";
}

void BuildControlsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<ControlsDialogContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {1500, 980});
    panel->AddComponent<UI::Image>();
    GameObject* content = Child(*panel, "Content", {0, -40}, {1400, 860});
    context->content = Rect(content);
    context->contentLayoutGroup = content->AddComponent<UI::VerticalLayoutGroup>();

    GameObject* scheme = Child(*content, "Scheme", {0, 250}, {1300, 300});
    // Bindings go by string, so renaming the property in the context without changing this name
    // would compile and still break the link.
    Picture(*scheme, "Picture", {0, 20}, {420, 240}, "ControlTypeSprite");
    Bind(Label(*scheme, "Name", {0, -130}, {600, 60}, 36)->gameObject(), "ControlTypeLabel", "text");
    using C = ControlsDialogContext;
    ButtonLabel(Button(*scheme, "PreviousButton", {-450, 20}, {120, 120}, context, &C::OnPreviousContolTypeClick))->text = "<";
    ButtonLabel(Button(*scheme, "NextButton", {450, 20}, {120, 120}, context, &C::OnNextContolTypeClick))->text = ">";

    GameObject* steer = Child(*content, "Steer", {0, 20}, {1300, 120});
    Translated(Label(*steer, "Title", {-450, 0}, {360, 100}, 34), "settings_controls_sensitivity");
    GameObject* sliderObject = Child(*steer, "Slider", {100, 0}, {700, 60});
    sliderObject->AddComponent<UI::Image>();
    auto* slider = sliderObject->AddComponent<UI::Slider>();
    slider->SetMinValue(1);
    slider->SetMaxValue(10);
    // With whole numbers from 1 to 10 the slider has ten positions. The text beside it shows the
    // SteerValue property, not the slider's own value.
    slider->SetWholeNumbers(true);
    context->_steerSlider = slider;
    Bind(Label(*steer, "Value", {540, 0}, {120, 100}, 34)->gameObject(), "SteerValue", "text");

    GameObject* switches = Child(*content, "AdditionalJoystickPanel", {0, -200}, {1300, 260});
    // Hides both switches together; their rows have conditions of their own as well, so an option
    // is seen only when the panel's and its own property allow it.
    ShowWhen(switches, "IsActiveAdditionalJoystickPanel");
    // The context type is written out because a null handler matches no member function type from
    // which the template argument could be deduced.
    context->_autoAccelToggle = Switch<C>(*switches, "AutoAcceleration", "settings_controls_auto_acceleration", {0, 60},
                                          context, nullptr);
    // The condition goes on the row, the parent of the switch object; set on the switch itself, it
    // would leave the title standing alone.
    ShowWhen(context->_autoAccelToggle->transform()->parent()->gameObject(), "IsActiveAutoAcceleartionToggle");
    context->_fixedJoystickToggle = Switch<C>(*switches, "FixedJoystick", "settings_controls_fixed_joystick", {0, -60},
                                              context, nullptr);
    ShowWhen(context->_fixedJoystickToggle->transform()->parent()->gameObject(), "IsActiveFixedToggle");

    Translated(ButtonLabel(Button(*panel, "ResetButton", {-300, -420}, {400, 100}, context, &C::ResetToDefaults)),
               "settings_controls_reset");
    ButtonLabel(Button(*panel, "ExitButton", {-680, 420}, {110, 110}, context, &C::OnExitButtonClick))->text = "<";
}

// Nothing is bound by name here: the context is given pointers to its toggles, sliders and brake
// object. The labels are plain text rather than translation terms.
void BuildControlsDialogOld(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<ControlsDialogOldContext>();
    GameObject* panel = Child(root, "Panel", {0, 0}, {1500, 980});
    panel->AddComponent<UI::Image>();
    auto toggle = [&](GameObject& parent, const std::string& name, Vector2 at, UI::ToggleGroup* group) {
        GameObject* go = Child(parent, name, at, {300, 80});
        auto* t = go->AddComponent<UI::Toggle>();
        t->targetGraphic = go->AddComponent<UI::Image>();
        t->SetIsOnWithoutNotify(false);
        // Toggles in one group exclude one another; a null group leaves the toggle independent, as
        // for the four under Options.
        if (group) t->SetGroup(group);
        Label(*go, "Label", {0, 0}, {300, 80}, 28)->text = name;
        return t;
    };
    GameObject* schemes = Child(*panel, "Schemes", {0, 360}, {1400, 100});
    auto* schemeGroup = schemes->AddComponent<UI::ToggleGroup>();
    context->fixedJoystick = toggle(*schemes, "Joystick", {-510, 0}, schemeGroup);
    context->dynamicJoystick = toggle(*schemes, "DynamicJoystick", {-170, 0}, schemeGroup);
    context->dynamicInvisiblyJoystick = toggle(*schemes, "Swipes", {170, 0}, schemeGroup);
    context->steerButtons = toggle(*schemes, "SteerButtons", {510, 0}, schemeGroup);
    GameObject* drifts = Child(*panel, "Drifts", {0, 240}, {1400, 100});
    auto* driftGroup = drifts->AddComponent<UI::ToggleGroup>();
    context->brakesDriftTog = toggle(*drifts, "BrakesDrifting", {-340, 0}, driftGroup);
    context->swipeDriftTog = toggle(*drifts, "SwipeDrifting", {0, 0}, driftGroup);
    context->onlyDriftOnBrakeTog = toggle(*drifts, "ClearOnBrakeDrifting", {340, 0}, driftGroup);
    GameObject* options = Child(*panel, "Options", {0, 120}, {1400, 100});
    context->_useJoystickBrake = toggle(*options, "JoystickBrake", {-510, 0}, nullptr);
    context->_brakeToggle = toggle(*options, "BrakeButton", {-170, 0}, nullptr);
    context->joystickIsLeftTog = toggle(*options, "JoystickLeft", {170, 0}, nullptr);
    context->useSliderTog = toggle(*options, "SpeedSlider", {510, 0}, nullptr);
    // Only an image with no button behind it, so a press does nothing by itself; the context holds
    // the object.
    context->_brakeButton = Child(*panel, "Brake", {600, -300}, {160, 160});
    context->_brakeButton->AddComponent<UI::Image>();
    auto labeled = [&](const std::string& name, float y, float min, float max) {
        // The slider spans -460 to 340 and the value text 380 to 500, which is the right edge of
        // the 1000 wide row.
        GameObject* go = Child(*panel, name, {0, y}, {1000, 80});
        GameObject* sliderObject = Child(*go, "Slider", {-60, 0}, {800, 50});
        sliderObject->AddComponent<UI::Image>();
        auto* slider = sliderObject->AddComponent<UI::Slider>();
        slider->SetMinValue(min);
        slider->SetMaxValue(max);
        auto* l = go->AddComponent<LabeledSlider>();
        l->_slider = slider;
        l->_value = Label(*go, "Value", {440, 0}, {120, 80}, 30);
        return l;
    };
    context->_steerSlider = labeled("Steer", -10, 0.5f, 1.625f);
    context->_accelerationSlider = labeled("Acceleration", -110, 0, 1);
    context->_brakeSlider = labeled("Brake", -210, 0, 1);
    context->_xThresholdSlider = labeled("XThreshold", -310, 0.05f, 0.2f);
    using O = ControlsDialogOldContext;
    ButtonLabel(Button(*panel, "SaveButton", {-300, -420}, {300, 100}, context, &O::OnSaveButtonClick))->text = "Save";
    ButtonLabel(Button(*panel, "ResetButton", {100, -420}, {300, 100}, context, &O::OnResetButtonClick))->text = "Reset";
    ButtonLabel(Button(*panel, "ExitButton", {-680, 420}, {110, 110}, context, &O::OnExitButtonClick))->text = "<";
}

void BuildAccountSettingsDialog(GameObject& root) {
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<AccountSettingsDialogContext>();
    ::UI::Contexts::AccountSettings::AccountSettingsButtonContainer googleLook;
    googleLook.accountType = Enumerators::AccountType::Google;
    googleLook.logInSprite = UI::MakeSprite("account_google_login", 700, 120);
    googleLook.logOutSprite = UI::MakeSprite("account_google_logout", 700, 120);
    googleLook.brendSprite = UI::MakeSprite("account_google_brand", 90, 90);
    // One look for one account type; another type needs its own entry in this list as well as its
    // own button below.
    context->accountSettings.accountButtonsContainers = {googleLook};
    GameObject* panel = Child(root, "Panel", {0, 0}, {1400, 900});
    panel->AddComponent<UI::Image>();
    Translated(Label(*panel, "Title", {0, 380}, {900, 90}, 52), "settings_account");
    using A = AccountSettingsDialogContext;
    UI::Button* id = Button(*panel, "AccountIdButton", {-100, 250}, {900, 90}, context, &A::OnAccountClicked);
    Bind(ButtonLabel(id)->gameObject(), "CurrentAccountId", "text");
    ButtonLabel(Button(*panel, "CopyAccountIdButton", {450, 250}, {160, 90}, context, &A::CopyAccountIDButtonOnClick))->text =
        "Copy";

    GameObject* google = Child(*panel, "GoogleButton", {0, 100}, {700, 120});
    google->SetActive(false);
    auto* googleImage = google->AddComponent<UI::Image>();
    auto* googleButton = google->AddComponent<UI::Button>();
    googleButton->targetGraphic = googleImage;
    Bind(google, "ButtonSprite", "sprite");
    Picture(*google, "Brand", {-280, 0}, {90, 90}, "BrandSprite");
    Bind(Label(*google, "Status", {60, 0}, {520, 100}, 34)->gameObject(), "StatusLabel", "text");
    auto* googleContext = google->AddComponent<AccountButtonContext>();
    Engine::Ref<AccountButtonContext> googleRef(googleContext);
    // Connected by hand because the click goes to the AccountButtonContext on this object, not to
    // the dialog's context; through the Ref, a late click finds nothing to call.
    googleButton->onClick.Subscribe([googleRef] {
        if (auto* c = googleRef.Get()) c->OnClickBtn();
    });
    context->googleBtn = googleContext;
    // An empty holder: no button is put in it here, and it shows only when the IsIOS property is
    // true.
    context->appleParent = Child(*panel, "AppleParent", {0, -30}, {700, 120});
    ShowWhen(context->appleParent, "IsIOS");

    Translated(ButtonLabel(Button(*panel, "SupportButton", {-240, -180}, {440, 100}, context, &A::OnSupportClicked)),
               "settings_account_support");
    UI::Button* deletion = Button(*panel, "DeleteAccountButton", {240, -180}, {440, 100}, context, &A::OnDeleteAccountClicked);
    Translated(ButtonLabel(deletion), "settings_account_delete");
    context->DeleteAccountButton = deletion->gameObject();
    Translated(ButtonLabel(Button(*panel, "TermsButton", {0, -300}, {440, 100}, context, &A::OnTermsClicked)),
               "settings_account_terms");
    ButtonLabel(Button(*panel, "ExitButton", {-630, 380}, {110, 110}, context, &A::OnExitButtonClick))->text = "<";

    // Over everything, shown while a link or a switch runs.
    GameObject* blocker = Views::Stretched(root, "Blocker");
    blocker->AddComponent<UI::Image>()->color = Engine::Color(0, 0, 0, 0.5f);
    // Starts hidden, or its half-transparent black would cover the finished screen at once. It is
    // made last, since later children are drawn over earlier ones.
    blocker->SetActive(false);
    context->blocker = blocker;
}

// Three preset items in a row; the screen shows as many as the static data has presets.
void BuildCameraSettingsDialog(GameObject& root) {
    using CameraSettings::CameraSettingsDialogContext;
    using CameraSettings::CameraSettingsItemContext;
    Rect(&root)->Stretch();
    auto* context = root.AddComponent<CameraSettingsDialogContext>();
    // Read once, while the view is built: when no static data is loaded, the container keeps its
    // default and isn't filled in later by this function.
    if (const auto* data = ::Model::StaticDatas::StaticDataLoader::Current())
        context->cameraVariationContainer = data->CameraVariationsStaticData();
    GameObject* panel = Child(root, "Panel", {0, 0}, {1700, 980});
    panel->AddComponent<UI::Image>();
    Translated(Label(*panel, "Title", {0, 440}, {900, 90}, 52), "settings_camera");
    GameObject* content = Child(*panel, "Content", {0, -20}, {1600, 700});
    context->content = content->AddComponent<UI::HorizontalLayoutGroup>();
    // Layout and toggle group share the content object. The item toggles aren't put in the group
    // here; the context receives the group along with the items.
    context->toggleGroup = content->AddComponent<UI::ToggleGroup>();
    // Three items of 440 take 1320 of the 1600 units; a fourth would need 1760, so more presets
    // call for narrower items as well as another name here.
    for (const char* name : {"Item1", "Item2", "Item3"}) {
        GameObject* itemObject = Child(*content, name, {0, 0}, {440, 600});
        auto* item = itemObject->AddComponent<CameraSettingsItemContext>();
        auto* frameImage = itemObject->AddComponent<UI::Image>();
        Bind(itemObject, "FrameSprite", "sprite");
        auto* frame = itemObject->AddComponent<UI::Toggle>();
        frame->targetGraphic = frameImage;
        frame->SetIsOnWithoutNotify(false);
        Picture(*itemObject, "Picture", {0, 80}, {400, 300}, "CameraViewSprite");
        Bind(Label(*itemObject, "Title", {0, -120}, {400, 70}, 36)->gameObject(), "TitleLabel", "text");
        GameObject* pick = Child(*itemObject, "PickButton", {0, -230}, {320, 100});
        auto* pickImage = pick->AddComponent<UI::Image>();
        Bind(pick, "PickButtonSprite", "sprite");
        auto* pickToggle = pick->AddComponent<UI::Toggle>();
        pickToggle->targetGraphic = pickImage;
        pickToggle->SetIsOnWithoutNotify(false);
        UI::Text* pickLabel = Label(*pick, "Label", {0, 0}, {320, 100}, 34);
        Translated(pickLabel, "customization_buttons_select");
        Bind(pickLabel->gameObject(), "PickButtonTextClr", "color");
        // Only the toggle on the pick button is listed; the one on the item's frame is left out of
        // _toggles.
        item->_toggles = {pickToggle};
        context->settingItems.push_back(item);
    }
    using D = CameraSettingsDialogContext;
    ButtonLabel(Button(*panel, "ExitButton", {-780, 440}, {110, 110}, context, &D::OnExitButtonClick))->text = "<";
}

}  // namespace

// The flag makes a second call return at once, so several starting points may call this without
// registering the templates twice.
void SettingsViews::RegisterAll() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    using Dialogs::DialogsTypes::DialogTypeId;
    using Dialogs::DialogsTypes::ToString;
    // ToString gives the key, so a builder is found by the dialog type that is opened; a new
    // screen needs its own line here. The function itself is passed, not a finished view.
    UI::ViewTemplates::Register(ToString(DialogTypeId::SettingsDialog), BuildSettingsDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::ControlsDialog), BuildControlsDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::ControlsDialogOld), BuildControlsDialogOld);
    UI::ViewTemplates::Register(ToString(DialogTypeId::AccountSettingsDialog), BuildAccountSettingsDialog);
    UI::ViewTemplates::Register(ToString(DialogTypeId::CameraSettingsDialog), BuildCameraSettingsDialog);
}

}  // namespace Marvane::Contexts
