/*
 * Drives a kart's effects controller through its switches and reads the outcome off the engine
 * objects: which game objects are active, which triggers fired, which particle systems emit. The
 * first fixture builds one controller with two nitro flames on a spawned kart; the second inherits
 * that and adds the shell, wheels and bloodlust systems by hand. The flames go out after a delay,
 * so the tests step time to either side of it. The kart's NitroFinished event links the two sides,
 * and its subscriber count shows whether the controller is still listening.
 */
#include <gtest/gtest.h>

#include "karts/KartEffectsController.h"
#include "karts/KartTestSupport.h"
#include "platform/engine/Rendering.h"

namespace {

using TarnwellKartPhysics::Kart;

using Marvane::KartEffectsController;

class KartEffectsControllerTest : public KartTest::KartFixture {
protected:
    void SetUp() override {
        KartFixture::SetUp();
        kart = SpawnKart({0, 1, 0});
        for (Engine::Animator*& flame : flames)
            flame = MakeObject("Nitro", kart->transform())->AddComponent<Engine::Animator>();
        // The order is fixed: the flames hang on the kart's transform and the controller is built
        // on the kart, so the kart has to exist before both.
        effects = std::make_unique<KartEffectsController>(kart);
        effects->InitializeNitro({flames[0], flames[1]});
    }
    void TearDown() override {
        // Release the controller before the base teardown, so that its destructor runs while the
        // kart is still untouched by that teardown.
        effects.reset();
        KartFixture::TearDown();
    }
    // False as soon as one flame is out, so a false result does not prove that both are. The tests
    // check IsNitroActive or a single flame when they expect darkness.
    bool BothBurn() const { return flames[0]->gameObject()->activeSelf() && flames[1]->gameObject()->activeSelf(); }

    Kart* kart = nullptr;
    Engine::Animator* flames[2] = {};
    std::unique_ptr<KartEffectsController> effects;
};

TEST_F(KartEffectsControllerTest, TheFlamesBurnUntilTheNitroFinishesThenCloseAndGoOutHalfASecondLater) {
    EXPECT_FALSE(effects->IsNitroActive());
    effects->SetNitroState(true);
    EXPECT_TRUE(BothBurn());
    EXPECT_TRUE(effects->IsNitroActive());

    kart->NitroFinished.Raise();
    // Comparing the whole list shows that "End" fired exactly once on this flame and that no other
    // trigger came with it.
    EXPECT_EQ(flames[0]->FiredTriggers(), (std::vector<std::string>{"End"}));
    EXPECT_EQ(flames[1]->FiredTriggers(), (std::vector<std::string>{"End"}));
    // The first check falls at 0.4 s and the second at 0.4 + 0.2 = 0.6 s, a tenth of a second to
    // either side of the switch-off at 0.5 s.
    Simulate(0.4, kStep);
    EXPECT_TRUE(BothBurn());
    Simulate(0.2, kStep);
    EXPECT_FALSE(effects->IsNitroActive());
    EXPECT_FALSE(flames[1]->gameObject()->activeSelf());

    // Finished once: a later notice of the kart's nitro no longer reaches the flames.
    flames[0]->ClearFiredTriggers();
    kart->NitroFinished.Raise();
    EXPECT_TRUE(flames[0]->FiredTriggers().empty());
}

TEST_F(KartEffectsControllerTest, ANewNitroWithinTheHalfSecondKeepsTheFlamesBurning) {
    effects->SetNitroState(true);
    effects->SetNitroState(false);
    Simulate(0.3, kStep);
    // This has to cancel the switch-off pending from 0.3 s earlier. That one was due 0.2 s from
    // now, so flames that still burn after another 0.5 s show it never ran.
    effects->SetNitroState(true);
    Simulate(0.5, kStep);
    EXPECT_TRUE(BothBurn());
    // Two switch-ons leave one subscription; a second would make a single notice run the finish
    // twice.
    EXPECT_EQ(kart->NitroFinished.Count(), 1u);
}

TEST_F(KartEffectsControllerTest, DisposeKillsThePendingSwitchOffAndLeavesTheKartsNotice) {
    effects->SetNitroState(true);
    effects->Dispose();
    EXPECT_EQ(kart->NitroFinished.Count(), 0u);
    // Switching off after Dispose queues a new delayed switch-off, which the second Dispose has to
    // kill. One second is twice the delay, so a surviving one would have put the flames out.
    effects->SetNitroState(false);
    effects->Dispose();
    Simulate(1.0, kStep);
    EXPECT_TRUE(BothBurn());
}

// The switch-off holds the kart weakly: a kart destroyed meanwhile leaves nothing to run.
TEST_F(KartEffectsControllerTest, AKartDestroyedBeforeTheSwitchOffLeavesNothingToRun) {
    effects->SetNitroState(true);
    effects->SetNitroState(false);
    // Destroy the kart with the switch-off still pending, step a frame, then run time past the
    // moment it was due.
    Engine::Object::Destroy(kart->gameObject());
    Frame(kStep);
    Simulate(1.0, kStep);
    // The controller outlives its kart here, so its destructor also has to cope with a dead one.
    // Reaching the end is the result.
    effects.reset();
    SUCCEED();
}

}  // namespace

namespace {

using Engine::ParticleSystem;

// A controller given the effect objects the kart's effects component hands it.
class KartEffectsSwitchesTest : public KartEffectsControllerTest {
protected:
    // The order of the calls matters: the controller switches the first system in the list and
    // takes the second one's duration as its reference.
    ParticleSystem* AddBloodLust(float duration, float lifetime) {
        auto* system = MakeObject("BloodLust", kart->transform())->AddComponent<ParticleSystem>();
        system->main.duration = duration;
        system->main.startLifetime.constant = lifetime;
        effects->bloodLustPart.emplace_back(system);
        return system;
    }
};

TEST_F(KartEffectsSwitchesTest, TheShellAndTheMonsterWheelsFollowTheirSwitchesAndMissingObjectsAreSkipped) {
    effects->SetInvincibilityState(true);
    effects->SetMonsterWheelsState(true);  // nothing to switch yet
    auto* shell = MakeObject("Invincibility", kart->transform())->AddComponent<Engine::Animator>();
    auto* wheels = MakeObject("MonsterWheels", kart->transform())->AddComponent<Engine::Animator>();
    // Both start inactive, so an active object later on can only be the controller's doing.
    shell->gameObject()->SetActive(false);
    wheels->gameObject()->SetActive(false);
    effects->invincibility = shell;
    effects->monsterWheels = wheels;

    effects->SetInvincibilityState(true);
    EXPECT_TRUE(shell->gameObject()->activeSelf());
    EXPECT_FALSE(wheels->gameObject()->activeSelf());
    effects->SetMonsterWheelsState(true);
    // Now the two stand in opposite states, which would expose a switch that moves both.
    effects->SetInvincibilityState(false);
    EXPECT_FALSE(shell->gameObject()->activeSelf());
    EXPECT_TRUE(wheels->gameObject()->activeSelf());
    effects->SetMonsterWheelsState(false);
    EXPECT_FALSE(wheels->gameObject()->activeSelf());
}

// The second system's cycle is the reference: a 6 s buff on a 2 s reference triples every cycle
// and every constant lifetime.
TEST_F(KartEffectsSwitchesTest, TheFirstBloodLustFitsEverySystemAndASecondOneKeepsThatFit) {
    ParticleSystem* first = AddBloodLust(4, 1);
    ParticleSystem* second = AddBloodLust(2, 0.5f);
    second->main.startLifetime.mode = ParticleSystem::MinMaxCurve::Mode::Curve;
    // The factor is 6 / 2 = 3: durations go from 4 to 12 and from 2 to 6, and the first lifetime
    // from 1 to 3.
    effects->SetBloodLustState(true, 6);
    EXPECT_FLOAT_EQ(first->main.duration, 12);
    EXPECT_FLOAT_EQ(first->main.startLifetime.constant, 3);
    EXPECT_FLOAT_EQ(second->main.duration, 6);
    EXPECT_FLOAT_EQ(second->main.startLifetime.constant, 0.5f) << "only a constant lifetime is fitted";
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(first->isEmitting());
    EXPECT_FALSE(second->isEmitting()) << "only the first system is switched";

    effects->SetBloodLustState(false, 6);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_FALSE(first->isEmitting());

    // Fitting again would scale by 10 / 6 and turn 12 into 20 and 6 into 10. The unchanged values
    // show that the fit is done once per controller.
    effects->SetBloodLustState(true, 10);
    EXPECT_FLOAT_EQ(first->main.duration, 12);
    EXPECT_FLOAT_EQ(second->main.duration, 6);
    EXPECT_EQ(first->PlayCount(), 2) << "each bloodlust restarts the first system";
}

// Fewer than two systems, or a reference cycle of 0: nothing divides by zero and the switch
// still works.
TEST_F(KartEffectsSwitchesTest, BloodLustWithoutASecondSystemOrWithAZeroReferenceStillSwitches) {
    struct Case {
        const char* name;
        std::vector<float> durations;
        std::vector<float> fitted;
    };
    // With a buff of 8 s, a lone 4 s system gives the factor 8 / 4 = 2 and ends at 8 s.
    const Case cases[] = {
        {"one system is its own reference", {4}, {8}},
        {"a zero reference leaves the fit", {4, 0}, {4, 0}},
        {"no systems", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case, because the fit is made only once and the list of
        // systems would otherwise grow from case to case.
        effects = std::make_unique<KartEffectsController>(kart);
        std::vector<ParticleSystem*> systems;
        for (float d : c.durations) systems.push_back(AddBloodLust(d, 1));
        effects->SetBloodLustState(true, 8);
        for (size_t i = 0; i < systems.size(); ++i) EXPECT_FLOAT_EQ(systems[i]->main.duration, c.fitted[i]);
        if (!systems.empty()) EXPECT_TRUE(systems[0]->isEmitting());
    }
}

TEST_F(KartEffectsSwitchesTest, SetStatePlaysOrStopsAGivenSystem) {
    auto* system = MakeObject("Explosion", kart->transform())->AddComponent<ParticleSystem>();
    KartEffectsController::SetState(true, system);
    EXPECT_TRUE(system->isEmitting());
    KartEffectsController::SetState(false, system);
    EXPECT_FALSE(system->isEmitting());
    KartEffectsController::SetState(true, nullptr);
}

}  // namespace
