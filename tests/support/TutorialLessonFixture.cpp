/*
 * Boots the whole client in the test process, signs in a new guest and then acts as that guest's
 * hands and eyes. Every action and wait comes down to Step, which runs one frame of the manual
 * clock, and RunUntil repeats Step until a condition holds or the time is up. The steering helpers
 * compute a new steering value in that condition, so it is in place before each frame. The
 * readings look up karts, panels and popups afresh on each call, because these come and go during
 * a lesson.
 */
#include "support/TutorialLessonFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/CoreScene.h"
#include "app/DataManager.h"
#include "app/SceneManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/scenes/GameScenes.h"
#include "backend/BackendDirectAPI.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "combat/BoosterButton.h"
#include "combat/CombatHud.h"
#include "combat/WeaponButton.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/KartManager.h"
#include "matchui/HUDDialogContext.h"
#include "matchui/ObjectivePanel.h"
#include "matchui/tutorial/TutorialControlSelectionDialogContext.h"
#include "matchui/tutorial/TutorialHighlightObject.h"
#include "matchui/tutorial/TutorialInfoDialogContext.h"
#include "matchui/tutorial/TutorialManager.h"
#include "matchui/tutorial/TutorialObjects.h"
#include "matchui/tutorial/TutorialSectionGameplay.h"
#include "netsession/PlayersRegistry.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/QualitySettings.h"
#include "platform/i18n/LocalizationSystem.h"
#include "platform/mobile/Haptics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace MarvaneTest {

using TarnwellKartPhysics::Kart;
using nlohmann::json;

// The order matters: process-wide state is reset first, then the scenes are registered, the core
// scene is loaded, its services are fetched, and the guest is signed in and taken to the main
// menu. Each stage uses what the one before it left behind, so a failed assertion ends the set-up
// there.
void TutorialLessonFixture::SetUp() {
    StandinClientFixture::SetUp();
    // A fatal assertion inside StartStandin returns from that function alone; the macro makes it
    // end SetUp as well.
    ASSERT_NO_FATAL_FAILURE(StartStandin());
    Engine::Screen::SetSize(1920, 1080);
    Engine::Screen::SetSafeArea(Engine::Rect(0, 0, 1920, 1080));
    Engine::UI::EventSystem::Reset();
    Engine::UI::Input::ResetForTests();
    I18n::LocalizationSystem::ResetForTests();
    Engine::AssetDelivery::ResetForTests();
    Engine::AudioListener::Reset();
    Engine::AudioMixer::Clear();
    Engine::QualitySettings::ResetForTests();
    Mobile::Haptics::ResetForTests();
    TarnwellKartPhysics::KartJoystick::IsEnabled = true;
    // "-server" alone keeps the root from signing in by itself; the test signs the guest in.
    Engine::Application::SetCommandLine({"marvane", "-server"});
    Marvane::CoreScene::Register(engine->Scenes());
    Marvane::GameScenes::Register(engine->Scenes());
    // The hook is read each time the scene is built, so a test may still set editScene after
    // SetUp, as long as the tutorial scene has not been loaded yet.
    engine->Scenes().RegisterBuilder("Tutorial", [this](Engine::Scene&) {
        Marvane::GameScenes::BuildGameplayScene("Tutorial");
        if (editScene)
            if (Marvane::TutorialObjects* objects = Marvane::TutorialObjects::Find()) editScene(*objects);
    });
    ASSERT_NE(engine->Scenes().LoadScene(Marvane::CoreScene::Name), nullptr);
    Frame();
    // These pointers are borrowed from the registry, which goes away with the engine in TearDown;
    // they must not be used after that.
    tutorial = Marvane::ServiceLocator::Get<Marvane::TutorialManager>();
    gameplay = Marvane::ServiceLocator::Get<Marvane::GameplayManager>();
    scenes = Marvane::ServiceLocator::Get<Marvane::SceneManager>();
    dialogs = Marvane::ServiceLocator::Get<Marvane::Dialogs::DialogManager>();
    popups = Marvane::ServiceLocator::Get<Marvane::NotificationManager>();
    data = Marvane::ServiceLocator::Get<Marvane::DataManager>();
    shop = Marvane::ServiceLocator::Get<Core::Managers::ShopManager>();
    auth = Marvane::ServiceLocator::Get<Marvane::UserAuthenticationManager>();

    // A new guest, loaded as the game's first sign-in loads it.
    // Custom ids are short: the process and a count of the fixture's runs in it.
    static int runs = 0;
    // The third run in process 4321 signs in as "lesson-4321-3", so neither a later test in this
    // process nor another process running at the same time reuses the guest.
    account = standin->SignInTestAccount("lesson-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
    ASSERT_TRUE(account.SignedIn()) << account.error;
    account.UseAsSession();
    Http::HttpResponse created = standin->Post("api/NewPlayerCreated", json("PROD1").dump(),
                                               {{"X-EntityToken", account.entityToken}});
    ASSERT_EQ(json::parse(created.body, nullptr, false).value("code", 0), 200) << created.body;
    GameBackend::LoginResult login;
    login.PlayerId = account.playerId;
    login.SessionTicket = account.sessionTicket;
    bool loaded = false;
    // The callback writes to a local variable, so the replies are waited for here, before the flag
    // is checked.
    auth->UpdateUserAfterLogin(login, [&] { loaded = true; });
    WaitForReplies(5);
    ASSERT_TRUE(loaded);
    shop->GetUserInventory();
    WaitForReplies(5);
    // The lesson needs a guest who has not finished the tutorial, so this is checked before the
    // main menu loads.
    ASSERT_FALSE(tutorial->IsTutorialCompleted());
    bool main = false;
    scenes->TryLoadMainMenu([&] { main = true; });
    ASSERT_TRUE(RunUntil([&] { return main; }, 10));
}

// The joystick switch is static and would carry over into the next test, so it is put back on. The
// engine goes before the static systems are reset, so that its objects are destroyed while those
// systems still hold the state they were using.
void TutorialLessonFixture::TearDown() {
    TarnwellKartPhysics::KartJoystick::IsEnabled = true;
    engine.reset();  // the root disposes the registry
    Engine::AssetDelivery::ResetForTests();
    Engine::QualitySettings::ResetForTests();
    I18n::LocalizationSystem::ResetForTests();
    Engine::UI::EventSystem::Reset();
    StandinClientFixture::TearDown();
}

void TutorialLessonFixture::StartLesson(Marvane::TutorialStageState state) {
    tutorial->ChangeTutorialSection(Marvane::TutorialSectionType::Gameplay, state);
}

// The timer stops before everyFrame and the sleep, so neither counts towards the recorded frame
// time.
void TutorialLessonFixture::Step() {
    if (frameTimes != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        Frame(kFrame);
        frameTimes->push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    } else {
        Frame(kFrame);
    }
    if (everyFrame) everyFrame();
    // Manual time runs much faster than real time, so without this pause a limit given in manual
    // seconds could run out before a reply arrives. Ten manual seconds are 300 frames, which
    // leaves a pending call at least 600 ms of real time.
    if (Marvane::BackendDirectAPI::RunningRequestCount() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// The condition is tested before each frame, so one that already holds costs no frame, and once
// more after the last frame, so a change made by that frame still counts. One second is 30 frames;
// with zero seconds the condition is just tested once.
bool TutorialLessonFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        if (done()) return true;
        Step();
    }
    return done();
}

// The condition never holds, so the full time passes; 0.6 seconds are 18 frames.
void TutorialLessonFixture::Run(double seconds) {
    RunUntil([] { return false; }, seconds);
}

// ---- the player ---------------------------------------------------------------------------------

Marvane::TutorialInfoDialogContext* TutorialLessonFixture::Message() const {
    return dynamic_cast<Marvane::TutorialInfoDialogContext*>(popups->GetLast());
}

// Empty when no tutorial message is on top or when it has no text label.
std::string TutorialLessonFixture::MessageText() const {
    Marvane::TutorialInfoDialogContext* popup = Message();
    return popup && popup->infoText ? popup->infoText->text : std::string();
}

// The result tells that OK was pressed, not that the popup has closed. The 0.6 seconds afterwards
// give it time to go before the caller looks for the next message.
bool TutorialLessonFixture::Dismiss(double seconds) {
    if (!RunUntil([&] { return Message() != nullptr; }, seconds)) return false;
    Engine::Transform* ok = Message()->transform()->Find("OkButton");
    if (ok == nullptr) return false;
    ok->gameObject()->GetComponent<Engine::UI::Button>()->Press();
    Run(0.6);
    return true;
}

bool TutorialLessonFixture::ChooseControl(Marvane::ControlType type) {
    Marvane::TutorialControlSelectionDialogContext* popup = nullptr;
    if (!RunUntil(
            [&] {
                popup = dynamic_cast<Marvane::TutorialControlSelectionDialogContext*>(popups->GetLast());
                return popup != nullptr;
            },
            5))
        return false;
    // Any type other than Swipes and SteerButtons picks the joystick toggle.
    Engine::UI::Toggle* toggle = type == Marvane::ControlType::Swipes   ? popup->swipes
                                 : type == Marvane::ControlType::SteerButtons ? popup->arrows
                                                                        : popup->joystick;
    if (toggle == nullptr) return false;
    // A tap on a toggle that is already on could switch it off, so the default choice is left
    // alone and just confirmed.
    if (!toggle->isOn()) {
        Engine::UI::PointerEventData tap;
        toggle->OnPointerClick(tap);
    }
    Engine::Transform* confirm = popup->transform()->Find("ConfirmButton");
    if (confirm == nullptr) return false;
    confirm->gameObject()->GetComponent<Engine::UI::Button>()->Press();
    Run(0.6);
    return true;
}

// The result is signed and lies between -180 and 180, or is 0 without an own kart. With the kart
// heading along +z and the target one unit ahead and one to the right, cross and dot are both 1,
// which gives 45 degrees.
float TutorialLessonFixture::AngleTo(Engine::Vector3 target) const {
    Kart* kart = MyKart();
    if (kart == nullptr) return 0;
    // The rotator, when the kart has one, gives the heading, while the position is still taken
    // from the kart's own transform.
    Engine::Transform* heading = kart->rotator.Get() ? kart->rotator.Get() : kart->transform();
    Engine::Vector3 forward = heading->forward();
    Engine::Vector3 way = target - kart->transform()->position();
    // Dropping the height keeps slopes and a raised target from changing the angle.
    forward.y = 0;
    way.y = 0;
    // Left-handed, Y up: a target on the right gives a positive angle.
    const float cross = forward.z * way.x - forward.x * way.z;
    const float dot = forward.x * way.x + forward.z * way.z;
    return std::atan2(cross, dot) * 180.0f / 3.14159265f;
}

namespace {
// The swipe control's stick, which a finger on the screen touches.
TarnwellKartPhysics::KartDynamicInvisiblyJoystick* SwipeStick() {
    return Engine::FindObjectOfType<TarnwellKartPhysics::KartDynamicInvisiblyJoystick>();
}
}  // namespace

void TutorialLessonFixture::Touch() {
    if (auto* stick = SwipeStick()) {
        Engine::UI::PointerEventData finger;
        finger.position = {960, 300};
        stick->OnPointerDown(finger);
    }
}

// Returns false at once without an input manager. The stick is released on success and on timeout
// alike, so no steering is left over for the next action.
bool TutorialLessonFixture::DriveTo(const std::function<Engine::Vector3()>& target, const std::function<bool()>& done,
                                    double seconds) {
    auto* input = TarnwellKartPhysics::InputManager::Instance.Get();
    if (input == nullptr) return false;
    Touch();
    const bool held = RunUntil(
        [&] {
            if (done()) return true;
            const float angle = AngleTo(target());
            // Steering grows with the angle and reaches full lock at 8 degrees: 4 degrees give
            // 0.5, and -20 degrees are clamped to -1. Easing off near the target keeps the kart
            // from weaving.
            input->SetTargetSteerMobile(std::clamp(angle / 8.0f, -1.0f, 1.0f));
            return false;
        },
        seconds);
    ReleaseStick();
    return held;
}

// Unlike DriveTo, this steers at full lock whatever the angle and stops once the angle is within
// the limit, which itself counts as facing.
bool TutorialLessonFixture::FaceTowards(Engine::Vector3 target, float degrees, double seconds) {
    auto* input = TarnwellKartPhysics::InputManager::Instance.Get();
    if (input == nullptr) return false;
    Touch();
    const bool held = RunUntil(
        [&] {
            const float angle = AngleTo(target);
            if (std::fabs(angle) <= degrees) return true;
            input->SetTargetSteerMobile(angle > 0 ? 1.0f : -1.0f);
            return false;
        },
        seconds);
    ReleaseStick();
    return held;
}

// The steering is zeroed after the stick is let go, so zero is the last value written here. Either
// part is skipped when its object is missing.
void TutorialLessonFixture::ReleaseStick() {
    if (auto* stick = SwipeStick()) {
        Engine::UI::PointerEventData finger;
        finger.position = {960, 300};
        stick->OnPointerUp(finger);
    }
    if (auto* input = TarnwellKartPhysics::InputManager::Instance.Get()) input->SetTargetSteerMobile(0);
}

namespace {
// Finds the button on the same object as the first widget of type T, or null if either is missing.
template <typename T>
Engine::UI::Button* HudButton() {
    T* widget = Engine::FindObjectOfType<T>();
    return widget != nullptr ? widget->gameObject()->template GetComponent<Engine::UI::Button>() : nullptr;
}
}  // namespace

// The frame after the press lets the game react before the caller checks the outcome. True means
// that the button was found and pressed, not that a shot was fired.
bool TutorialLessonFixture::PressWeaponButton() {
    Engine::UI::Button* button = HudButton<Marvane::WeaponButton>();
    if (button == nullptr) return false;
    button->Press();
    Step();
    return true;
}

// Works as PressWeaponButton does, with the frame run after the press.
bool TutorialLessonFixture::PressBoosterButton() {
    Engine::UI::Button* button = HudButton<Marvane::BoosterButton>();
    if (button == nullptr) return false;
    button->Press();
    Step();
    return true;
}

bool TutorialLessonFixture::PressSkipButton() {
    auto* hud = TarnwellKartPhysics::HUDDialogContext::Instance();
    Engine::UI::Button* skip = hud ? hud->_skipTutorialBtn : nullptr;
    // Checking the whole hierarchy also catches a button whose parent is hidden, which a player
    // could not tap.
    if (skip == nullptr || !skip->gameObject()->activeInHierarchy()) return false;
    skip->Press();
    Step();
    return true;
}

void TutorialLessonFixture::KillMyKart() {
    Kart* kart = MyKart();
    if (kart == nullptr || kart->Health == nullptr) return;
    // The damage equals the health left, so a kart at 70 takes a hit of 70; ignoring damage
    // reduction keeps a shield or perk from leaving some of it.
    Marvane::DamageParameters hit(kart->Health->CurrentValue(), Marvane::DamageReason(Marvane::DamageReasonId::OutOfZone));
    hit.IgnoreDamageReduction = true;
    kart->Health->TakeDamage(hit);
}

// ---- readings -----------------------------------------------------------------------------------

Kart* TutorialLessonFixture::MyKart() const {
    // Null both without a kart manager and while the manager has no own kart, so callers need a
    // single check.
    auto* karts = Marvane::ServiceLocator::TryGet<Marvane::KartManager>();
    return karts ? karts->MyKart() : nullptr;
}

Marvane::TutorialSectionGameplay* TutorialLessonFixture::Section() const {
    // Searching with find leaves the section map unchanged when the entry is missing; a section of
    // another type also gives null.
    auto it = tutorial->Sections().find(Marvane::TutorialSectionType::Gameplay);
    return it != tutorial->Sections().end() ? dynamic_cast<Marvane::TutorialSectionGameplay*>(it->second.get()) : nullptr;
}

Marvane::TutorialObjects* TutorialLessonFixture::Objects() const { return Marvane::TutorialObjects::Find(); }

int TutorialLessonFixture::StepIndex() const { return tutorial->CurrentTutorialStage().CurrentStepIndex(); }

// Zero stands for an empty registry and for none at all, as when no match is running.
int TutorialLessonFixture::MatchPlayers() const {
    Marvane::PlayersRegistry* registry = gameplay->PlayersRegistry();
    return registry ? static_cast<int>(registry->Players().size()) : 0;
}

std::string TutorialLessonFixture::ObjectiveText() const {
    auto* panel = Engine::FindObjectOfType<Marvane::ObjectivePanel>();
    return panel && panel->description ? panel->description->text : std::string();
}

// An element counts as lifted when its highlight tag has a canvas that overrides sorting with an
// order above 0. A null element, a missing tag or a missing canvas gives false.
bool TutorialLessonFixture::Lifted(Engine::GameObject* element) {
    auto* tag = element ? element->GetComponent<Marvane::TutorialHighlightObject>() : nullptr;
    Engine::UI::Canvas* canvas = tag ? tag->ElementCanvas() : nullptr;
    return canvas && canvas->overrideSorting && canvas->sortingOrder > 0;
}

}  // namespace MarvaneTest
