/*
 * Checks how props are culled around the player's kart, how tumbleweeds roll and rest, how a
 * decorative train is created and how a client chooses its mood. SceneryTest pins a kart in place
 * and starts the round, which the culling routine needs to keep running; giving that kart to the
 * KartManager service is what starts the tracking. The tumbleweed and mood fixtures build on it
 * and seed the engine's random generator where a result depends on chance. Simulated time drives
 * the slices, pushes and rests, so the durations in each test are chosen to fall just before or
 * just after an expected step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ServiceLocator.h"
#include "combat/CullDistance.h"
#include "combat/CullManager.h"
#include "combat/Cullable.h"
#include "combat/EnrivonmentMoodsController.h"
#include "combat/SmallEnvironmentalObject.h"
#include "combat/TrainMovement.h"
#include "combat/TrainSetup.h"
#include "combat/TumbleweedMovement.h"
#include "karts/Kart.h"
#include "match/KartManager.h"
#include "match/LeaderboardsItemModel.h"
#include "netschema/FakeNetworkRuntime.h"
#include "netsession/NetworkManager.h"
#include "platform/engine/Find.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Camera.h"
#include "support/GameKartFixture.h"

using Marvane::CullManager;
using Marvane::TumbleweedMovement;
using TarnwellKartPhysics::Kart;

namespace {

// A prop that only records what the culling told it.
class TestCullable : public Marvane::Cullable {
public:
    // Each call is kept in order, so a test can tell a prop that was never switched (empty) from
    // one hidden once ({false}) and one hidden and shown again ({false, true}).
    void Activate(bool activate) override { calls.push_back(activate); }
    void SetDistance(float distance) { _cullDistance = distance; }
    bool WantsUpdate() const override { return false; }
    std::vector<bool> calls;
};

// A client's gameplay scene on testground: its own kart held still at a whole-metre spot, the
// kart service knowing it, the round running.
class SceneryTest : public MarvaneTest::GameKartFixture {
protected:
    void SetUp() override {
        GameKartFixture::SetUp();
        // The map's own tyre stacks would share the slices.
        for (Marvane::Cullable* cullable : Engine::FindObjectsOfType<Marvane::Cullable>(true))
            Engine::Object::DestroyImmediate(cullable->gameObject());
        // The service has to be registered before a CullManager is made, because Spawned announces
        // the kart through it and expects the manager to react.
        Marvane::ServiceLocator::Instance()->Add<Marvane::KartManager>(&karts);
        kart = AddKart({.myVehicle = true, .name = "Own"});
        ASSERT_NE(kart, nullptr);
        Engine::Rigidbody* body = kart->rb.Get();
        ASSERT_NE(body, nullptr);
        // A kinematic body stays where it is put, so the distances to the props hold for the whole
        // test. Whole metres keep them exact in floating point, which the test of a prop exactly
        // at its limit relies on. Body and transform are both moved so that neither pulls the
        // other back.
        body->SetKinematic(true);
        body->SetPosition({10, 2, 20});
        kart->transform()->SetPosition({10, 2, 20});
        Frame();
        // Without a running round the culling routine ends itself at its next slice.
        StartRound();
    }
    // Offsets are taken from the kart's rotator when it has one, as this can lie away from the
    // kart's own transform. Measuring from the wrong one would shift each prop against its limit.
    Engine::Vector3 Reference() const {
        const Engine::Transform* rotator = kart->rotator.Get();
        return (rotator != nullptr ? rotator : kart->transform())->position();
    }
    TestCullable* Prop(Engine::Vector3 offset, float distance = 150.0f) {
        Engine::GameObject* go = MakeObject("Prop");
        go->transform()->SetPosition(Reference() + offset);
        auto* prop = go->AddComponent<TestCullable>();
        prop->SetDistance(distance);
        return prop;
    }
    CullManager* Manager() { return MakeObject("CullManager")->AddComponent<CullManager>(); }
    // Tracking starts with the kart's arrival, not with the manager's creation. The tests place
    // their props before this call.
    void Spawned(CullManager* manager) {
        karts.SetMyKart(kart);
        ASSERT_TRUE(manager->IsTracking());
    }

    Marvane::KartManager karts;
    Kart* kart = nullptr;
};

// Three props stand 500 m to 700 m away with a limit of 150 m, so distance alone would hide them.
// In 3 s twelve quarter-second slices go by and still none is switched.
TEST_F(SceneryTest, WithFewerObjectsThanSlicesNothingIsEverCulled) {
    std::vector<TestCullable*> props = {Prop({500, 0, 0}), Prop({0, 0, 600}), Prop({-700, 0, 0})};
    CullManager* manager = Manager();
    Spawned(manager);
    Simulate(3.0);
    for (TestCullable* prop : props) {
        EXPECT_TRUE(prop->calls.empty());
        EXPECT_FALSE(prop->IsCulled());
    }
    EXPECT_TRUE(manager->IsTracking());
}

// Four objects in four slices: one object per 0.25 s, in scene order, wrapping to the head.
TEST_F(SceneryTest, OneSliceRunsEveryQuarterSecondAndAnObjectExactlyAtItsDistanceIsCulled) {
    TestCullable* atEdge = Prop({150, 0, 0});
    // The comparison at the limit is only tested if the squared distance is exactly 22500. A
    // rounding error in the kart's position would turn this into a test of a nearer or farther
    // prop, so it fails here first.
    ASSERT_EQ((atEdge->transform()->position() - Reference()).SqrMagnitude(), 150.0f * 150.0f) << "exactly at the edge";
    TestCullable* near = Prop({149, 0, 0});
    TestCullable* far = Prop({0, 0, 80}, 50.0f);
    TestCullable* inside = Prop({0, 0, 40}, 50.0f);
    CullManager* manager = Manager();
    Spawned(manager);
    Simulate(0.24, 0.01f);
    EXPECT_TRUE(atEdge->calls.empty()) << "no slice before 0.25 s";
    Simulate(0.03, 0.01f);
    EXPECT_EQ(atEdge->calls, std::vector<bool>{false});
    EXPECT_TRUE(far->calls.empty()) << "one object per slice";
    Simulate(0.5, 0.01f);
    EXPECT_TRUE(near->calls.empty()) << "shown already, nothing to switch";
    // The limit belongs to the prop: at 80 m this one is hidden by its own 50 m, while near stays
    // visible at 149 m under 150 m.
    EXPECT_EQ(far->calls, std::vector<bool>{false});
    EXPECT_TRUE(inside->calls.empty());
    Simulate(0.25, 0.01f);
    EXPECT_TRUE(inside->calls.empty());
    // The cursor wraps: the object comes nearer and is shown at its next visit.
    atEdge->transform()->SetPosition(Reference() + Engine::Vector3(100, 0, 0));
    Simulate(0.25, 0.01f);
    EXPECT_EQ(atEdge->calls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(atEdge->IsCulled());
    EXPECT_EQ(manager->TrackedCount(), 4u);
}

TEST_F(SceneryTest, DestroyedObjectsAreDroppedAndAnEmptyListIsSafeUntilTheRoundEnds) {
    std::vector<TestCullable*> props;
    for (int i = 0; i < 4; ++i) props.push_back(Prop({300.0f + i, 0, 0}));
    CullManager* manager = Manager();
    Spawned(manager);
    // The props are destroyed after tracking has begun, so the manager already holds them. In 2.1
    // s eight slices pass, enough to visit all four places and then to keep running over an empty
    // list.
    for (TestCullable* prop : props) Engine::Object::Destroy(prop->gameObject());
    Simulate(2.1);
    EXPECT_EQ(manager->TrackedCount(), 0u);
    EXPECT_TRUE(manager->IsTracking()) << "slices over an empty list";
    gameplay.OnRoundFinished.Raise(Marvane::LeaderboardsItemModel{}, {});
    EXPECT_FALSE(manager->IsTracking());
    // Nothing is expected of this last second except that it passes without a crash once tracking
    // has stopped.
    Simulate(1.0);
}

TEST_F(SceneryTest, TheRoutineEndsWithAWarningOnceTheRoundIsNotRunningAndWaitsForAMissingKart) {
    Prop({300, 0, 0});
    CullManager* manager = Manager();
    // The spawn is reported directly with no kart. The 0.3 s cover one slice, which logs the
    // missing kart but does not end the routine: the second message below can only come from a
    // loop that is still running.
    manager->KartSpawned(nullptr);
    Simulate(0.3);
    EXPECT_TRUE(logs->Contains("CullManager: Kart is null!"));
    gameplay.SetRoundStarted(false);
    Simulate(0.3);
    EXPECT_TRUE(logs->Contains("CullManager: Match finished! Stopped the loop."));
    EXPECT_FALSE(manager->IsTracking());
}

TEST_F(SceneryTest, TheCameraDrawsTheSceneryLayersToTheirDistancesInSpheres) {
    Engine::GameObject* go = MakeObject("Main Camera");
    auto* camera = go->AddComponent<Engine::UI::Camera>();
    // The start value of 9 differs from each expected distance, so a layer that the component
    // leaves untouched shows up as a failure, including those that must end at 0.
    camera->layerCullDistances.fill(9.0f);
    go->AddComponent<Marvane::CullDistance>();
    Frame();
    for (int layer = 0; layer < 32; ++layer) {
        const float expected = layer == 26 ? 250.0f : layer == 29 ? 300.0f : layer == 30 ? 150.0f : layer == 31 ? 75.0f : 0.0f;
        EXPECT_EQ(camera->layerCullDistances[static_cast<std::size_t>(layer)], expected) << "layer " << layer;
    }
    EXPECT_TRUE(camera->layerCullSpherical);
}

TEST_F(SceneryTest, ATrainCreatorMakesItsLocalTrainAfterItsDelayWithNoRunOfItsOwn) {
    // The creator builds its train from a template, so this must be registered before the delay
    // runs out.
    Marvane::TrainSetup::RegisterTemplate(engine->Scenes());
    Engine::GameObject* go = MakeObject("TrainCreator");
    auto* creator = go->AddComponent<Marvane::TrainCreator>();
    // The two steps end 0.1 s before and 0.1 s after the delay, which pins the moment of creation
    // without relying on a single frame.
    Simulate(creator->creationDelay - 0.1);
    EXPECT_EQ(go->transform()->childCount(), 0);
    Simulate(0.2);
    ASSERT_EQ(go->transform()->childCount(), 1);
    auto* train = go->transform()->GetChild(0)->gameObject()->GetComponent<Marvane::TrainMovement>();
    ASSERT_NE(train, nullptr);
    const Engine::Vector3 at = train->transform()->position();
    Simulate(1.0);
    EXPECT_FALSE(train->IsMoving());
    // Exact equality is meant: a local train has no run, so its position must not change even
    // slightly.
    EXPECT_EQ(train->transform()->position(), at);
}

// A tumbleweed on a weightless body, with the engine's random seeded.
class TumbleweedTest : public SceneryTest {
protected:
    // The seed is set before the component is added, as the size is drawn while it is being added.
    // The initial delay is cleared afterwards but before a frame has run, so pushing can begin at
    // once.
    TumbleweedMovement* Weed(Engine::Vector3 position, int seed = 7) {
        Engine::Random::InitState(seed);
        Engine::GameObject* go = MakeObject("Tumbleweed");
        go->transform()->SetPosition(position);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->SetMass(1);
        go->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
        auto* weed = go->AddComponent<TumbleweedMovement>();
        weed->_initialDelay = 0.0f;
        return weed;
    }
};

TEST_F(TumbleweedTest, ItsSizeIsScaledByOneToTwoAndAHalf) {
    for (int seed = 1; seed <= 20; ++seed) {
        // No frame runs between adding the component and reading the scale, so the size must
        // already be set by then. Twenty seeds sample the range.
        const float scale = Weed({0, 5, 0}, seed)->transform()->localScale().x;
        EXPECT_GE(scale, 1.0f);
        EXPECT_LE(scale, 2.5f);
    }
}

TEST_F(TumbleweedTest, ItTakesFifteenPushesASecondForSeventyFivePushesAfterEachDirectionChange) {
    TumbleweedMovement* weed = Weed({0, 30, 0});
    // Without gravity the weed stays clear of the ground for the whole 15 s, so nothing but its
    // own pushes acts on it.
    weed->Body()->SetUseGravity(false);
    Frame(0.01f);
    const Engine::Vector3 force = weed->CurrentForce();
    for (float c : {force.x, force.y, force.z}) {
        EXPECT_GE(c, -40.0f);
        EXPECT_LE(c, 40.0f);
    }
    EXPECT_GT(force.Magnitude(), 0.0f);
    // Pushes are counted from here, after the first frame has chosen a force. At 15 a second, 75
    // pushes last 5 s, so the window has closed when the count is read after 6 s. It must stay
    // closed at 14.5 s, and by 15.5 s the next change of direction has opened another.
    const int start = weed->PushCount();
    Simulate(1.0, 0.01f);
    EXPECT_NEAR(weed->PushCount() - start, 15, 1) << "pushes in one second";
    Simulate(5.0, 0.01f);
    EXPECT_EQ(weed->PushCount() - start, 75) << "the push window";
    Simulate(8.5, 0.01f);
    EXPECT_EQ(weed->PushCount() - start, 75) << "rolling freely until the next change";
    Simulate(1.0, 0.01f);
    EXPECT_GT(weed->PushCount() - start, 75) << "the change at 15 s opens a new window";
    EXPECT_NE(weed->CurrentForce(), force);
}

TEST_F(TumbleweedTest, StuckOnAPropItRestsFiveSecondsThenIsPushedFromThePropThroughItself) {
    TumbleweedMovement* weed = Weed({20, 30, 20});
    weed->Body()->SetUseGravity(false);
    Frame(0.01f);
    Engine::GameObject* prop = MakeObject("Crate");
    prop->transform()->SetPosition({17, 30, 16});
    prop->AddComponent<Marvane::SmallEnvironmentalObject>();
    auto* trigger = prop->AddComponent<Engine::SphereCollider>();
    trigger->SetTrigger(true);
    // The contact is reported by hand, so the test does not depend on the two bodies really
    // overlapping. The prop needs its SmallEnvironmentalObject to count as something the weed can
    // be stuck on.
    weed->OnTriggerEnter(*trigger);
    EXPECT_TRUE(weed->IsFrozen());
    const int pushes = weed->PushCount();
    Simulate(4.9, 0.01f);
    EXPECT_EQ(weed->PushCount(), pushes) << "resting";
    EXPECT_TRUE(weed->IsFrozen());
    Simulate(0.2, 0.01f);
    EXPECT_FALSE(weed->IsFrozen());
    // The new force is (20, 30, 20) minus (17, 30, 16), which is (3, 0, 4): it points from the
    // prop towards the weed and so drives it away. The checks at 4.9 s and 5.1 s enclose the five
    // seconds of rest.
    EXPECT_EQ(weed->CurrentForce(), Engine::Vector3(3, 0, 4)) << "own position minus the prop's";
    EXPECT_GT(weed->PushCount(), pushes);
}

TEST_F(TumbleweedTest, ACulledTumbleweedIsFrozenAndShownItMovesAgain) {
    TumbleweedMovement* weed = Weed({0, 30, 0});
    Frame(0.01f);
    // The weed is culled inside its push window, when a second would otherwise bring about 15
    // pushes. An unchanged count therefore shows the freeze and not a natural pause.
    weed->Cull();
    EXPECT_TRUE(weed->IsFrozen());
    EXPECT_FALSE(weed->Body()->useGravity());
    EXPECT_EQ(weed->Body()->constraints(), Engine::RigidbodyConstraints::FreezeRotation);
    const int pushes = weed->PushCount();
    Simulate(1.0, 0.01f);
    EXPECT_EQ(weed->PushCount(), pushes);
    weed->Show();
    EXPECT_FALSE(weed->IsFrozen());
    EXPECT_TRUE(weed->Body()->useGravity());
    Simulate(0.5, 0.01f);
    EXPECT_GT(weed->PushCount(), pushes);
}

// Mood presets: Default without a sun, Sunrise and Sunset with one.
class MoodTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        // Both presets name this template as their sun, so it must be registered before a
        // controller wakes. The scene's own light is made the current sun to let the tests see
        // whether it is replaced.
        engine->Scenes().RegisterTemplate("MorningSun", [](Engine::GameObject& root) { root.AddComponent<Engine::Light>(); });
        Engine::GameObject* oldSun = MakeObject("Directional Light");
        sceneSun = oldSun->AddComponent<Engine::Light>();
        Engine::RenderSettings::SetSun(sceneSun);
    }
    void TearDown() override {
        // The settings still refer to a light in this scene, so they are cleared before the base
        // class takes the scene down.
        Engine::RenderSettings::Reset();
        SceneryTest::TearDown();
    }
    Marvane::EnrivonmentMoodsController* Controller() {
        Engine::GameObject* go = MakeObject("Moods");
        // The preset is chosen as the component wakes. Adding it to an inactive object leaves time
        // to fill in the presets, and the activation below then makes the choice, so callers can
        // read it without running a frame.
        go->SetActive(false);
        auto* moods = go->AddComponent<Marvane::EnrivonmentMoodsController>();
        moods->_presets = {
            {Marvane::EnvironmentMoodId::Sunrise, {"SkySunrise", Engine::Color::White()}, "MorningSun", Engine::Color(1, 0.8f, 0.6f, 1)},
            {Marvane::EnvironmentMoodId::Sunset, {"SkySunset", Engine::Color::White()}, "MorningSun", Engine::Color(0.9f, 0.5f, 0.3f, 1)},
        };
        go->SetActive(true);
        return moods;
    }
    Engine::Light* sceneSun = nullptr;
};

TEST_F(MoodTest, EachClientPicksOnePresetAndMakesItsSunAndSkyTheScenes) {
    // A client role is needed for a pick to happen at all; without this runtime the fixture acts
    // as the in-app host, which picks none.
    MarvaneTest::FakeNetworkRuntime client{Marvane::PeerRole::Client};
    std::vector<int> picked(2, 0);
    for (int seed = 1; seed <= 16; ++seed) {
        Engine::Random::InitState(seed);
        // Each earlier round switched the scene's sun off and put another in its place. Both are
        // undone here, or the checks below would pass on the previous round's result.
        Engine::RenderSettings::SetSun(sceneSun);
        sceneSun->gameObject()->SetActive(true);
        Marvane::EnrivonmentMoodsController* moods = Controller();
        const Marvane::EnvironmentMoodPreset* preset = moods->CurrentMoodPreset();
        ASSERT_NE(preset, nullptr);
        ++picked[preset->id == Marvane::EnvironmentMoodId::Sunrise ? 0 : 1];
        EXPECT_FALSE(sceneSun->gameObject()->activeSelf()) << "the scene's own sun is switched off";
        ASSERT_NE(Engine::RenderSettings::sun(), nullptr);
        EXPECT_NE(Engine::RenderSettings::sun(), sceneSun);
        EXPECT_EQ(Engine::RenderSettings::skybox().name, preset->SkyboxMaterial.name);
    }
    // Sixteen seeds must reach both presets, which rules out a controller that always takes the
    // first one.
    EXPECT_GT(picked[0], 0);
    EXPECT_GT(picked[1], 0);
}

TEST_F(MoodTest, AMissingSunOrSkyIsLoggedAndEmptyPresetsPickNothing) {
    MarvaneTest::FakeNetworkRuntime client{Marvane::PeerRole::Client};
    Engine::GameObject* go = MakeObject("Moods");
    go->SetActive(false);
    auto* moods = go->AddComponent<Marvane::EnrivonmentMoodsController>();
    // A preset without a sun name or skybox is still chosen; the two gaps are only logged. An
    // empty list is different and leaves the current preset null.
    moods->_presets = {{Marvane::EnvironmentMoodId::Default, {}, "", Engine::Color::White()}};
    go->SetActive(true);
    EXPECT_NE(moods->CurrentMoodPreset(), nullptr);
    EXPECT_TRUE(logs->Contains("SunSource is null!!!"));
    EXPECT_TRUE(logs->Contains("SkyboxMaterial is null!!!"));
    EXPECT_EQ(MakeObject("Empty")->AddComponent<Marvane::EnrivonmentMoodsController>()->CurrentMoodPreset(), nullptr);
    EXPECT_TRUE(logs->Contains("Presets are empty!!!"));
}

TEST_F(MoodTest, TheInAppHostPicksNoMood) {
    // No network runtime is faked here, so the controller runs as the host and must leave the
    // scene's sun both current and switched on.
    Marvane::EnrivonmentMoodsController* moods = Controller();
    EXPECT_EQ(moods->CurrentMoodPreset(), nullptr);
    EXPECT_EQ(Engine::RenderSettings::sun(), sceneSun);
    EXPECT_TRUE(sceneSun->gameObject()->activeSelf());
}

TEST_F(MoodTest, TheMatchServerHasNoTumbleweedsCullingOrMood) {
    auto* network = MakeObject("NetworkManager")->AddComponent<Marvane::NetworkManager>();
    // The mode is set before the other components are made, because they decide as they wake
    // whether they have work on a match server.
    network->SetModeId(Marvane::MultiplayerModeId::BackendMatchmakingServer);
    ASSERT_TRUE(Marvane::NetworkManager::IsMatchmakingServer());
    MarvaneTest::FakeNetworkRuntime host{Marvane::PeerRole::Host};
    // The weed destroys itself, so it is held by a Ref, which turns empty when its object is gone;
    // a raw pointer would dangle. The frame further down lets the destruction take place.
    Engine::Ref<TumbleweedMovement> weed(MakeObject("Tumbleweed")->AddComponent<TumbleweedMovement>());
    CullManager* manager = Manager();
    EXPECT_FALSE(manager->enabled());
    karts.SetMyKart(kart);
    EXPECT_FALSE(manager->IsTracking());
    EXPECT_EQ(Controller()->CurrentMoodPreset(), nullptr);
    Frame();
    EXPECT_FALSE(weed) << "destroyed";
}

}  // namespace
