/*
 * Places the old camera behind a kart that cannot move and checks where the camera ends up. The
 * tests change one influence at a time, such as look-back, orbit input, a wall or the kart's
 * speed, run some fixed steps and read the camera's position in the kart rotator's frame. Orbit
 * input is static, so it is cleared before and after every test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "KartTestSupport.h"
#include "karts/InputManager.h"
#include "karts/OldCameraMovement.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Camera.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using TarnwellKartPhysics::CameraCleaner;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::OldCameraMovement;

// A parked kart at the origin heading along +z, and the old camera following it with
// initialDist 6, initialHeight 3 and a 10 degree tilt.
class OldCameraTest : public KartTest::KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        TarnwellKartPhysics::InputManager::camRotInput = {};
        kart = SpawnKart({0, 1, 0});
        // With the component disabled and the body kinematic, the kart neither drives nor falls,
        // so every change in the camera's place comes from the camera. A localVel written by a
        // test also stays as it was set.
        kart->SetEnabled(false);
        kart->rb->SetKinematic(true);
        Engine::GameObject* go = MakeObject("Main Camera");
        go->AddComponent<Engine::UI::Camera>();
        camera = go->AddComponent<OldCameraMovement>();
        camera->initialDist = 6;
        camera->initialHeight = 3;
        camera->rotationXOffset = 10;
        // The distances and the tilt are set first, so they are already in place when the camera
        // is initialised.
        camera->Initialize(kart);
    }
    void TearDown() override {
        TarnwellKartPhysics::InputManager::camRotInput = {};
        KartFixture::TearDown();
    }
    // The camera's place in the kart rotator's frame.
    Vector3 LocalPlace() const {
        // Undoing the rotator's rotation makes negative z mean behind the kart. With no rotation,
        // a rotator at (0, 1, 0) and a camera at (0, 4, -6) give (0, 3, -6).
        return Quaternion::Inverse(kart->rotator->rotation()) * (camera->transform()->position() - kart->rotator->position());
    }

    Kart* kart = nullptr;
    OldCameraMovement* camera = nullptr;
};

TEST_F(OldCameraTest, AtRestTheCameraSitsBehindAndAboveTheKartPitchedByTheTilt) {
    Steps(5);
    const Vector3 local = LocalPlace();
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 3, 1e-3f);
    EXPECT_NEAR(local.z, -6, 1e-3f);
    EXPECT_NEAR(camera->transform()->eulerAngles().x, 10, 1e-2f);
    EXPECT_FLOAT_EQ(camera->GetPercentDistance(), 0);
}

TEST_F(OldCameraTest, LookingBackPutsTheCameraInFrontFacingTheKartAtOnce) {
    Steps(5);
    camera->SetLookBack(true);
    // A single step is enough: z goes from -6 to 6 without passing through the places between.
    Steps(1);
    EXPECT_NEAR(LocalPlace().z, 6, 1e-3f);
    EXPECT_LT(camera->transform()->forward().z, 0) << "it faces the kart's back";
}

TEST_F(OldCameraTest, OrbitInputSwingsTheCameraAndInputInsideTheDeadZoneSwingsItBack) {
    TarnwellKartPhysics::InputManager::camRotInput = {1, 0};
    Steps(30);
    EXPECT_LT(LocalPlace().x, -3) << "swung round to the side";
    // The input is small but not zero, so this checks the dead zone rather than the absence of
    // input. The x after one step is the reference: it is negative and must climb back towards 0.
    TarnwellKartPhysics::InputManager::camRotInput = {0.05f, 0};
    Steps(1);
    const float first = LocalPlace().x;
    Steps(60);
    EXPECT_GT(LocalPlace().x, first);
    EXPECT_NEAR(LocalPlace().x, 0, 0.05f);
}

TEST_F(OldCameraTest, AWallPullsTheCameraInAtOnceAndWithoutItTheCameraEasesBack) {
    Steps(5);
    Engine::GameObject* wall = MakeObject("Wall");
    // The wall is centred 4 behind the rotator and 0.5 thick, so it spans z -4.25 to -3.75,
    // between the kart and the camera's resting place at -6.
    wall->transform()->SetPosition(kart->rotator->position() + Vector3{0, 3, -4});
    wall->AddComponent<Engine::BoxCollider>()->SetSize({6, 6, 0.5f});
    Steps(2);
    EXPECT_GT(camera->castDist, 0.2f);
    EXPECT_GT(LocalPlace().z, -4.5f) << "in front of the wall";
    Engine::Object::Destroy(wall);
    Steps(2);
    const float eased = camera->castDist;
    // castDist is how far the camera is still pulled in: it remains above 0 just after the wall
    // goes, then shrinks while z returns to -6.
    EXPECT_GT(eased, 0) << "it eases back rather than jumping";
    Steps(60);
    EXPECT_LT(camera->castDist, eased);
    EXPECT_NEAR(LocalPlace().z, -6, 0.05f);
}

TEST_F(OldCameraTest, ThePercentDistanceIsOneAtTopSpeed) {
    kart->localVel = {0, 0, 100};
    Steps(100);
    EXPECT_FLOAT_EQ(camera->GetPercentDistance(), 1);
}

TEST_F(OldCameraTest, ItsHelperObjectsGoWithIt) {
    // Refs are used because they test false once their object is destroyed, which a raw pointer
    // could not show.
    Engine::Ref<Engine::Transform> smoother = camera->smoothObj, rotator = camera->tempRot;
    ASSERT_TRUE(smoother && rotator);
    Engine::Object::Destroy(camera);
    Frame(kStep);
    Frame(kStep);
    EXPECT_FALSE(smoother);
    EXPECT_FALSE(rotator);
}

TEST_F(OldCameraTest, DisablingACameraCleanersObjectReleasesTheRenderTarget) {
    Engine::GameObject* go = MakeObject("Preview Camera");
    auto* preview = go->AddComponent<Engine::UI::Camera>();
    preview->targetTexture = "preview_rt";
    go->AddComponent<CameraCleaner>();
    go->SetActive(false);
    EXPECT_TRUE(preview->targetTexture.empty());
}

}  // namespace
