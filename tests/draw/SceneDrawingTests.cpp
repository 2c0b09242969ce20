#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "draw/DrawFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshShapes.h"
#include "platform/ui/Camera.h"
#include "support/EngineFixture.h"

using namespace Engine;
using DrawTest::Near;

namespace {

constexpr int kWidth = 640, kHeight = 360;

// A 640 x 360 window over an engine on the manual clock, with a main camera at the origin looking
// north (+Z) and no interface: what shows is the 3D pass alone.
class SceneDrawing : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (std::string reason = DrawTest::NoDisplayReason(); !reason.empty()) GTEST_SKIP() << reason;
        RenderSettings::Reset();
        Desktop::WindowSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        std::string error;
        view = Render::DesktopView::Open(settings, error);
        ASSERT_NE(view, nullptr) << error;
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<UI::Camera>();
    }
    void TearDown() override {
        RenderSettings::Reset();
        if (engine) engine->Shutdown();
        view.reset();
        EngineFixture::TearDown();
    }
    // A box of `size` metres at `position`, in `color`, on `layer`.
    GameObject* Box(Vector3 position, Vector3 size, Color color, int layer = 0) {
        GameObject* go = GameObject::Create("Box");
        go->SetLayer(layer);
        go->transform()->SetPosition(position);
        MeshShapes::AddModel(go->transform(), MeshShapes::Box(), size, color);
        return go;
    }
    DrawTest::Picture Draw() {
        Frame();
        return DrawTest::Capture();
    }
    // The colour at the picture's centre, on a face lit only by the ambient share and the
    // default sun: its hue is the painted one.
    static bool SameHue(Color seen, Color painted) {
        const float s = std::max({seen.r, seen.g, seen.b}), p = std::max({painted.r, painted.g, painted.b});
        return s > 0.05f && std::abs(seen.r / s - painted.r / p) < 0.1f && std::abs(seen.g / s - painted.g / p) < 0.1f &&
               std::abs(seen.b / s - painted.b / p) < 0.1f;
    }

    std::unique_ptr<Render::DesktopView> view;
    UI::Camera* camera = nullptr;
};

TEST_F(SceneDrawing, ABoxAheadOfTheCameraShowsInItsColourAtThePictureCentreOverTheSky) {
    Box({0, 0, 10}, {2, 2, 2}, {0.9f, 0.2f, 0.1f});
    const DrawTest::Picture frame = Draw();
    EXPECT_TRUE(SameHue(frame.At(kWidth / 2, kHeight / 2), {0.9f, 0.2f, 0.1f}));
    EXPECT_TRUE(Near(frame.At(5, 5), DrawTest::Background())) << "with no sky named, the view clears to the background";
    // Its size on the screen follows the 60-degree view: the 2 m face 9 m ahead spans 2 / (2 * 9 *
    // tan 30 degrees), about a fifth, of the height.
    const int tall = frame.Count(kWidth / 2, 0, kWidth / 2 + 1, kHeight,
                                 [](Color c) { return SameHue(c, {0.9f, 0.2f, 0.1f}); });
    EXPECT_NEAR(tall, kHeight * 0.192, kHeight * 0.02);
    EXPECT_EQ(view->scene().LastDrawCalls(), 1);
}

TEST_F(SceneDrawing, WhatIsBehindTheCameraOrNotInItsLayersIsNotDrawnAndANearerBoxHidesAFartherOne) {
    Box({0, 0, -10}, {4, 4, 4}, {0.1f, 0.8f, 0.2f});
    Box({0, 0, 10}, {4, 4, 4}, {0.1f, 0.2f, 0.9f}, 5);
    camera->cullingMask = ~(1 << 5);
    EXPECT_TRUE(Near(Draw().At(kWidth / 2, kHeight / 2), DrawTest::Background()));

    camera->cullingMask = ~0;
    Box({0, 0, 6}, {1, 1, 1}, {0.9f, 0.8f, 0.1f});
    const DrawTest::Picture frame = Draw();
    EXPECT_TRUE(SameHue(frame.At(kWidth / 2, kHeight / 2), {0.9f, 0.8f, 0.1f})) << "the nearer box is in front";
    EXPECT_TRUE(SameHue(frame.At(kWidth / 2 + 50, kHeight / 2), {0.1f, 0.2f, 0.9f})) << "the farther one around it";
    // The one behind is handed over too and clipped away by the rasteriser.
    EXPECT_EQ(view->scene().LastInstances(), 3);
    EXPECT_EQ(view->scene().LastDrawCalls(), 1) << "every box in one instanced call";
}

TEST_F(SceneDrawing, ALayerDrawDistanceHidesWhatIsFartherThanItFromTheCamera) {
    Box({0, 0, 40}, {6, 6, 6}, {0.9f, 0.2f, 0.1f}, 30);
    camera->layerCullSpherical = true;
    struct Case {
        float distance;
        bool shown;
    };
    for (const Case c : {Case{0, true}, Case{60, true}, Case{30, false}}) {
        SCOPED_TRACE(c.distance);
        camera->layerCullDistances[30] = c.distance;
        EXPECT_EQ(!Near(Draw().At(kWidth / 2, kHeight / 2), DrawTest::Background()), c.shown);
    }
}

TEST_F(SceneDrawing, TheSkysColourClearsTheViewAndTheSunLightsTheFacesTurnedToIt) {
    RenderSettings::SetSkybox({"Sky", {0.4f, 0.6f, 0.9f}});
    GameObject* sunObject = GameObject::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    RenderSettings::SetSun(sun);
    Box({0, 0, 10}, {3, 3, 3}, {0.8f, 0.8f, 0.8f});
    // The sun shining north, on the face the camera sees, then south, on the box's far side.
    sunObject->transform()->SetRotation(Quaternion::Euler({0, 0, 0}));
    const DrawTest::Picture lit = Draw();
    sunObject->transform()->SetRotation(Quaternion::Euler({0, 180, 0}));
    const DrawTest::Picture shaded = Draw();
    EXPECT_TRUE(Near(lit.At(5, 5), {0.4f, 0.6f, 0.9f}, 2.0f / 255.0f));
    EXPECT_GT(lit.At(kWidth / 2, kHeight / 2).r, shaded.At(kWidth / 2, kHeight / 2).r + 0.2f);
}

TEST_F(SceneDrawing, APlayingParticleSystemShowsAsABillboardUntilItsLastParticlesHaveLived) {
    GameObject* go = GameObject::Create("DriftSparks");
    go->transform()->SetPosition({0, 0, 4});
    auto* sparks = go->AddComponent<ParticleSystem>();
    sparks->main.startLifetime.constant = 0.5f;
    const auto centre = [&] { return Draw().At(kWidth / 2, kHeight / 2); };
    EXPECT_TRUE(Near(centre(), DrawTest::Background())) << "a system never played shows nothing";

    sparks->Play();
    const Color emitting = centre();
    EXPECT_FALSE(Near(emitting, DrawTest::Background()));
    sparks->Stop();
    const Color fading = centre();
    EXPECT_FALSE(Near(fading, DrawTest::Background())) << "its last particles still live";
    EXPECT_LT(std::abs(fading.r - DrawTest::Background().r), std::abs(emitting.r - DrawTest::Background().r))
        << "fainter than while it emitted";
    Frames(20);
    EXPECT_TRUE(Near(centre(), DrawTest::Background())) << "gone once its lifetime has passed";
}

}  // namespace
