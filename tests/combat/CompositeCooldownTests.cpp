/*
 * Drives a CompositeCooldown with fixed frames and compares what it reports at named moments:
 * whether it blocks, how many charges are left, which notices went out and whether it still
 * listens to the root's update event. The fixture loads the core scene to obtain that root and
 * keeps the test's own clock. The pacing rows script presses, a custom block and a stop against
 * that clock. The remaining tests cover Init, the values UseCharge returns and copying.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/CoreScene.h"
#include "combat/CompositeCooldown.h"
#include "platform/engine/Application.h"
#include "support/EngineFixture.h"

using Marvane::CompositeCooldown;

namespace {

// A step of 1/32 s keeps every sum of frame times exact, so the rows can name their moments.
constexpr float kDt = 1.0f / 32.0f;

class CompositeCooldownTest : public MarvaneTest::EngineFixture {
protected:
    // The scene has to be registered before it is loaded by name, and a frame runs before the root
    // is looked up. A missing root fails the assertion here, so a test body never starts with a
    // null root.
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::Application::SetCommandLine({"marvane", "-server"});
        Marvane::CoreScene::Register(engine->Scenes());
        engine->Scenes().LoadScene(Marvane::CoreScene::Name);
        Frame(kDt);
        root = Marvane::Model::AppModel::InstanceIfAny();
        ASSERT_NE(root, nullptr);
    }
    // Runs frames until `seconds` have passed since `start`.
    void RunTo(double seconds) {
        // The clock only lands on multiples of 1/32 s, at or just after the asked time: 5.9 is
        // reached at 189/32 = 5.90625. The 1e-9 absorbs rounding in the argument. A time already
        // reached runs no frame, so two steps at 6.3 act within the same frame.
        while (elapsed + 1e-9 < seconds) {
            Frame(kDt);
            elapsed += kDt;
        }
    }

    Marvane::Model::AppModel* root = nullptr;
    // Test clock in seconds, advanced only by RunTo. Each schedule sets it back to 0 before its
    // first use, because the frame in SetUp and earlier rows do not belong to it.
    double elapsed = 0;
};

enum class Act { Press, Check, StartCustom, Stop };

// One scripted action and the state expected right after it. The log is cumulative within a row,
// so an unchanged string also asserts that nothing was announced since the previous step.
struct Step {
    double at;
    Act act;
    bool fired;           // a press got through (Press only)
    bool blocked;         // IsCooldown afterwards
    int charges;          // CurrentCharges afterwards
    const char* log;      // charge changes ("c<n>") and full-magazine notices ("a") so far
    int started = -1;     // the countdown is subscribed: 1 / 0; -1 unchecked
};

struct PacingRow {
    const char* what;
    float usage, charge;
    int charges;
    // True: each spent charge returns on its own timer, so presses at 0 and 0.5 with a 6 s charge
    // time return at 6.0 and 6.5. False: nothing returns until the magazine is empty, then all of
    // it comes back at once.
    bool increase;
    std::vector<Step> steps;
};

TEST_F(CompositeCooldownTest, PacingRows) {
    // Check times sit on both sides of a frame boundary. In the reset row the fourth press falls
    // at 39/32 = 1.21875, so the 5 s refill is due at 6.21875: still blocked at 6.125, full at
    // 6.3125. In the custom row the block runs from 0.125 to 2.125, and the check at 7.0 lies past
    // the first press's return at 6.0 yet logs nothing, since the magazine is already full.
    const PacingRow rows[] = {
        {"increase: two quick shots, blocked until the oldest returns",
         0.5f, 6.0f, 2, true,
         {{0.0, Act::Press, true, true, 1, "c1", 1},
          {0.5, Act::Press, true, true, 0, "c1 c0"},
          {1.0, Act::Press, false, true, 0, "c1 c0"},
          {5.9, Act::Check, false, true, 0, "c1 c0"},
          {6.0, Act::Check, false, false, 1, "c1 c0 c1", 1},
          {6.5, Act::Check, false, false, 2, "c1 c0 c1 c2 a", 0},
          {13.0, Act::Check, false, false, 2, "c1 c0 c1 c2 a", 0}}},
        {"reset: the magazine, then one silent refill after the whole charge cooldown",
         0.4f, 5.0f, 4, false,
         {{0.0, Act::Press, true, true, 3, "c3"},
          {0.4, Act::Press, true, true, 2, "c3 c2"},
          {0.8, Act::Press, true, true, 1, "c3 c2 c1"},
          {1.2, Act::Press, true, true, 0, "c3 c2 c1 c0"},
          {1.6, Act::Press, false, true, 0, "c3 c2 c1 c0"},
          {6.1, Act::Check, false, true, 0, "c3 c2 c1 c0"},
          {6.3, Act::Check, false, false, 4, "c3 c2 c1 c0", 1},
          {6.3, Act::Press, true, true, 3, "c3 c2 c1 c0 c3"}}},
        {"a custom block refills and holds for its length",
         0.5f, 6.0f, 2, true,
         {{0.0, Act::Press, true, true, 1, "c1"},
          {0.1, Act::StartCustom, false, true, 2, "c1", 1},
          {2.0, Act::Check, false, true, 2, "c1"},
          {2.2, Act::Check, false, false, 2, "c1", 1},
          {7.0, Act::Check, false, false, 2, "c1"}}},
        {"a stop with returns pending leaves none to run",
         0.5f, 6.0f, 2, true,
         {{0.0, Act::Press, true, true, 1, "c1"},
          {0.5, Act::Press, true, true, 0, "c1 c0"},
          {1.0, Act::Stop, false, false, 2, "c1 c0", 0},
          {20.0, Act::Check, false, false, 2, "c1 c0", 0}}},
    };
    for (const PacingRow& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken before the cooldown exists, so the later counts show exactly what this one
        // cooldown adds: one subscriber while it counts down, none when idle.
        const std::size_t idleSubscribers = root->OnUpdate.Count();
        CompositeCooldown cooldown;
        cooldown.Init(row.usage, row.charge, row.charges, row.increase);
        std::string log;
        auto note = [&](const std::string& entry) { log += (log.empty() ? "" : " ") + entry; };
        cooldown.OnChargesChanged.Subscribe([&](int count) { note("c" + std::to_string(count)); });
        cooldown.OnAllChargesReady.Subscribe([&] { note("a"); });
        EXPECT_EQ(root->OnUpdate.Count(), idleSubscribers) << "an idle cooldown costs nothing per frame";

        elapsed = 0;
        for (const Step& step : row.steps) {
            RunTo(step.at);
            SCOPED_TRACE("at " + std::to_string(step.at));
            bool fired = false;
            switch (step.act) {
                case Act::Press:
                    // The caller asks IsCooldown before using a charge, so `fired` records that
                    // gate and not the value UseCharge returns.
                    if (!cooldown.IsCooldown()) {
                        cooldown.UseCharge();
                        fired = true;
                    }
                    break;
                case Act::StartCustom: cooldown.StartCustom(2.0f); break;
                case Act::Stop: cooldown.Stop(); break;
                case Act::Check: break;
            }
            EXPECT_EQ(fired, step.fired);
            EXPECT_EQ(cooldown.IsCooldown(), step.blocked);
            EXPECT_EQ(cooldown.CurrentCharges(), step.charges);
            EXPECT_EQ(log, step.log);
            if (step.started >= 0) {
                EXPECT_EQ(cooldown.IsStarted(), step.started == 1);
                EXPECT_EQ(root->OnUpdate.Count(), idleSubscribers + (step.started == 1 ? 1 : 0));
            }
        }
        cooldown.Stop();
        EXPECT_EQ(cooldown.PendingReturns(), 0);
    }
}

// With one charge the given charge time is ignored: usage 2 and charge 9 yield 2. From two charges
// on it is kept, so 1.2 and 8 yield 8. Init also leaves the magazine full.
TEST_F(CompositeCooldownTest, ASingleChargeTakesTheUsageCooldownAsItsChargeCooldown) {
    struct Row {
        float usage, charge;
        int charges;
        float expected;
    } rows[] = {{0.7f, 0.0f, 1, 0.7f}, {2.0f, 9.0f, 1, 2.0f}, {1.2f, 8.0f, 2, 8.0f}, {0.7f, 8.0f, 10, 8.0f}};
    for (const Row& row : rows) {
        CompositeCooldown cooldown;
        cooldown.Init(row.usage, row.charge, row.charges, true);
        EXPECT_FLOAT_EQ(cooldown.ChargeCooldown, row.expected) << row.usage << " " << row.charge << " " << row.charges;
        EXPECT_EQ(cooldown.CurrentCharges(), row.charges);
        EXPECT_FLOAT_EQ(cooldown.UsageCooldown, row.usage);
    }
}

// The second use at 0.5 empties the magazine, so the wait is no longer the usage time but the rest
// of the first charge's return: 3.0 - 0.5 = 2.5. That use's own 0.5 s runs out at 1.0, but the
// total of 2 at 3.0 leaves room for just one more notice after the first.
TEST_F(CompositeCooldownTest, ExpiryNoticesAndTheEmptyMagazineWithoutAnyChange) {
    CompositeCooldown cooldown;
    cooldown.Init(0.5f, 3.0f, 2, true);
    int expired = 0;
    cooldown.OnCooldownExpired.Subscribe([&] { ++expired; });
    elapsed = 0;
    EXPECT_FLOAT_EQ(cooldown.UseCharge(), 0.5f);
    RunTo(0.5);
    EXPECT_EQ(expired, 1) << "the usage cooldown ran out with a charge left";
    EXPECT_FLOAT_EQ(cooldown.UseCharge(), 2.5f) << "empty: blocked until the first return";
    EXPECT_TRUE(cooldown.IsNeedResetCharges() == false);
    EXPECT_FLOAT_EQ(cooldown.RemainingCooldown(), 2.5f);
    const float left = cooldown.UseCharge();
    EXPECT_FLOAT_EQ(left, 2.5f) << "a use on an empty magazine changes nothing";
    EXPECT_EQ(cooldown.CurrentCharges(), 0);
    RunTo(3.0);
    EXPECT_EQ(cooldown.CurrentCharges(), 1);
    EXPECT_EQ(expired, 2) << "a charge came back while no usage cooldown ran";

    // Same empty magazine, but in reset mode: here the flag is set, while the increasing cooldown
    // above reports false.
    CompositeCooldown reset;
    reset.Init(0.1f, 1.0f, 1, false);
    reset.UseCharge();
    EXPECT_TRUE(reset.IsNeedResetCharges());
}

// The copy starts with a full magazine of 3 although the original has spent one, and the
// original's pending return stays with the original.
TEST_F(CompositeCooldownTest, ACopyTakesThePacingButNoTimers) {
    CompositeCooldown original;
    original.Init(1.2f, 8.0f, 3, true);
    original.UseCharge();
    CompositeCooldown copy = original;
    EXPECT_EQ(copy.CurrentCharges(), 3);
    EXPECT_FALSE(copy.IsStarted());
    EXPECT_EQ(copy.PendingReturns(), 0);
    EXPECT_FLOAT_EQ(copy.ChargeCooldown, 8.0f);
    EXPECT_EQ(original.PendingReturns(), 1);
}

}  // namespace
