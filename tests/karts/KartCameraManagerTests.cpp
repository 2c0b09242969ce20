/*
 * Drives the gameplay camera through settings, input events and direct calls, and reads the
 * outcome off the orbit and aim stages of its follow camera. The fixture fills static data with
 * three presets, registers the services, selects Closer and only then builds the camera, so a test
 * starts from the follow offset (0, 3, -6). That offset is (0, height, -distance) of the preset,
 * plus extras for a big own kart, with z turned positive while looking back. Changes are either
 * immediate and compared at once, or animated and compared after simulated time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KartTestSupport.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "combat/MonsterWheelsBuff.h"
#include "karts/InputManager.h"
#include "karts/KartCameraContent.h"
#include "karts/KartCameraManager.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "platform/audio/AudioListenerObject.h"
#include "platform/camera/CameraRig.h"
#include "platform/ui/Camera.h"

namespace {

using Engine::Vector3;
using Marvane::Enumerators::CameraViewType;
using Marvane::Enumerators::KartId;
using Marvane::StaticDatas::CameraConfig;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::KartCameraManager;

// The distance ends up as the negative z of the follow offset and the height as its y; the field
// of view is 60 for every preset made here.
CameraConfig Preset(CameraViewType type, float dist, float height, float tilt, float maxVelDist) {
    CameraConfig config;
    config.cameraType = type;
    config.fieldOfView = 60;
    config.initialDist = dist;
    config.initialHeight = height;
    config.rotationXOffset = tilt;
    config.maxVelDist = maxVelDist;
    return config;
}

// The gameplay scene's camera on a signed-out player whose presets are FarAway, Close and
// Closer, with one big kart (BattleKart5) and one small one (SportKart1) in the static data.
class KartCameraTest : public KartTest::KartFixture {
protected:
    // The order matters: the static data is complete before the data manager takes it, the
    // services are registered before the camera is built, and the stages are looked up last
    // because they sit on the built follow camera.
    void SetUp() override {
        KartFixture::SetUp();
        auto owned = std::make_unique<Model::StaticDatas::StaticData>();
        Marvane::StaticDatas::CameraVariationContainer cameras;
        // The distances and heights differ enough to tell the presets apart by offset: FarAway
        // gives (0, 4, -9), Close (0, 3, -7) and Closer (0, 3, -6).
        cameras.cameraVariations = {Preset(CameraViewType::FarAway, 9, 4, 12, 2), Preset(CameraViewType::Close, 7, 3, 10, 0.3f),
                                    Preset(CameraViewType::Closer, 6, 3, 10, 0)};
        owned->SetCameraVariationsStaticData(cameras);
        Marvane::StaticDatas::Karts::KartStaticData big, small;
        big.id = KartId::BattleKart5;
        big.isBigVehicle = true;
        small.id = KartId::SportKart1;
        owned->KartsData().karts = {big, small};
        data = MakeObject("Data")->AddComponent<Marvane::DataManager>();
        // Ownership moves to the data manager here, so nothing may be written through `owned`
        // after this line.
        data->UseStaticData(std::move(owned));
        data->ResetUser();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<Marvane::GameplayManager>(&gameplay);
        registry->Add<Marvane::KartManager>(&karts);
        // Chosen before the build, so the first preset the camera applies is Closer; the expected
        // offsets in the tests below are worked from its 6 and 3.
        Settings().ChangeCameraViewType(CameraViewType::Closer);
        camera = TarnwellKartPhysics::KartCameraContent::Build(*MakeObject("Main Camera"));
        // Borrowed pointers to components on the follow camera's object; they are of no use once a
        // test has destroyed the camera.
        orbit = camera->FollowCamera()->gameObject()->GetComponent<Engine::OrbitalFollowStage>();
        aim = camera->FollowCamera()->gameObject()->GetComponent<Engine::AimStage>();
    }
    void TearDown() override {
        // The registry was given the addresses of this fixture's own gameplay and kart managers,
        // so it is emptied before those members go.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        KartFixture::TearDown();
    }
    Model::UserSettingsDataContainer& Settings() { return data->CurrentUser()->SettingsDataContainer(); }
    // Sets both marks of an own kart, the flag on the kart and the entry in the kart manager;
    // calling it again makes the newer kart the own one.
    Kart* OwnKart(KartId id) {
        Kart* kart = SpawnKart({0, 1, 0});
        kart->KartId = id;
        kart->IsMyVehicle = true;
        karts.SetMyKart(kart);
        return kart;
    }
    // Listed on the kart, as the buff's application leaves it.
    Marvane::MonsterWheelsBuff* ApplyMonsterWheels(Kart* kart) {
        // The returned pointer is the handle that a later Buffs.Remove takes. Adding the buff this
        // way does not move the camera in these tests; they ask for the recalculation themselves.
        return kart->Buffs.Add(std::make_shared<Marvane::MonsterWheelsBuff>(1.0f, Marvane::BuffSettings{}));
    }
    static void ExpectVector(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    Marvane::DataManager* data = nullptr;
    Marvane::GameplayManager gameplay;
    Marvane::KartManager karts;
    KartCameraManager* camera = nullptr;
    Engine::OrbitalFollowStage* orbit = nullptr;
    Engine::AimStage* aim = nullptr;
};

// Closer: 6 behind, 3 up, tilted 10 degrees: the aim point sits 3 - 6 tan 10 = 1.94 up.
TEST_F(KartCameraTest, ThePresetPlacesTheFollowOffsetAndTheAimHeight) {
    ASSERT_EQ(KartCameraManager::Instance(), camera);
    ExpectVector(orbit->followOffset, {0, 3, -6});
    EXPECT_NEAR(aim->trackedObjectOffset.y, 1.942f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->FollowCamera()->fieldOfView, 60);
    EXPECT_EQ(camera->gameObject()->GetComponent<Engine::AudioListenerObject>()->velocityUpdateMode,
              Engine::AudioListenerObject::VelocityUpdateMode::Fixed);
}

TEST_F(KartCameraTest, TheForwardDampingIsTheMaxVelDistWithinAQuarterAndFourTenths) {
    // The value is clamped to 0.25 to 0.4: 0.3 lies inside and passes unchanged, 1 and 2 are cut
    // to 0.4, and 0 and 0.1 are raised to 0.25.
    struct Case {
        float maxVelDist, damping;
    } cases[] = {{0.3f, 0.3f}, {2, 0.4f}, {0, 0.25f}, {1, 0.4f}, {0.1f, 0.25f}};
    for (const Case& c : cases) {
        camera->ChangePreset(Preset(CameraViewType::Close, 7, 3, 10, c.maxVelDist));
        EXPECT_FLOAT_EQ(orbit->zDamping, c.damping) << c.maxVelDist;
    }
}

TEST_F(KartCameraTest, FarAwayChosenWhileLookingBackPutsTheOffsetInFront) {
    TarnwellKartPhysics::InputManager::OnLookBackChanged.Raise(true);
    ExpectVector(orbit->followOffset, {0, 3, 6});
    // The new preset must keep the look-back state: FarAway's distance of 9 arrives as +9, not -9,
    // and only the release below puts it behind the kart again.
    Settings().ChangeCameraViewType(CameraViewType::FarAway);
    ExpectVector(orbit->followOffset, {0, 4, 9});
    TarnwellKartPhysics::InputManager::OnLookBackChanged.Raise(false);
    ExpectVector(orbit->followOffset, {0, 4, -9});
}

TEST_F(KartCameraTest, EveryLookBackCallTurnsTheCameraRound) {
    // Each call flips the sign of z whatever its argument, so two calls with true go -6, 6, -6
    // while the flag stays true. Callers therefore have to call it once per change.
    camera->SetLookBack(true);
    camera->SetLookBack(true);
    ExpectVector(orbit->followOffset, {0, 3, -6});
    EXPECT_TRUE(camera->lookBack);
}

// The container's defaults: (0, 0, -2) for a big vehicle, (0, 1, -1) more under monster wheels.
TEST_F(KartCameraTest, TheBigVehicleAndMonsterWheelsOffsetsApplyOnlyToABigOwnKart) {
    // Worked from Closer's (0, 3, -6): the big vehicle adds (0, 0, -2) for (0, 3, -8), and monster
    // wheels add (0, 1, -1) on top for (0, 4, -9). The small kart keeps the plain preset even with
    // the buff.
    struct Case {
        KartId id;
        bool monsterWheels;
        Vector3 offset;
    } cases[] = {
        {KartId::BattleKart5, false, {0, 3, -8}},
        {KartId::BattleKart5, true, {0, 4, -9}},
        {KartId::SportKart1, false, {0, 3, -6}},
        {KartId::SportKart1, true, {0, 3, -6}},
    };
    for (const Case& c : cases) {
        Kart* kart = OwnKart(c.id);
        if (c.monsterWheels) ApplyMonsterWheels(kart);
        // True applies the offset without animation, which is why it can be compared on the next
        // line.
        camera->RecalculateCameraOffset(true);
        ExpectVector(orbit->followOffset, c.offset);
        // The frame lets the removal go through before the next case spawns its kart on the same
        // spot.
        Engine::Object::Destroy(kart->gameObject());
        Frame(kStep);
    }
}

TEST_F(KartCameraTest, WhileSpectatingTheOffsetsFollowTheOwnKart) {
    OwnKart(KartId::SportKart1);
    Kart* watched = SpawnKart({10, 1, 0});
    // Own kart small, watched kart big: if the size were read from the watched kart, the offset
    // below would be (0, 3, -8).
    watched->KartId = KartId::BattleKart5;
    camera->Initialize(watched, true);
    camera->RecalculateCameraOffset(true);
    ExpectVector(orbit->followOffset, {0, 3, -6});
    EXPECT_EQ(camera->FollowCamera()->follow.Get(), watched->rotator.Get());
    // Initialize also places the follow camera at once, 20 behind the watched rotator along its
    // own forward direction and 4 up.
    ExpectVector(camera->FollowCamera()->Position(), watched->rotator->position() - watched->rotator->forward() * 20 + Vector3{0, 4, 0});
}

// In-out sine: 0.375 s of 1.5 s is a quarter of the time and (1 - cos 45°) / 2 = 14.6 % of the way.
TEST_F(KartCameraTest, AnAnimatedChangeEasesOverOneAndAHalfSecondsAndARecalculationStartsFromTheOffsetReached) {
    Kart* kart = OwnKart(KartId::BattleKart5);
    camera->Initialize(kart, false);
    camera->RecalculateCameraOffset(true);
    ExpectVector(orbit->followOffset, {0, 3, -8});
    Marvane::MonsterWheelsBuff* buff = ApplyMonsterWheels(kart);
    camera->RecalculateCameraOffset(false);
    // Fifteen steps of 0.025 s. With a share of 0.146 the offset should be near (0, 3.146,
    // -8.146); the wider tolerance allows for the error gathered over the steps.
    Simulate(0.375, 0.025f);
    const float share = (1 - std::cos(Engine::Mathf::PI / 4)) / 2;
    ExpectVector(orbit->followOffset, Vector3{0, 3, -8} + Vector3{0, 1, -1} * share, 2e-3f);

    const Vector3 reached = orbit->followOffset;
    kart->Buffs.Remove(buff);  // the removal recalculates, animated, from where it is
    ExpectVector(orbit->followOffset, reached);
    // Half of the new 1.5 s, so z is on its way from about -8.146 back to -8 and must have grown.
    Simulate(0.75, 0.025f);
    EXPECT_GT(orbit->followOffset.z, reached.z);
    // The total is now 1.75 s, past the end of the animation, so an exact comparison is possible.
    Simulate(1.0, 0.025f);
    EXPECT_EQ(orbit->followOffset, (Vector3{0, 3, -8})) << "it ends exactly on the new offset";
}

TEST_F(KartCameraTest, ADragZeroesTheOrbitDampingWhichComesBackAtOneUnitPerSecond) {
    ASSERT_FLOAT_EQ(orbit->xDamping, 1);
    camera->xAxisMultiplier = 2;
    // The input is scaled by the multiplier, 5 × 2 = 10 on the orbit angle. Damping drops to zero
    // so the drag takes effect undelayed, and recentering stops so it does not pull against the
    // drag.
    camera->ChangeXAxis(5);
    EXPECT_FLOAT_EQ(orbit->xDamping, 0);
    EXPECT_FLOAT_EQ(orbit->orbitAngle, 10);
    EXPECT_FALSE(orbit->headingRecentering);
    camera->EnableXAxisRecentering();
    EXPECT_TRUE(orbit->headingRecentering);
    Simulate(0.5, 0.05f);
    // After 0.5 s at one unit per second the damping is about 0.5; the tolerance leaves room for a
    // step or two of 0.05 more or less.
    EXPECT_NEAR(orbit->xDamping, 0.45f, 0.051f);
    // 1.2 s in total would carry it past 1, so this checks that the return stops at the original
    // value.
    Simulate(0.7, 0.05f);
    EXPECT_FLOAT_EQ(orbit->xDamping, 1) << "exactly the scene's value";
}

TEST_F(KartCameraTest, TheRoundStartHandsTheViewToTheFollowCameraWhichFollowsTheKart) {
    Kart* kart = OwnKart(KartId::SportKart1);
    // A kinematic kart stays where it is, so the camera has a fixed target to settle on.
    kart->rb->SetKinematic(true);
    camera->Initialize(kart, false);
    auto* brain = camera->gameObject()->GetComponent<Engine::CameraRigBrain>();
    Frame(kStep);
    EXPECT_EQ(brain->LiveCamera(), camera->mapViewCamera.Get());
    gameplay.OnRoundStarted.Raise();
    Simulate(3, kStep);
    EXPECT_EQ(brain->LiveCamera(), camera->FollowCamera());
    // Turns the camera's position into the rotator's own frame, where it can be compared with the
    // follow offset whatever way the kart faces.
    const Vector3 local = Engine::Quaternion::Inverse(kart->rotator->rotation()) *
                          (camera->transform()->position() - kart->rotator->position());
    ExpectVector(local, {0, 3, -6}, 0.05f);
}

TEST_F(KartCameraTest, TheDeathPostProcessingSwitchesTheObjectAndTheCamerasPostProcessing) {
    camera->SetDeathPostProcessing(true);
    EXPECT_TRUE(camera->deathPostProcessing->activeSelf());
    EXPECT_TRUE(camera->Camera()->renderPostProcessing);
    camera->SetDeathPostProcessing(false);
    EXPECT_FALSE(camera->Camera()->renderPostProcessing);
    // Without the object the call returns with the camera's flag untouched, so it keeps the false
    // set just before.
    camera->deathPostProcessing = nullptr;
    camera->SetDeathPostProcessing(true);
    EXPECT_FALSE(camera->Camera()->renderPostProcessing) << "nothing without the object";
}

// Karts followed earlier keep the handler while the camera lives; a destroyed camera leaves all.
TEST_F(KartCameraTest, TheBuffRemovalHandlerStaysOnEveryFollowedKartUntilTheCameraGoes) {
    Kart* first = OwnKart(KartId::SportKart1);
    Kart* second = SpawnKart({5, 1, 0});
    // Counts are compared with this starting value because the kart may have subscribers of its
    // own.
    const size_t before = first->Buffs.OnBuffRemoved.Count();
    camera->Initialize(first, false);
    camera->Initialize(first, false);
    EXPECT_EQ(first->Buffs.OnBuffRemoved.Count(), before + 1) << "once per kart";
    camera->Initialize(second, false);
    EXPECT_EQ(first->Buffs.OnBuffRemoved.Count(), before + 1);
    // After this the fixture's camera, orbit and aim pointers must not be used; the checks go
    // through the static instance and the karts.
    Engine::Object::Destroy(camera->gameObject());
    Frame(kStep);
    EXPECT_EQ(KartCameraManager::Instance(), nullptr);
    EXPECT_EQ(first->Buffs.OnBuffRemoved.Count(), before);
    EXPECT_EQ(second->Buffs.OnBuffRemoved.Count(), before);
}

TEST_F(KartCameraTest, ASecondManagerIsRefusedAndAMissingPresetFallsBackToCloser) {
    auto* second = MakeObject("Second Camera")->AddComponent<KartCameraManager>();
    EXPECT_TRUE(logs->Contains("Duplicate Instance of KartCameraManager on Second Camera"));
    EXPECT_EQ(KartCameraManager::Instance(), camera);
    (void)second;
    // The camera's own list gets a Closer of 5 and 2, unlike the 6 and 3 of the static data, so
    // the offset (0, 2, -5) proves that the fallback read this list.
    camera->cameraVariationContainer.cameraVariations = Settings().CurrCameraConfig().cameraType == CameraViewType::Closer
                                                            ? std::vector<CameraConfig>{Preset(CameraViewType::Closer, 5, 2, 0, 1)}
                                                            : std::vector<CameraConfig>{};
    // A default-constructed config counts as missing here: the handler logs it and applies the
    // Closer entry instead.
    camera->OnCameraConfigChangedHandler(CameraConfig{});
    EXPECT_TRUE(logs->Contains("Camera config is null: True!!!"));
    ExpectVector(orbit->followOffset, {0, 2, -5});
}

}  // namespace
