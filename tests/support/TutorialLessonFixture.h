#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"
#include "matchui/tutorial/TutorialEnumerators.h"
#include "platform/engine/Math.h"
#include "support/StandinClientFixture.h"

namespace TarnwellKartPhysics {
class Kart;
}
namespace Core::Managers {
class ShopManager;
}

namespace Marvane {
class DataManager;
class GameplayManager;
class NotificationManager;
class SceneManager;
class TutorialInfoDialogContext;
class TutorialManager;
class TutorialObjects;
class TutorialSectionGameplay;
class UserAuthenticationManager;
class WZStationDialogContext;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace MarvaneTest {

// The program in one process as a phone runs it: its core scene with every service, the real
// network service hosting single-player matches in the app, a marvane-standin on a free port,
// and a new guest signed in to it and loaded in the main scene. The manual clock drives the
// match; frames wait a little real time only while a backend call is out.
//
// Its player plays the match lesson by hand: taps each message's OK, picks a control scheme,
// steers the own kart through the input manager and presses the HUD's and the station dialog's
// buttons.
class TutorialLessonFixture : public StandinClientFixture {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override;
    void TearDown() override;

    // Runs on the lesson's objects right after the tutorial scene was built (a scene that
    // differs from the authored one); none keeps the authored scene.
    std::function<void(Marvane::TutorialObjects&)> editScene;
    // Runs after every frame.
    std::function<void()> everyFrame;
    // When set, each frame's own time in milliseconds (the engine's frame alone, not the
    // player's steering or the waits for backend replies).
    std::vector<double>* frameTimes = nullptr;

    // The nickname lesson's end starts the match lesson (or the settings screen's replay).
    void StartLesson(Marvane::TutorialStageState state = Marvane::TutorialStageState::Started);

    // One frame of the manual clock (a little real time too while a backend call is out).
    void Step();
    // Frames until `done` holds or `seconds` of the manual clock passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    void Run(double seconds);

    // ---- the player ----------------------------------------------------------------------------
    // The tutorial message on top of the popups; none when another popup or none is on top.
    Marvane::TutorialInfoDialogContext* Message() const;
    std::string MessageText() const;
    // Waits (at most `seconds`) for a message and taps its OK; false when none came.
    bool Dismiss(double seconds = 10);
    // Picks the scheme's toggle in the control popup and confirms.
    bool ChooseControl(Marvane::ControlType type);
    // Steers the own kart towards `target` (re-read every frame) until `done` holds.
    bool DriveTo(const std::function<Engine::Vector3()>& target, const std::function<bool()>& done, double seconds);
    // Turns the own kart, standing, until it faces `target` within `degrees`.
    bool FaceTowards(Engine::Vector3 target, float degrees, double seconds);
    // A finger on the swipe control's stick (it ends the brake control's full stop).
    void Touch();
    // Lets go of the stick and the steering.
    void ReleaseStick();
    bool PressWeaponButton();
    bool PressBoosterButton();
    // The HUD's skip button; false when it is hidden or missing.
    bool PressSkipButton();
    // A hit that ends the own kart.
    void KillMyKart();

    // ---- readings ------------------------------------------------------------------------------
    TarnwellKartPhysics::Kart* MyKart() const;
    Marvane::TutorialSectionGameplay* Section() const;
    Marvane::TutorialObjects* Objects() const;
    int StepIndex() const;
    // The match players the host created.
    int MatchPlayers() const;
    std::string ObjectiveText() const;
    // The element under `root` at `path` is above the overlay.
    static bool Lifted(Engine::GameObject* element);
    // Degrees between the own kart's heading and the way to `target`, on the ground.
    float AngleTo(Engine::Vector3 target) const;

    TestAccount account;
    Marvane::TutorialManager* tutorial = nullptr;
    Marvane::GameplayManager* gameplay = nullptr;
    Marvane::SceneManager* scenes = nullptr;
    Marvane::Dialogs::DialogManager* dialogs = nullptr;
    Marvane::NotificationManager* popups = nullptr;
    Marvane::DataManager* data = nullptr;
    Core::Managers::ShopManager* shop = nullptr;
    Marvane::UserAuthenticationManager* auth = nullptr;
};

}  // namespace MarvaneTest
