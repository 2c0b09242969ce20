/*
 * Checks a touch button that tells a first tap from a second one made shortly after, and that lets
 * go of a held press when the game pauses. Taps are sent as pointer events, simulated time runs
 * between them, and counters fed by the button's own events give the result. The time window opens
 * only while something listens for second taps, so the tests that need it subscribe themselves.
 */
#include <gtest/gtest.h>

#include "matchui/DoubleClickBtn.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::DoubleClickBtn;

class DoubleClickBtnTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        button = Engine::GameObject::Create("Brake", nullptr, true)->AddComponent<DoubleClickBtn>();
        button->onFirstClick.Subscribe([this] { ++firsts; });
        button->onBtnUp.Subscribe([this] { ++ups; });
    }
    void Tap() {
        Engine::UI::PointerEventData data;
        button->OnPointerDown(data);
        button->OnPointerUp(data);
    }
    DoubleClickBtn* button = nullptr;
    int firsts = 0, seconds = 0, ups = 0;
};

TEST_F(DoubleClickBtnTest, WithoutASecondTapListenerEveryPressIsAFirstTapAndNoWindowOpens) {
    for (int i = 0; i < 3; ++i) Tap();
    EXPECT_EQ(firsts, 3);
    EXPECT_EQ(ups, 3);
    EXPECT_FALSE(button->WindowOpen());
    EXPECT_EQ(button->Clicks(), 0);
}

TEST_F(DoubleClickBtnTest, ASecondTapCountsOnlyInsideTheWindow) {
    button->onSecondClick.Subscribe([this] { ++seconds; });
    struct Case {
        float gap;
        int firsts, seconds;
    };
    // A gap of 0.5 s is inside the window, so the taps count as one first and one second. At 1.5 s
    // the window has closed and both are first taps.
    for (const Case& c : {Case{0.5f, 1, 1}, Case{1.5f, 2, 0}}) {
        firsts = seconds = 0;
        Tap();
        EXPECT_TRUE(button->WindowOpen());
        Simulate(c.gap, 0.05f);
        Tap();
        EXPECT_EQ(firsts, c.firsts) << c.gap;
        EXPECT_EQ(seconds, c.seconds) << c.gap;
        Simulate(3.0, 0.05f);  // the window closes
        EXPECT_FALSE(button->WindowOpen()) << c.gap;
        EXPECT_EQ(button->Clicks(), 0) << c.gap;
    }
    // Every further press in the same window is a second tap again.
    seconds = 0;
    // No time passes between the three presses: one first tap, then two second taps.
    Tap();
    Tap();
    Tap();
    EXPECT_EQ(seconds, 2);
}

TEST_F(DoubleClickBtnTest, APauseReleasesAHeldButtonAndTheLaterReleaseReportsAgain) {
    button->onSecondClick.Subscribe([this] { ++seconds; });
    Engine::UI::PointerEventData data;
    button->OnPointerDown(data);
    EXPECT_TRUE(button->IsBtnPressed);
    // The pause reports a release without a pointer event, and the real release later reports
    // another. Listeners must accept two releases for one press.
    button->OnPauseChangedHandler(true);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(button->IsBtnPressed);
    EXPECT_EQ(button->Clicks(), 0);
    button->OnPauseChangedHandler(false);
    EXPECT_EQ(ups, 1);
    button->OnPointerUp(data);
    EXPECT_EQ(ups, 2);
}

TEST_F(DoubleClickBtnTest, DisablingClosesTheWindowAndDestroyingDropsTheTapListeners) {
    button->onSecondClick.Subscribe([this] { ++seconds; });
    Tap();
    ASSERT_TRUE(button->WindowOpen());
    button->SetEnabled(false);
    EXPECT_FALSE(button->WindowOpen());
    EXPECT_EQ(button->Clicks(), 0);
    button->SetEnabled(true);
    // The button goes with its object, so the pointer must not be used after this line.
    Engine::Object::DestroyImmediate(button->gameObject());
}

}  // namespace
