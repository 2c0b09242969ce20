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
        effects = std::make_unique<KartEffectsController>(kart);
        effects->InitializeNitro({flames[0], flames[1]});
    }
    void TearDown() override {
        effects.reset();
        KartFixture::TearDown();
    }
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
    EXPECT_EQ(flames[0]->FiredTriggers(), (std::vector<std::string>{"End"}));
    EXPECT_EQ(flames[1]->FiredTriggers(), (std::vector<std::string>{"End"}));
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
    effects->SetNitroState(true);
    Simulate(0.5, kStep);
    EXPECT_TRUE(BothBurn());
    EXPECT_EQ(kart->NitroFinished.Count(), 1u);
}

TEST_F(KartEffectsControllerTest, DisposeKillsThePendingSwitchOffAndLeavesTheKartsNotice) {
    effects->SetNitroState(true);
    effects->Dispose();
    EXPECT_EQ(kart->NitroFinished.Count(), 0u);
    effects->SetNitroState(false);
    effects->Dispose();
    Simulate(1.0, kStep);
    EXPECT_TRUE(BothBurn());
}

// The switch-off holds the kart weakly: a kart destroyed meanwhile leaves nothing to run.
TEST_F(KartEffectsControllerTest, AKartDestroyedBeforeTheSwitchOffLeavesNothingToRun) {
    effects->SetNitroState(true);
    effects->SetNitroState(false);
    Engine::Object::Destroy(kart->gameObject());
    Frame(kStep);
    Simulate(1.0, kStep);
    effects.reset();
    SUCCEED();
}

}  // namespace
