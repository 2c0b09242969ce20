/*
 * Checks the on-screen time displays by advancing simulated frames and reading the texts and
 * events they leave behind. A plain countdown is started directly and reports through three
 * events, which its fixture turns into two counters and a list. The race countdown is started by
 * the gameplay service's round event instead, and plays effect sets through the feedback hub when
 * there is one. The waiting timer counts upwards from the moment it is added. The engine's time
 * scale is global, so the tests that change it set it back to 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "match/GameplayManager.h"
#include "matchui/Countdown.h"
#include "matchui/FeedbackController.h"
#include "matchui/MatchWaitingTimer.h"
#include "matchui/RaceStartCountdown.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/feedback/FeedbackEffects.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::Countdown;

// A countdown on its own text, with the events it raised.
class CountdownTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::GameObject* go = MakeObject("Countdown");
        text = go->AddComponent<Engine::UI::Text>();
        countdown = go->AddComponent<Countdown>();
        countdown->OnStarted.Subscribe([this] { ++started; });
        countdown->OnFinished.Subscribe([this] { ++finished; });
        countdown->OnChanged.Subscribe([this](int n) { changes.push_back(n); });
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }

    Engine::UI::Text* text = nullptr;
    Countdown* countdown = nullptr;
    int started = 0, finished = 0;
    std::vector<int> changes;
};

TEST_F(CountdownTest, AStartOfZeroOrLessShowsTheIdleValueAndRaisesNothing) {
    countdown->_idleValue = "--";
    for (long seconds : {0L, -3L}) {
        text->SetText("stale");
        countdown->StartCountdown(seconds);
        Frames(3);
        EXPECT_EQ(text->text, "--") << seconds;
    }
    EXPECT_EQ(started + finished, 0);
    EXPECT_TRUE(changes.empty());
    // Nothing is running at this point, yet Stop still raises OnFinished, so a listener has to
    // accept a finish that had no start.
    countdown->Stop();
    EXPECT_EQ(finished, 1) << "a stop always finishes";
}

TEST_F(CountdownTest, FiveSecondsReportEachWholeSecondOnceAndNeverTheStart) {
    countdown->StartCountdown(5);
    EXPECT_EQ(started, 1);
    // 4.5 s of 5 leave 0.5 s, which truncates to 0. That step to 0 is not among the changes, and
    // neither is the opening 5.
    Simulate(4.5, 0.1f);
    EXPECT_EQ(text->text, "0S") << "the whole seconds left, truncated";
    Simulate(1.0, 0.1f);
    EXPECT_EQ(changes, (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(text->text, "") << "the idle value after the end";
}

TEST_F(CountdownTest, OneSecondInFramesOfAThirdRaisesNoChangeAndFinishesInTheFourthFrame) {
    countdown->StartCountdown(1);
    for (int frame = 1; frame <= 3; ++frame) {
        // Three frames add up to 0.9 s, short of the one second; the fourth brings 1.2 s and ends
        // the count.
        Frame(0.3f);
        EXPECT_EQ(finished, 0) << frame;
    }
    Frame(0.3f);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(CountdownTest, APausedCountChangesNeitherItsTextNorItsEvents) {
    countdown->StartCountdown(3);
    Frame(0.5f);
    const std::string shown = text->text;
    countdown->SetPauseState(true);
    // The pause comes with 2.5 s left and lasts 5 s, longer than the whole count, so a pause that
    // let time through would show up as a finish.
    Simulate(5.0);
    EXPECT_EQ(text->text, shown);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(finished, 0);
    countdown->SetPauseState(false);
    Simulate(3.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(CountdownTest, APrefixReadsItsTranslationAColonAndTheTime) {
    auto* localization = Marvane::ServiceLocator::Instance()->AddOwned(std::make_unique<Marvane::LocalizationManager>());
    countdown->ChangePrefix("gameplay_ui_zone");
    countdown->StartCountdown(75);
    // 75 s less half a second is 74.5 s, truncated to 74, or 1 minute 14. The next half second
    // leaves exactly 74 s, so the time reads the same and just the prefix goes.
    Frame(0.5f);
    EXPECT_EQ(text->text, localization->GetTranslation("gameplay_ui_zone") + ": 1M 14S ");
    countdown->ChangePrefix("");
    Frame(0.5f);
    EXPECT_EQ(text->text, "1M 14S ");
}

TEST_F(CountdownTest, InRealTimeItCountsWhileTheGameIsStopped) {
    Countdown* game = MakeObject("Game")->AddComponent<Countdown>();
    countdown->_useUnscaledTime = true;
    countdown->StartCountdown(2);
    game->StartCountdown(2);
    // At scale 0 game time stands still while real time runs on: the unscaled count passes its 2 s
    // within these 2.5 s, and the other keeps its full 2.0.
    Engine::Time::SetTimeScale(0);
    Simulate(2.5);
    Engine::Time::SetTimeScale(1);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(game->currentCountdown, 2.0);
}

// A round start on a gameplay service of its own, the application root for the count's routine
// and the feedback hub's two sets.
class RaceStartCountdownTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        MakeObject("Root")->AddComponent<TestAppRoot>();
        auto* registry = Marvane::ServiceLocator::Instance();
        // Registered by address, so the fixture keeps ownership, and the member outlives the
        // Dispose in TearDown. The localization manager is handed over to the registry instead.
        registry->Add<Marvane::GameplayManager>(&gameplay);
        localization = registry->AddOwned(std::make_unique<Marvane::LocalizationManager>());
    }
    void TearDown() override {
        Marvane::ServiceLocator::Instance()->Dispose();
        EngineFixture::TearDown();
    }
    void BuildHub() {
        hubObject = MakeObject("Feedback");
        auto* hub = hubObject->AddComponent<Marvane::FeedbackController>();
        hub->RaceStartCountdownFeedback = MakeObject("Count")->AddComponent<Feedback::EffectSet>();
        hub->RaceBigMessageFeedback = MakeObject("Big")->AddComponent<Feedback::EffectSet>();
        // Starts away from 1 on purpose: the test below expects the countdown to have put it to 1
        // by the time the word has played.
        hub->RaceBigMessageFeedback->DurationMultiplier = 3;
        countSet = hub->RaceStartCountdownFeedback;
        finalSet = hub->RaceBigMessageFeedback;
    }
    void BuildCountdown() {
        Engine::GameObject* go = MakeObject("RaceStartCountdown");
        countdownObject = go;
        number = go->AddComponent<Engine::UI::Text>();
        word = MakeObject("BigMessage", go->transform())->AddComponent<Engine::UI::Text>();
        go->AddComponent<Marvane::RaceStartCountdown>()->_finalMessageText = word;
    }
    // Each text change with the wall time it came at, from the round start.
    std::vector<std::pair<std::string, double>> Run(double seconds, float dt) {
        std::vector<std::pair<std::string, double>> seen;
        const double start = Engine::Time::RealtimeSinceStartup();
        // Joining both texts lets one comparison catch a change in either. 2| means the number 2
        // with no word yet.
        std::string last = number->text + "|" + word->text;
        for (double t = 0; t < seconds; t += dt) {
            Frame(dt);
            const std::string now = number->text + "|" + word->text;
            // Stamped after the frame, so a change can read up to one 0.05 s frame late; the
            // checks allow 0.06 s.
            if (now != last) seen.emplace_back(now, Engine::Time::RealtimeSinceStartup() - start);
            last = now;
        }
        return seen;
    }

    Marvane::GameplayManager gameplay;
    Marvane::LocalizationManager* localization = nullptr;
    Feedback::EffectSet* countSet = nullptr;
    Feedback::EffectSet* finalSet = nullptr;
    Engine::UI::Text* number = nullptr;
    Engine::UI::Text* word = nullptr;
    Engine::GameObject* hubObject = nullptr;
    Engine::GameObject* countdownObject = nullptr;
};

TEST_F(RaceStartCountdownTest, ThreeTwoOneAndTheGoWordComeOneSecondApartFromTheRoundStart) {
    const std::string go = localization->GetTranslation("gameplay_ui_go");
    const struct {
        float timeScale;
        // Real seconds per count: at half speed a game second takes 2 real ones, and the word
        // comes after 6.
        double second;
    } cases[] = {{1.0f, 1.0}, {0.5f, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        BuildHub();
        BuildCountdown();
        Frame(0.1f);
        EXPECT_EQ(number->text, "") << "nothing before the round starts";
        Engine::Time::SetTimeScale(c.timeScale);
        gameplay.OnRoundStarted.Raise();
        // The 3 is set inside the event itself, before any frame. Run starts from it, so it sees
        // three changes and not four.
        EXPECT_EQ(number->text, "3");
        const auto seen = Run(3.5 * c.second, 0.05f);
        Engine::Time::SetTimeScale(1);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].first, "2|");
        EXPECT_NEAR(seen[0].second, 1 * c.second, 0.06);
        EXPECT_EQ(seen[1].first, "1|");
        EXPECT_NEAR(seen[1].second, 2 * c.second, 0.06);
        EXPECT_EQ(seen[2].first, "1|" + go);
        EXPECT_NEAR(seen[2].second, 3 * c.second, 0.06);
        EXPECT_EQ(countSet->PlayCount(), 3) << "once per number";
        EXPECT_EQ(finalSet->PlayCount(), 1);
        EXPECT_FLOAT_EQ(finalSet->DurationMultiplier, 1);
        // Both passes share one gameplay service, so a countdown left alive could answer the next
        // pass's round start as well.
        Engine::Object::DestroyImmediate(hubObject);
        Engine::Object::DestroyImmediate(countdownObject);
    }
}

TEST_F(RaceStartCountdownTest, WithoutAHubTheTextsStillRun) {
    BuildCountdown();
    Frame(0.1f);
    gameplay.OnRoundStarted.Raise();
    const auto seen = Run(3.5, 0.05f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].first, "1|" + localization->GetTranslation("gameplay_ui_go"));
}

class MatchWaitingTimerTest : public EngineFixture {};

TEST_F(MatchWaitingTimerTest, ItShowsTheTimeSinceItWokeUntilStopped) {
    Engine::GameObject* go = MakeObject("Timer");
    auto* text = go->AddComponent<Engine::UI::Text>();
    auto* timer = go->AddComponent<Marvane::MatchWaitingTimer>();
    EXPECT_EQ(text->text, "0S");
    Simulate(125.0, 0.5f);
    EXPECT_EQ(text->text, "2M 5S ");
    timer->StopTimer();
    Simulate(2.0);
    EXPECT_EQ(text->text, "");
    // StartTimer begins at zero again, hence 3S below and not the earlier 125 s carried on.
    timer->StartTimer();
    Simulate(3.0, 0.5f);
    EXPECT_EQ(text->text, "3S ") << "a restart counts from then";
}

}  // namespace
}  // namespace MarvaneTest
