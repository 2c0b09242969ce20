/*
 * Checks which brain and which input bridge a kart ends up with in a single-player match: ordinary
 * bots, the own kart with and without autoplay, the tutorial opponent, and a bot destroyed before
 * its scripts arrive. The scripts are attached a frame after the spawn, so each test starts a
 * match, pumps 0.1 s and only then looks at the components or the log. Where autoplay matters, its
 * switch is set before the match starts, so that it is there when the karts are equipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "karts/BasicWaypointFollowerDrift.h"
#include "karts/Kart.h"
#include "karts/KartAIController.h"
#include "karts/KartAIControllerTutorial.h"
#include "karts/KartInput.h"
#include "karts/KartInputMobile.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"
#include "support/MatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::AI::KartAIController;
using Marvane::AI::KartAIControllerTutorial;
using Marvane::Enumerators::GameplayMode;
using TarnwellKartPhysics::Kart;

// Which brain and which input bridge the kart creator gave each kart of a single-player match, a
// frame after the spawn.
class BotBrainAttachTest : public MatchFixture {
protected:
    // The command line outlives the fixture, so a switch left on would change the matches of later
    // tests.
    void TearDown() override {
        MatchFixture::TearDown();
        Engine::Application::SetCommandLine({"marvane"});
    }
    static bool IsTutorialBrain(const Kart* kart) { return kart->GetComponent<KartAIControllerTutorial>() != nullptr; }
    static bool HasBrain(const Kart* kart) { return kart->GetComponent<KartAIController>() != nullptr; }
    // The kart's one input bridge is of that kind.
    template <typename Bridge>
    static bool HasOnlyBridge(const Kart* kart) {
        // Asking for the base type finds bridges of every kind, so a size of 1 rules out a second
        // one beside the expected. The size is tested first because front() must not be called on
        // an empty vector.
        const auto bridges = kart->gameObject()->GetComponents<TarnwellKartPhysics::KartInput>();
        return bridges.size() == 1 && dynamic_cast<Bridge*>(bridges.front()) != nullptr;
    }
};

TEST_F(BotBrainAttachTest, EveryBotGetsTheBrainWithItsDriverAndTheOwnKartTheTouchBridge) {
    MatchPeer& solo = StartSinglePlayer(GameplayMode::Immortal);
    Pump([] { return false; }, 0.1);
    int bots = 0;
    for (const auto& ref : solo.karts.Karts()) {
        Kart* kart = ref.Get();
        // Karts that are gone are passed over here, so it is the count at the end that would show
        // a missing bot.
        if (kart == nullptr) continue;
        SCOPED_TRACE(kart->KartName());
        if (kart->IsMyVehicle) {
            EXPECT_FALSE(HasBrain(kart));
            EXPECT_TRUE(HasOnlyBridge<TarnwellKartPhysics::KartInputMobile>(kart)) << "the person's touch bridge";
            continue;
        }
        ASSERT_TRUE(kart->IsBot);
        EXPECT_TRUE(HasBrain(kart));
        EXPECT_FALSE(IsTutorialBrain(kart));
        EXPECT_TRUE(HasOnlyBridge<TarnwellKartPhysics::BasicWaypointFollowerDrift>(kart)) << "the brain's driver";
        ++bots;
    }
    EXPECT_EQ(bots, 19);
}

TEST_F(BotBrainAttachTest, TheAutoplayOwnKartIsDrivenByTheBrainAndStaysAPerson) {
    Engine::Application::SetCommandLine({"marvane", "-batchmode", "-nographics", "-autoplay"});
    // Capturing begins before the match does, because the line counted below is written while the
    // karts are being equipped.
    LogCapture log;
    MatchPeer& solo = StartSinglePlayer(GameplayMode::Immortal);
    Pump([] { return false; }, 0.1);
    Kart* mine = solo.karts.MyKart();
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(mine->IsBot) << "the player is a person";
    EXPECT_TRUE(HasBrain(mine));
    EXPECT_FALSE(IsTutorialBrain(mine));
    EXPECT_TRUE(HasOnlyBridge<TarnwellKartPhysics::BasicWaypointFollowerDrift>(mine))
        << "driven as a bot is: the brain's driver is its one bridge, with no touch bridge beside it";
    EXPECT_EQ(log.Count("AUTOPLAY: the brain drives the own kart"), 1);

    // It drives off by itself. The way driven counts, not the distance from the start: a brain
    // that turns back towards a zone or a rival may end near where it began.
    Engine::Vector3 last = mine->transform()->position();
    float way = 0;
    Pump(
        [&] {
            // This check comes before mine is used: once the own kart is gone or replaced, the
            // pump ends at once and the ASSERT below fails the test.
            if (solo.karts.MyKart() != mine) return true;
            // Adds up the short hops between frames: 5 out and 5 back count as 10, where the
            // distance from the start would be 0.
            way += Engine::Vector3::Distance(mine->transform()->position(), last);
            last = mine->transform()->position();
            return false;
        },
        20.0);
    ASSERT_EQ(solo.karts.MyKart(), mine);
    EXPECT_GT(way, 20.0f);
    // With one line every 5 s, 20 s have room for four, so asking for three leaves some slack.
    EXPECT_GE(log.Count("AUTOPLAY: own kart at "), 3);
}

TEST_F(BotBrainAttachTest, TheTutorialOpponentGetsTheTutorialBrainAndAnAutoplayOwnKartNone) {
    Engine::Application::SetCommandLine({"marvane", "-autoplay"});
    MatchPeer& solo = StartSinglePlayer(GameplayMode::Tutorial);
    // If the match starts with the own kart alone, the opponent is spawned by hand, so the loop
    // below has one to check.
    if (solo.karts.Karts().size() < 2) ASSERT_NE(solo.karts.SpawnTutorialBot(), nullptr);
    Pump([] { return false; }, 0.1);
    int opponents = 0;
    for (const auto& ref : solo.karts.Karts()) {
        Kart* kart = ref.Get();
        if (kart == nullptr) continue;
        SCOPED_TRACE(kart->KartName());
        if (kart->IsMyVehicle) {
            EXPECT_FALSE(HasBrain(kart)) << "the tutorial is played by hand";
            EXPECT_TRUE(HasOnlyBridge<TarnwellKartPhysics::KartInputMobile>(kart));
            continue;
        }
        EXPECT_TRUE(IsTutorialBrain(kart));
        ++opponents;
    }
    EXPECT_GE(opponents, 1);
}

TEST_F(BotBrainAttachTest, ABotGoneBeforeTheNextFrameIsReportedAndGetsNoBrain) {
    MatchPeer& solo = StartSinglePlayer(GameplayMode::Immortal);
    // Opened after the match's own spawns, so the one line counted below belongs to this bot.
    LogCapture log;
    Kart* bot = solo.karts.SpawnVehicle(Marvane::Enumerators::KartId::SportKart1, 77, "Ghost", 0, 0, false, false);
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(bot->IsBot);
    // The kart goes in the same frame it was spawned, before the delayed attaching runs. That step
    // has to notice the loss and report it instead of adding scripts to a kart that no longer
    // exists.
    Engine::Object::DestroyImmediate(bot->gameObject());
    Pump([] { return false; }, 0.1);
    EXPECT_EQ(log.Count("Failed to attach bot scripts!!! Some kart was created and instantly destryoed?!"), 1);
}

}  // namespace
}  // namespace MarvaneTest
