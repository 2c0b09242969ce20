#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "draw/DesktopGame.h"
#include "karts/ControllerTypeManager.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "karts/KartTemplate.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "netsession/matchmaking/MatchmakingWaitDialogContext.h"
#include "platform/engine/Find.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Camera.h"
#include "support/ControlsFinger.h"

namespace {

using DrawTest::DialogTypeId;
using DrawTest::kHeight;
using DrawTest::kWidth;

// A guest past the tutorial starts a training match (a single-player match with bots, on the
// in-app host) from the lobby and watches it in the window. The lobby keeps its training button
// hidden, so the wait screen is opened through the screen stack with the training's state, as
// that button would.
class TrainingMatchDrawing : public DrawTest::DesktopGameAfterTheTutorial {
protected:
    static TarnwellKartPhysics::Kart* MyKart() {
        auto* karts = Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::KartManager>() : nullptr;
        return karts ? karts->MyKart() : nullptr;
    }
    static bool RoundRunning() {
        auto* gameplay =
            Marvane::ServiceLocator::Exists() ? Marvane::ServiceLocator::TryGet<Marvane::GameplayManager>() : nullptr;
        return gameplay && gameplay->RoundStarted() && !gameplay->IsRoundTimerRunning() && MyKart() != nullptr;
    }
    // The colour's hue and saturation without its brightness, so a lit face still matches.
    static bool SameChroma(Engine::Color seen, Engine::Color painted) {
        const float s = std::max({seen.r, seen.g, seen.b}), p = std::max({painted.r, painted.g, painted.b});
        if (s < 0.08f || p <= 0) return false;
        return std::abs(seen.r / s - painted.r / p) < 0.12f && std::abs(seen.g / s - painted.g / p) < 0.12f &&
               std::abs(seen.b / s - painted.b / p) < 0.12f;
    }
    static Engine::Color BodyColor(TarnwellKartPhysics::Kart& kart) {
        for (auto* renderer : kart.gameObject()->GetComponentsInChildren<Engine::MeshRenderer>(true))
            if (renderer->gameObject()->name() == "BodyModel") return renderer->materialColor;
        ADD_FAILURE() << "the kart has no body model";
        return {};
    }
    // Where the kart's body shows on the screen, in pixels from the bottom-left, and how far ahead
    // of the camera it is.
    static Engine::Vector3 OnScreen(TarnwellKartPhysics::Kart& kart) {
        return Engine::UI::Camera::main()->WorldToScreenPoint(kart.rotator->position() + Engine::Vector3{0, 0.55f, 0});
    }
    // Pixels painted in the kart's body colour within `radius` pixels of where it shows.
    static int BodyPixels(const DrawTest::Picture& frame, TarnwellKartPhysics::Kart& kart, int radius) {
        const Engine::Vector3 at = OnScreen(kart);
        const Engine::Color body = BodyColor(kart);
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        return frame.Count(std::clamp(x - radius, 0, kWidth), std::clamp(y - radius, 0, kHeight),
                           std::clamp(x + radius, 0, kWidth), std::clamp(y + radius, 0, kHeight),
                           [&](Engine::Color c) { return SameChroma(c, body); });
    }
    // The mouse held on the touch stick, pushed to its rim straight ahead, for `seconds`.
    void HoldStickForward(double seconds) {
        auto* widgets = Engine::FindObjectOfType<TarnwellKartPhysics::ControllerTypeManager>();
        ASSERT_NE(widgets, nullptr);
        TarnwellKartPhysics::KartJoystick* stick = MarvaneTest::Finger::ShownStick(*widgets);
        ASSERT_NE(stick, nullptr) << "no touch stick shows";
        const Engine::Vector2 centre = MarvaneTest::Finger::On(*stick, {0, 0}).position;
        const Engine::Vector2 rim = MarvaneTest::Finger::On(*stick, {0, 0.95f}).position;
        auto window = [](Engine::Vector2 p) { return std::pair{static_cast<int>(p.x), kHeight - static_cast<int>(p.y)}; };
        const auto [cx, cy] = window(centre);
        const auto [rx, ry] = window(rim);
        Desktop::Window::PushMouseMotion(cx, cy, false);
        Desktop::Window::PushMouseButton(cx, cy, true);
        Frame(1.0f / 30.0f);
        Desktop::Window::PushMouseMotion(rx, ry, true);
        Run(seconds);
        Desktop::Window::PushMouseButton(rx, ry, false);
        Frame(1.0f / 30.0f);
    }
};

TEST_F(TrainingMatchDrawing, TheOwnKartIsSeenFromTheFollowCameraOnTheMapAndDrivesAwayOnTheStick) {
    ASSERT_NO_FATAL_FAILURE(SignInAsGuest());
    // One map and one mood every run, so the kept picture is the one to compare with.
    Engine::Random::InitState(81);
    auto* dialogs = Marvane::ServiceLocator::TryGet<Marvane::Dialogs::DialogManager>();
    ASSERT_NE(dialogs, nullptr);
    dialogs->Open(DialogTypeId::MatchmakingWaitDialog, std::make_shared<Marvane::MatchmakingWaitDialogState>(true, false));
    ASSERT_TRUE(RunUntil(RoundRunning, 120)) << "the training match's round never got past its countdown";
    Run(1.5);  // the camera's settling
    TarnwellKartPhysics::Kart* kart = MyKart();
    ASSERT_NE(kart, nullptr);
    const DrawTest::Picture start = DrawTest::Capture();
    const Engine::Vector3 at = OnScreen(*kart);
    EXPECT_GT(at.z, 0) << "the kart is in front of the camera";
    EXPECT_GT(at.x, kWidth * 0.35f);
    EXPECT_LT(at.x, kWidth * 0.65f);
    EXPECT_GT(at.y, kHeight * 0.08f);
    EXPECT_LT(at.y, kHeight * 0.5f) << "the kart is in the lower half of the picture";
    EXPECT_GT(BodyPixels(start, *kart, 60), 400) << "the kart's body is drawn where it is";
    // The ground fills the picture's lower half: nothing there is the bare clear colour.
    EXPECT_LT(start.Count(0, 0, kWidth, kHeight / 2, [](Engine::Color c) { return DrawTest::Near(c, DrawTest::Background()); }),
              kWidth * kHeight / 50);
    ExpectLooksLikeReference(start, "training-start");

    const Engine::Vector3 from = kart->transform()->position();
    ASSERT_NO_FATAL_FAILURE(HoldStickForward(2.0));
    const Engine::Vector3 to = kart->transform()->position();
    EXPECT_GT(Engine::Vector3::Distance(from, to), 3.0f) << "the kart drove";
    const DrawTest::Picture driven = DrawTest::Capture();
    const Engine::Vector3 followed = OnScreen(*kart);
    EXPECT_GT(followed.z, 0);
    EXPECT_NEAR(followed.x, kWidth / 2.0f, kWidth * 0.15f) << "the camera still follows the kart";
}

}  // namespace
