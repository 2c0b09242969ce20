/*
 * Assembles the on-screen driving controls of a match in code: sticks, steer, brake and drift
 * buttons, four control schemes and the hub that joins them, under a single canvas root. Touches
 * travel from a stick or steer button through subscribed callbacks into the hub, while plain
 * pointers tie widgets and schemes to each other. The schemes that use a brake share one button.
 * The order of building matters: the brake comes before the schemes, schemes and hub come before
 * the widgets that point at them, and the root is switched on last.
 */
#include "karts/MatchControls.h"

#include <string>

#include "backend/Constants.h"
#include "karts/AutoController.h"
#include "karts/BrakingOption.h"
#include "karts/ControlWidgets.h"
#include "karts/ControllerTypeManager.h"
#include "karts/InputManager.h"
#include "karts/JoystickController.h"
#include "karts/KartJoysticks.h"
#include "karts/KeyboardController.h"
#include "matchui/DoubleClickBtn.h"
#include "matchui/SteerBtnAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventTrigger.h"

namespace TarnwellKartPhysics {

namespace {

// Makes a child whose two anchors are the same point, so it doesn't stretch with its parent:
// `size` is its full size and `at` its offset from that point. An anchor is a fraction of the
// parent, so x = 0.25 in a 600 wide parent lies 150 units from its left edge.
Engine::RectTransform* Rect(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 at,
                            Engine::Vector2 size) {
    auto* go = Engine::GameObject::Create(name, parent, true);
    // The cast is unchecked and relies on the `true` passed to Create giving the object a
    // RectTransform; without it this pointer would have the wrong type.
    auto* rect = static_cast<Engine::RectTransform*>(go->transform());
    rect->SetAnchors(anchor, anchor);
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(at);
    return rect;
}

// Puts the stick component on the touch area itself and builds its visuals below it: the
// background is a child of the area, and the handle a child of the background. Moving or hiding
// the background therefore takes the handle along. Stick can be any component with `background`
// and `handle` members of this type.
template <typename Stick>
Stick* MakeStick(const std::string& name, Engine::RectTransform* area) {
    auto* stick = area->gameObject()->template AddComponent<Stick>();
    Engine::RectTransform* background = Rect(name + "Background", area, {0.5f, 0.5f}, {0, 0}, {260, 260});
    background->gameObject()->AddComponent<Engine::UI::Image>();
    Engine::RectTransform* handle = Rect(name + "Handle", background, {0.5f, 0.5f}, {0, 0}, {110, 110});
    handle->gameObject()->AddComponent<Engine::UI::Image>();
    // Set only after AddComponent, so the stick has neither pointer while it is being added.
    // Callers need an inactive parent, as Build has, for the stick to wake with both in place.
    stick->background = background;
    stick->handle = handle;
    return stick;
}

// One placement of the five rectangles: the stick on one side, the buttons on the other.
SchemeControl* Layout(const std::string& name, Engine::Transform* parent, bool stickLeft) {
    auto* layout = Engine::GameObject::Create(name, parent, true)->AddComponent<SchemeControl>();
    // The right-hand layout mirrors the left one: 0.2 becomes 0.8 for the stick and 0.85 becomes
    // 0.15 for the buttons.
    const float stickX = stickLeft ? 0.2f : 0.8f, buttonsX = stickLeft ? 0.85f : 0.15f;
    layout->fixedJoystickRect = Rect(name + "Fixed", layout->transform(), {stickX, 0.25f}, {0, 0}, {400, 400});
    layout->dynamicJoystickZoneRect = Rect(name + "Zone", layout->transform(), {stickX, 0.3f}, {0, 0}, {800, 600});
    layout->dynamicJoystickRect = Rect(name + "Dynamic", layout->transform(), {stickX, 0.25f}, {0, 0}, {400, 400});
    layout->steerButtonsRect = Rect(name + "Steer", layout->transform(), {stickX, 0.2f}, {0, 0}, {600, 200});
    layout->actionButtonsRect = Rect(name + "Actions", layout->transform(), {buttonsX, 0.25f}, {0, 0}, {400, 400});
    // A layout only supplies rectangles to copy from, so it stays off even after the root is
    // switched on; its fields can still be read through the pointers.
    layout->gameObject()->SetActive(false);
    return layout;
}

}  // namespace

MatchControls MatchControls::Build() {
    MatchControls c;
    // Built inactive, so every component wakes once the whole set is wired.
    c.root = Engine::GameObject::Create("MatchControls", nullptr, true);
    c.root->SetActive(false);
    c.root->AddComponent<Engine::UI::Canvas>()->sortingOrder = 5;
    // The canvas spans the screen, so the sticks and buttons sit at their anchors' corners.
    c.root->AddComponent<Engine::UI::CanvasScaler>()->referenceResolution = Marvane::Constants::DefaultResolution;
    Engine::Transform* ui = c.root->transform();

    // Created ahead of the schemes because the joystick, auto and steer button schemes, and both
    // braking options, all take this one pointer.
    auto* brakeObject = Rect("BrakeButton", ui, {0.85f, 0.15f}, {0, 0}, {180, 180});
    brakeObject->gameObject()->AddComponent<Engine::UI::Image>();
    auto* brake = brakeObject->gameObject()->AddComponent<Marvane::DoubleClickBtn>();

    auto* schemes = Engine::GameObject::Create("Schemes", ui);
    auto* joystickObject = Engine::GameObject::Create("JoystickScheme", schemes->transform());
    c.joystickScheme = joystickObject->AddComponent<JoystickController>();
    c.joystickScheme->brakeBtn = brake;
    auto* keyboardObject = Engine::GameObject::Create("KeyboardScheme", schemes->transform());
    // Switched off on its own account, so activating the root doesn't wake the keyboard scheme.
    // The joystick scheme is the one scheme object left on.
    keyboardObject->SetActive(false);
    c.keyboardScheme = keyboardObject->AddComponent<KeyboardController>();

    // The auto-accelerate schemes wake when the hub first switches to them.
    auto* autoObject = Engine::GameObject::Create("AutoScheme", schemes->transform());
    autoObject->SetActive(false);
    // The auto and steer button schemes each get a BrakingOption of their own on the same object,
    // though both options watch the shared brake button.
    c.autoBraking = autoObject->AddComponent<BrakingOption>();
    c.autoBraking->brakeBtn = brake;
    c.autoScheme = autoObject->AddComponent<AutoController>();
    c.autoScheme->brakeBtn = brake;
    c.autoScheme->brakingOption = c.autoBraking;
    auto* steerSchemeObject = Engine::GameObject::Create("SteerButtonsScheme", schemes->transform());
    steerSchemeObject->SetActive(false);
    c.steerButtonsBraking = steerSchemeObject->AddComponent<BrakingOption>();
    c.steerButtonsBraking->brakeBtn = brake;
    c.steerButtonsScheme = steerSchemeObject->AddComponent<SteerButtonsController>();
    c.steerButtonsScheme->brakeBtn = brake;
    c.steerButtonsScheme->brakingOption = c.steerButtonsBraking;

    c.hub = Engine::GameObject::Create("InputManager", ui)->AddComponent<InputManager>();
    // The options were made before the hub existed, so their link to it is filled in here.
    c.autoBraking->inputManager = c.hub;
    c.steerButtonsBraking->inputManager = c.hub;
    // The starting controller must be the scheme whose object was left active above; change the
    // two together.
    c.hub->controller = c.joystickScheme;
    c.hub->keyboardController = c.keyboardScheme;

    auto* fixedArea = Rect("FixedJoystick", ui, {0.2f, 0.25f}, {0, 0}, {400, 400});
    c.fixedJoystick = MakeStick<KartFixedJoystick>("Fixed", fixedArea);
    c.fixedJoystick->controllerType = c.joystickScheme;
    auto* brakeArea = fixedArea->gameObject()->AddComponent<InputControllers::JoystickBrakeArea>();
    // The mask and the sector hang under the stick's background, so MakeStick has to run first. At
    // 260 by 260, centred, they match the background's size and move with it.
    brakeArea->maskImage = Rect("BrakeMask", c.fixedJoystick->background, {0.5f, 0.5f}, {0, 0}, {260, 260})
                               ->gameObject()
                               ->AddComponent<Engine::UI::Image>();
    brakeArea->maskImage->type = Engine::UI::Image::Type::Filled;
    brakeArea->sectorImage = Rect("BrakeSector", c.fixedJoystick->background, {0.5f, 0.5f}, {0, 0}, {260, 260})
                                 ->gameObject()
                                 ->AddComponent<Engine::UI::Image>();
    brakeArea->inAreaClr = Engine::Color(1, 0.3f, 0.3f, 0.6f);
    brakeArea->outAreaClr = Engine::Color(1, 1, 1, 0.25f);

    auto* dynamicArea = Rect("DynamicJoystick", ui, {0.2f, 0.3f}, {0, 0}, {800, 600});
    c.dynamicJoystick = MakeStick<KartDynamicJoystick>("Dynamic", dynamicArea);
    c.dynamicJoystick->controllerType = c.joystickScheme;
    // Hides just the background and the handle under it. The area object stays active with the
    // stick component on it.
    c.dynamicJoystick->background->gameObject()->SetActive(false);

    auto* invisibleArea = Rect("InvisibleJoystick", ui, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    c.invisibleJoystick = MakeStick<KartDynamicInvisiblyJoystick>("Invisible", invisibleArea);
    c.invisibleJoystick->controllerType = c.autoScheme;

    // The speed slider, shown by the swipe scheme when the player chose it.
    auto* sliderArea = Rect("SpeedSlider", ui, {0.85f, 0.5f}, {0, 0}, {200, 500});
    c.speedSlider = MakeStick<KartDynamicInvisiblySlider>("Slider", sliderArea);
    c.speedSlider->controllerType = c.autoScheme;
    sliderArea->gameObject()->SetActive(false);
    // The auto scheme gets the pointer although the slider's object is off, so it can reach the
    // slider while it is hidden.
    c.autoScheme->kartSlider = c.speedSlider;

    auto* swipeObject = Engine::GameObject::Create("SwipeDetector", ui, true);
    swipeObject->SetActive(false);
    c.swipeDetector = swipeObject->AddComponent<SwipeDetector>();
    c.autoScheme->swipeDetector = c.swipeDetector;

    // The callbacks capture this pointer by value. Capturing `c` by reference would leave them
    // dangling, since it is a local that is returned by value.
    InputManager* hub = c.hub;
    c.fixedJoystick->OnPointerDrag.Subscribe([hub](Engine::Vector2 d) { hub->SetMoveDirection(d); });
    // Lifting the finger goes through the same call as dragging, so the hub receives whatever
    // vector the stick reports on release; no zero is put in here, unlike for the steer buttons.
    c.fixedJoystick->OnPointerUP.Subscribe([hub](Engine::Vector2 d) { hub->SetMoveDirection(d); });
    c.dynamicJoystick->OnPointerDrag.Subscribe([hub](Engine::Vector2 d) { hub->SetMoveDirection(d); });
    c.dynamicJoystick->OnPointerUP.Subscribe([hub](Engine::Vector2 d) { hub->SetMoveDirection(d); });
    // The swipe scheme's stick steers only.
    c.invisibleJoystick->OnPointerDrag.Subscribe([hub](float x) { hub->SetTargetSteerMobile(x); });
    c.invisibleJoystick->OnPointerUP.Subscribe([hub](float x) { hub->SetTargetSteerMobile(x); });

    auto* steerArea = Rect("SteerButtons", ui, {0.2f, 0.2f}, {0, 0}, {600, 200});
    auto* steerObject = steerArea->gameObject();
    c.steerButtons = steerObject->AddComponent<SteerButtons>();
    // The centres lie at 150 and 450 of the 600 wide area, so two buttons 200 wide leave a gap of
    // 100 between them.
    c.steerButtons->leftBtnTrigger =
        Rect("SteerLeft", steerArea, {0.25f, 0.5f}, {0, 0}, {200, 200})->gameObject()->AddComponent<Engine::UI::PointerEventTrigger>();
    c.steerButtons->rightBtnTrigger =
        Rect("SteerRight", steerArea, {0.75f, 0.5f}, {0, 0}, {200, 200})->gameObject()->AddComponent<Engine::UI::PointerEventTrigger>();
    c.steerButtons->controllerType = c.steerButtonsScheme;
    // Both triggers must be set before this loop, as each animation is handed the trigger on its
    // own object.
    for (Engine::UI::PointerEventTrigger* trigger : {c.steerButtons->leftBtnTrigger, c.steerButtons->rightBtnTrigger})
        trigger->gameObject()->AddComponent<Marvane::SteerBtnAnimation>()->btnEventTrigger = trigger;
    // A held button steers fully to its side; letting go straightens.
    c.steerButtons->leftBtnTrigger->pointerDown.Subscribe([hub] { hub->SetTargetSteerMobile(-1); });
    c.steerButtons->leftBtnTrigger->pointerUp.Subscribe([hub] { hub->SetTargetSteerMobile(0); });
    c.steerButtons->rightBtnTrigger->pointerDown.Subscribe([hub] { hub->SetTargetSteerMobile(1); });
    c.steerButtons->rightBtnTrigger->pointerUp.Subscribe([hub] { hub->SetTargetSteerMobile(0); });

    auto* driftObject = Rect("DriftButton", ui, {0.75f, 0.25f}, {0, 0}, {180, 180})->gameObject();
    driftObject->AddComponent<Engine::UI::Image>();
    c.driftButton = driftObject->AddComponent<DriftBtn>();
    // One drift button serves the two auto-accelerate schemes; the joystick scheme is given none.
    c.autoScheme->driftBtn = c.driftButton;
    c.steerButtonsScheme->driftBtn = c.driftButton;

    c.widgetSwitch = Engine::GameObject::Create("ControllerTypeManager", ui)->AddComponent<ControllerTypeManager>();
    c.widgetSwitch->inputManager = c.hub;
    c.widgetSwitch->fixedJoystick = c.fixedJoystick;
    c.widgetSwitch->dynamicJoystick = c.dynamicJoystick;
    c.widgetSwitch->dynamicInvisiblyJoystick = c.invisibleJoystick;
    c.widgetSwitch->steerButtons = c.steerButtons;

    // The live rectangles the layouts move, and the two placements they copy.
    auto* current = Engine::GameObject::Create("CurrentLayout", ui, true)->AddComponent<SchemeControl>();
    // These point at the widgets in use, not at copies, so a change to them moves the real
    // controls. For the dynamic stick the touch area is the zone and the background is the
    // joystick rectangle.
    current->fixedJoystickRect = fixedArea;
    current->dynamicJoystickZoneRect = dynamicArea;
    current->dynamicJoystickRect = c.dynamicJoystick->background;
    current->steerButtonsRect = steerArea;
    current->actionButtonsRect = brakeObject;
    c.layouts = Engine::GameObject::Create("Layouts", ui)->AddComponent<MobileSchemeControlBase>();
    c.layouts->currentSchemeControl = current;
    c.layouts->leftScheme = Layout("LeftLayout", ui, true);
    c.layouts->rightScheme = Layout("RightLayout", ui, false);

    // Must stay the last step: components on active objects wake here and may use any pointer set
    // above. Objects switched off individually, such as the swipe detector, the slider and three
    // of the schemes, stay asleep.
    c.root->SetActive(true);
    return c;
}

}  // namespace TarnwellKartPhysics
