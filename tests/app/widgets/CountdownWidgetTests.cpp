/*
 * Drives two countdown widgets frame by frame. One follows a UTC end time and reports whole
 * seconds through events; the other plays a sequence of numbers with tweens and then hides its
 * object. The tests start a count, advance time with Frame or Simulate, and then compare the text,
 * the events or the object's state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/widgets/Countdowns.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "../dialogs/DialogTestFixture.h"

using namespace std::chrono;
using Marvane::AnimatedCountdown;
using Marvane::AnimatedCountdownSettings;
using Marvane::CountdownRealtime;

namespace {

// Writes the three events of a realtime countdown into one list, so that their order can be
// compared as well as their content.
class Countdowns : public DialogTest::DialogFixture {
protected:
    CountdownRealtime* Make(const std::string& prefix = "popup_countdown_ends_in") {
        auto* go = Engine::GameObject::Create("Countdown", nullptr, true);
        // The object stays inactive until the text component is there and the fields are set, so
        // activation finds a complete set-up.
        go->SetActive(false);
        go->AddComponent<Engine::UI::Text>();
        auto* c = go->AddComponent<CountdownRealtime>();
        c->_idleValue = "--";
        c->_prefix = prefix;
        go->SetActive(true);
        // The handlers are attached after activation, so an event raised during activation itself
        // would not be in the list.
        c->OnStarted.Subscribe([this] { events.push_back("started"); });
        c->OnFinished.Subscribe([this] { events.push_back("finished"); });
        c->OnChanged.Subscribe([this](int s) { events.push_back(std::to_string(s)); });
        return c;
    }
    std::vector<std::string> events;
};

TEST_F(Countdowns, CountsWholeSecondsDownToZeroThenFinishes) {
    auto* c = Make();
    // The extra half second keeps the check away from a whole-second border: after a 0.1 s frame
    // 3.4 s are left, which shows as 3.
    c->StartCountdown(Engine::Time::UtcNow() + milliseconds(3500));
    EXPECT_EQ(events, (std::vector<std::string>{"started"}));
    Frame(0.1f);
    EXPECT_EQ(c->Text()->text, "Ends in: 3S ");
    Simulate(4, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"started", "3", "2", "1", "0", "finished"}));
    EXPECT_EQ(c->Text()->text, "--");
    EXPECT_TRUE(c->disableUpdates);
    EXPECT_EQ(c->oldSeconds, -1);
}

TEST_F(Countdowns, NinetySecondsAndAHalf) {
    auto* c = Make();
    c->StartCountdown(Engine::Time::UtcNow() + milliseconds(90500));
    Frame(1.0f / 30);
    EXPECT_EQ(events.back(), "90");
    EXPECT_EQ(c->Text()->text, "Ends in: 1M 30S ");
    Simulate(91, 1.0f / 30);
    EXPECT_EQ(events.size(), 1u + 91u + 1u);  // started, 90..0, finished
    EXPECT_EQ(events.back(), "finished");
}

TEST_F(Countdowns, AnEndInThePastFinishesSilently) {
    auto* c = Make();
    c->StartCountdown(Engine::Time::UtcNow() - seconds(1));
    Frame();
    // An end in the past raises neither started nor finished; only the text goes to the idle
    // value.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(c->Text()->text, "--");
}

TEST_F(Countdowns, StopWhileRunningAndWhileIdle) {
    auto* c = Make();
    c->StartCountdown(Engine::Time::UtcNow() + seconds(10));
    Frame();
    c->Stop();
    Frame();
    // The first frame already takes a little off the 10 seconds, so the first second reported is
    // 9.
    EXPECT_EQ(events, (std::vector<std::string>{"started", "9", "finished"}));
    EXPECT_EQ(c->Text()->text, "--");
    c->Stop();
    EXPECT_EQ(events.back(), "finished");
    // The four are started, 9, finished, and another finished from stopping the idle countdown.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(Countdowns, NeverStartedFinishesInItsFirstFrame) {
    Make();
    Frame();
    // Without StartCountdown the widget still reports 0 and finishes once, unlike a start with a
    // past end, which raises nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"0", "finished"}));
}

TEST_F(Countdowns, PrefixChanges) {
    auto* c = Make("");
    c->StartCountdown(Engine::Time::UtcNow() + seconds(100));
    Frame();
    EXPECT_EQ(c->Text()->text, "1M 39S ");
    // The prefix is a text key that is shown translated; passing true puts a break tag between it
    // and the time.
    c->ChangePrefix("popup_countdown_starts_in", true);
    Frame(1);
    EXPECT_EQ(c->Text()->text, "Starts in:<br>1M 38S ");
    c->ChangePrefix("");
    Frame(1);
    EXPECT_EQ(c->Text()->text, "1M 37S ");
}

class NumberSequence : public DialogTest::DialogFixture {
protected:
    AnimatedCountdown* Make() {
        auto* go = Engine::GameObject::Create("Countdown", nullptr, true);
        text = go->AddComponent<Engine::UI::Text>();
        auto* c = go->AddComponent<AnimatedCountdown>();
        // A frame of zero length updates the new objects without using up any of the count's time.
        Frame(0);
        return c;
    }
    // Shown texts, one entry per change.
    std::vector<std::string> Run(float seconds) {
        std::vector<std::string> shown;
        // The text is read before each 0.05 s step, so the one set by the start is recorded, while
        // a text shown for less than a step could be missed.
        for (float t = 0; t < seconds; t += 0.05f) {
            if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
            Frame(0.05f);
        }
        return shown;
    }
    Engine::UI::Text* text = nullptr;
};

TEST_F(NumberSequence, ThreeTwoOneAndTheFinalWordThenHides) {
    auto* c = Make();
    // The values are the key of the final word, the time it stays and its font size. With a key
    // given, the word takes the place of the 0.
    AnimatedCountdownSettings settings{"gameplay_ui_go", 0, 80};
    c->StartCountdown(3, &settings);
    EXPECT_EQ(text->transform()->localScale(), Engine::Vector3::Zero());
    auto shown = Run(5);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "<size=80>Go!</size>"}));
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(NumberSequence, EachNumberLastsOneSecond) {
    auto* c = Make();
    c->StartCountdown(2);
    // 0.95 s lies just before the one-second border between 2 and 1, and the next 0.1 s crosses
    // it.
    Frame(0.95f);
    EXPECT_EQ(text->text, "2");
    Frame(0.1f);
    EXPECT_EQ(text->text, "1");
    // The fade of the 2 must not carry over, so the 1 is back at full opacity.
    EXPECT_NEAR(text->color.a, 1, 1e-4f);
}

TEST_F(NumberSequence, ZeroShowsOnceWithTheFinalSizeAndStay) {
    auto* c = Make();
    // An empty key leaves the number 0 itself as the final text, at size 60.
    AnimatedCountdownSettings settings{"", 1.5f, 60};
    c->StartCountdown(0, &settings);
    EXPECT_EQ(text->text, "<size=60>0</size>");
    Frame(1.6f);
    // The stay is 1.5 s, yet the object is still active at 1.6 s and hidden by 1.9 s, so hiding
    // comes slightly after the stay ends.
    EXPECT_TRUE(c->gameObject()->activeSelf());
    Frame(0.3f);
    EXPECT_FALSE(c->gameObject()->activeSelf());
}

TEST_F(NumberSequence, StopEndsTheSequence) {
    auto* c = Make();
    c->StartCountdown(3);
    Frame(0.8f);  // the fade of "3" is running
    c->StopCountdown();
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(text->transform()->localScale(), Engine::Vector3::Zero());
    Frame(2);
    EXPECT_EQ(text->text, "");  // the count does not go on
    EXPECT_EQ(c->CurrentTime(), 3);
    // KillByTarget reports how many tweens it ended; 0 means that none is still attached to the
    // text.
    EXPECT_EQ(Tweening::TweenManager::KillByTarget(text), 0);
}

}  // namespace
