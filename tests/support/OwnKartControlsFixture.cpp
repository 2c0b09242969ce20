/*
 * Runs a test's own kart with real match controls, either as a single-player host or as the one
 * client of a dedicated host. SetUp builds the controls under the own peer before its karts spawn,
 * then waits until that kart may move. Frames go through RunUntil, which leaves the own peer
 * current, so a test can read the kart or change settings straight afterwards.
 */
#include "support/OwnKartControlsFixture.h"

#include <cmath>

#include "app/DataManager.h"
#include "backend/model/User.h"
#include "backend/model/UserSettingsDataContainer.h"
#include "karts/ControllerType.h"
#include "karts/InputManager.h"
#include "karts/Kart.h"
#include "karts/KartJoysticks.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Input.h"
#include "support/SharedControlsInput.h"

namespace MarvaneTest {

std::string MatchKindName(const ::testing::TestParamInfo<MatchKind>& info) {
    return info.param == MatchKind::Training ? "Training" : "Online";
}

void OwnKartControlsFixture::SetUp() {
    MatchFixture::SetUp();
    ResetSharedInput();
    Engine::Screen::SetSize(1920, 1080);
    if (GetParam() == MatchKind::Training) {
        own = &StartSinglePlayer(Marvane::Enumerators::GameplayMode::Immortal);
    } else {
        StartDedicatedHost({"p1"});
        // 19 bots and this one client make up the 20 karts RunUntilSpawned waits for.
        own = &JoinClient("p1", Roster(19));
        BuildClientControls(*own);
        ASSERT_TRUE(RunUntilSpawned());
    }
    ASSERT_NE(controls.hub, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] { return own->gameplay.RoundStarted() && Mine() != nullptr && Mine()->VehicleStatus.IsDefault(); }, 10.0))
        << "the round never let the own kart move";
}

// Single player spawns its karts inside StartSinglePlayer, so this hook is the last chance to
// build the controls first; `own` is still null here.
void OwnKartControlsFixture::BeforeRoundStart(MatchPeer& solo) { BuildClientControls(solo); }

void OwnKartControlsFixture::BuildClientControls(MatchPeer& peer) {
    Use(peer);
    data = Engine::GameObject::Create("Player Data")->AddComponent<Marvane::DataManager>();
    Marvane::ServiceLocator::Instance()->Add<Marvane::DataManager>(data);
    data->Init();
    controls = TarnwellKartPhysics::MatchControls::Build();
}

void OwnKartControlsFixture::TearDown() {
    // `own` stays null when SetUp fails early. The controls go before the base TearDown, while
    // their peer can still be made current.
    if (own != nullptr) Use(*own);
    if (controls.root != nullptr) Engine::Object::DestroyImmediate(controls.root);
    controls = {};
    MatchFixture::TearDown();
    ResetSharedInput();
}

void OwnKartControlsFixture::ChooseControls(Marvane::ControlType type, Marvane::DriftOption option) {
    Use(*own);
    ::Model::StaticDatas::ControlsData chosen = data->CurrentUser()->SettingsDataContainer().Controls();
    chosen.controlType = type;
    chosen.driftOption = option;
    data->CurrentUser()->SettingsDataContainer().ChangeControlsData(chosen);
}

// The condition never holds, so the full time passes.
void OwnKartControlsFixture::Run(double seconds) { RunUntil([] { return false; }, seconds); }

bool OwnKartControlsFixture::RunUntil(const std::function<bool()>& done, double seconds) {
    const bool held = Pump(done, seconds);
    Use(*own);
    return held;
}

TarnwellKartPhysics::Kart* OwnKartControlsFixture::Mine() const { return own != nullptr ? own->karts.MyKart() : nullptr; }

float OwnKartControlsFixture::Forward() const { return Mine() != nullptr ? Mine()->localVel.z : 0.0f; }

// Degrees about the vertical axis, from -180 to 180: ahead (0, 0, 1) gives 0 and (1, 0, 0) gives
// 90. A turn past 180 jumps sign, so compare differences with the wrap in mind. Without a kart it
// is also 0.
float OwnKartControlsFixture::Heading() const {
    if (Mine() == nullptr || !Mine()->rotator) return 0.0f;
    const Engine::Vector3 ahead = Mine()->rotator->forward();
    return std::atan2(ahead.x, ahead.z) * 180.0f / 3.14159265f;
}

}  // namespace MarvaneTest
