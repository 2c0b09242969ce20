/*
 * Checks how a kart wheel answers the ground under it: the grip, speed and particles a surface
 * gives, when the wheel slides, and how fast its visual part turns. Each test spawns a kart at
 * height 50 and works on one or two of its wheels directly. It sets state such as grounded,
 * localVel or driven by hand and then calls SetSurface or Update, so a state has to be set before
 * the call that reads it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "karts/GroundSurface.h"
#include "KartTestSupport.h"

using namespace Engine;
using KartTest::KartFixture;
using TarnwellKartPhysics::GroundSurface;
using TarnwellKartPhysics::GroundSurfacePreset;
using TarnwellKartPhysics::GroundSurfaceType;
using TarnwellKartPhysics::Kart;
using TarnwellKartPhysics::KartWheel;

namespace {

class WheelTest : public KartFixture {
protected:
    // Each call builds a preset of its own, so a test can compare props by pointer, and two
    // surfaces never share values.
    GroundSurface* Surface(GroundSurfaceType type, float friction, float speed, bool alwaysSlide = false) {
        auto* surface = MakeObject("Surface")->AddComponent<GroundSurface>();
        surface->props = std::make_shared<GroundSurfacePreset>();
        surface->props->type = type;
        surface->props->friction = friction;
        surface->props->speed = speed;
        surface->props->alwaysSlide = alwaysSlide;
        return surface;
    }
    // Has to run before InitializeParticles, which finds the templates by these names.
    void ParticleTemplates() {
        for (const char* name : {"Mud", "Sand", "Ground", "Grass"})
            engine->Scenes().RegisterTemplate(name, [](GameObject& root) { root.AddComponent<ParticleSystem>(); });
    }
};

TEST_F(WheelTest, MissingParticleTemplatesAreNamedInTheError) {
    Kart* kart = SpawnKart({0, 50, 0});
    engine->Scenes().RegisterTemplate("Mud", [](GameObject& root) { root.AddComponent<ParticleSystem>(); });
    kart->wheels[1]->InitializeParticles("Mud", "", "Ground", "Grass");
    EXPECT_TRUE(logs->Contains("Some SURFACE PARTICLES are not set! mudParticlesPrefab = Mud, sandParticlesPrefab = , "
                               "groundParticlesPrefab = Ground, grassParticlesPrefab = Grass"));
    // All or nothing: the Mud template was registered, yet the incomplete set leaves even the mud
    // particles unset.
    EXPECT_FALSE(kart->wheels[1]->_mudParticles);
}

TEST_F(WheelTest, SurfacesSetGripSpeedAndTheirParticles) {
    ParticleTemplates();
    Kart* kart = SpawnKart({0, 50, 0});
    KartWheel* wheel = kart->wheels[1];
    wheel->InitializeParticles("Mud", "Sand", "Ground", "Grass");
    ASSERT_TRUE(wheel->_mudParticles && wheel->_sandParticles && wheel->_baseGroundParticles && wheel->_grassParticles);
    EXPECT_EQ(wheel->_mudParticles->transform()->parent(), wheel->transform());
    EXPECT_FALSE(wheel->_mudParticles->gameObject()->activeSelf());
    EXPECT_FALSE(wheel->_mudParticles->isPlaying());

    GroundSurface* dirt = Surface(GroundSurfaceType::Dirt, 0.8f, 0.5f);
    wheel->grounded = false;
    wheel->SetSurface(dirt);
    EXPECT_FLOAT_EQ(wheel->surfaceFriction, 0.8f);
    EXPECT_FLOAT_EQ(wheel->surfaceSpeed, 0.5f);
    EXPECT_EQ(wheel->surfaceProps, dirt->props);
    EXPECT_FALSE(wheel->_mudParticles->isPlaying());  // mud needs the wheel on the ground
    // The same surface is set again after the landing. If SetSurface returned early for an
    // unchanged surface, the mud would stay off here.
    wheel->grounded = true;
    wheel->SetSurface(dirt);
    EXPECT_TRUE(wheel->_mudParticles->isPlaying());
    EXPECT_TRUE(wheel->_mudParticles->gameObject()->activeSelf());

    wheel->SetSurface(Surface(GroundSurfaceType::Sand, 0.5f, 0.6f));
    EXPECT_FALSE(wheel->_mudParticles->isPlaying());
    EXPECT_TRUE(wheel->_sandParticles->isPlaying());

    // Null stands for no special surface: friction returns to 1, speed to 0.75 and not to 1, and
    // the running particles stop.
    wheel->SetSurface(nullptr);
    EXPECT_EQ(wheel->surfaceProps, nullptr);
    EXPECT_FLOAT_EQ(wheel->surfaceFriction, 1.0f);
    EXPECT_FLOAT_EQ(wheel->surfaceSpeed, 0.75f);
    EXPECT_FALSE(wheel->_sandParticles->isPlaying());
}

TEST_F(WheelTest, AnAlwaysSlidingSurfaceSlidesOnlyFromTheAutoStopSpeed) {
    Kart* kart = SpawnKart({0, 50, 0});
    KartWheel* wheel = kart->wheels[0];
    wheel->SetSurface(Surface(GroundSurfaceType::Ice, 0.2f, 1.0f, true));
    wheel->grounded = true;
    struct Case {
        float speed;
        bool slides;
    };
    // The limit is inclusive: 0.99 still grips, while exactly 1.0 slides.
    for (const Case& c : {Case{0.5f, false}, Case{0.99f, false}, Case{1.0f, true}, Case{3.0f, true}}) {
        wheel->localVel = {0, 0, c.speed};
        wheel->Update();
        EXPECT_EQ(wheel->sliding, c.slides) << c.speed;
    }
    // localVel still holds the last case's 3.0, so leaving the ground is the one change that can
    // end the slide.
    wheel->grounded = false;
    wheel->Update();
    EXPECT_FALSE(wheel->sliding);
}

TEST_F(WheelTest, VisualWheelSpinsWithTheGroundSpeedAndDrivenWheelsSpinInABurnout) {
    Kart* kart = SpawnKart({0, 50, 0});
    KartWheel* left = kart->wheels[0];
    KartWheel* right = kart->wheels[1];
    EXPECT_EQ(left->flippedSideFactor, -1);
    EXPECT_EQ(right->flippedSideFactor, 1);
    right->localVel = {0, 0, 2 * 3.1415927f};  // one turn of a radius-1 wheel per second
    right->Update();
    EXPECT_NEAR(right->rotationRate, 314.15927f, 1e-2f);
    kart->burnout = true;
    right->driven = true;
    right->Update();
    // The speed set above is still there, so a driven wheel in a burnout ignores it and takes the
    // fixed rate.
    EXPECT_EQ(right->rotationRate, right->burnoutRotateSpeed);
    // This wheel was neither marked driven nor given a speed by the test, and the kart's burnout
    // alone must not turn it.
    left->Update();
    EXPECT_EQ(left->rotationRate, 0.0f);
}

}  // namespace
