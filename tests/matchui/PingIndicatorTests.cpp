/*
 * Checks how the ping indicator turns a round-trip time into a label and a tinted icon. The first
 * group replaces the link with values the test sets, so the rules can be checked without a
 * network; the second runs the real component in a solo match and on a client of a dedicated host.
 * Tests set the link, let enough time pass for a refresh and then read the label, the icon and
 * actualPing.
 */
#include <gtest/gtest.h>

#include "matchui/PingIndicator.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/MatchFixture.h"

namespace {

using Marvane::PingIndicator;
using Marvane::PingIndicatorEntry;
using MarvaneTest::MatchPeer;

// An indicator whose link to the host is the test's.
class LinkedPingIndicator : public PingIndicator {
public:
    // In seconds, so 0.0804 is shown as 80ms. An empty value means that there is no link to the
    // host.
    std::optional<float> roundTrip;
    // False makes a refresh leave label and icon as they are, unlike an empty roundTrip, which
    // clears the label and hides the icon.
    bool hasPlayer = true;

protected:
    std::optional<float> HostRoundTrip() const override { return roundTrip; }
    bool HasMyPlayer() const override { return hasPlayer; }
};

const Engine::Color kGood{0, 1, 0, 1}, kFair{1, 1, 0, 1}, kBad{1, 0, 0, 1};

class PingIndicatorTest : public MarvaneTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine::GameObject* object = Engine::GameObject::Create("Ping", nullptr, true);
        // Kept inactive while the parts are added and wired, so the indicator comes to life only
        // once its label and settings are in place.
        object->SetActive(false);
        icon = object->AddComponent<Engine::UI::Image>();
        indicator = object->AddComponent<LinkedPingIndicator>();
        label = Engine::GameObject::Create("Label", object->transform(), true)->AddComponent<Engine::UI::Text>();
        indicator->label = label;
        indicator->settings = {&good, &fair, &bad};
        object->SetActive(true);
    }
    // Each entry holds the lowest value of its band: 0 to 99 is good, 100 to 199 fair, 200 and
    // above bad. The indicator gets their addresses, so they are members that live as long as the
    // test.
    PingIndicatorEntry good{0, kGood}, fair{100, kFair}, bad{200, kBad};
    Engine::UI::Image* icon = nullptr;
    Engine::UI::Text* label = nullptr;
    LinkedPingIndicator* indicator = nullptr;
};

bool Same(Engine::Color a, Engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(PingIndicatorTest, ShowsTheRoundedRoundTripPlusTheTestOffsetTintedByItsBand) {
    indicator->roundTrip = 0.0804f;
    Frame();
    EXPECT_EQ(label->GetText(), "80ms");
    EXPECT_EQ(indicator->actualPing, 80);
    EXPECT_TRUE(icon->enabled());
    EXPECT_TRUE(Same(icon->color, kGood));

    indicator->testPing = 150;
    // Long enough to pass the refresh interval. The offset counts for the text and the band, 80 +
    // 150 = 230 and so bad, while actualPing keeps the measured 80.
    Simulate(1.1);
    EXPECT_EQ(label->GetText(), "230ms");
    EXPECT_EQ(indicator->actualPing, 80);
    EXPECT_TRUE(Same(icon->color, kBad));
}

TEST_F(PingIndicatorTest, TheLastBandAtOrBelowTheValueElseTheFirstGivesTheColour) {
    struct Case {
        std::int32_t shown;
        std::vector<const PingIndicatorEntry*> bands;
        std::optional<Engine::Color> color;
    };
    PingIndicatorEntry from50{50, kFair}, from80{80, kBad};
    // With 90 against 50, null and 80, the last entry not above 90 is 80, so its colour wins. With
    // 20 against 50 and 80 no entry fits and the first one is used.
    const Case cases[] = {
        {100, {&good, &fair, &bad}, kFair},   // exactly on a threshold
        {99, {&good, &fair, &bad}, kGood},
        {500, {&good, &fair, &bad}, kBad},
        {20, {&from50, &from80}, kFair},      // below the first band
        {90, {&from50, nullptr, &from80}, kBad},  // a missing band is skipped
        {60, {&from50, nullptr}, kFair},
        {20, {}, std::nullopt},               // no bands: the colour stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::optional<Engine::Color> color = PingIndicator::ColorFor(c.bands, c.shown);
        ASSERT_EQ(color.has_value(), c.color.has_value());
        if (color) EXPECT_TRUE(Same(*color, *c.color));
    }
}

TEST_F(PingIndicatorTest, RefreshesOncePerIntervalOfRealTimeAlsoWhenTheGameIsPaused) {
    indicator->roundTrip = 0.05f;
    Frame();
    ASSERT_EQ(label->GetText(), "50ms");
    Engine::Time::SetTimeScale(0.0f);
    indicator->roundTrip = 0.12f;
    // After 0.5 s the interval has not passed, after 1.1 s in all it has. With the time scale at
    // 0, a refresh driven by game time would stay at 50ms.
    Simulate(0.5);
    EXPECT_EQ(label->GetText(), "50ms");
    Simulate(0.6);
    EXPECT_EQ(label->GetText(), "120ms");
    EXPECT_TRUE(Same(icon->color, kFair));
    // The time scale is shared by the whole engine, so it is put back for whatever runs next.
    Engine::Time::SetTimeScale(1.0f);
}

TEST_F(PingIndicatorTest, WithoutAnOwnPlayerNothingChangesAndWithoutALinkTheIconIsHidden) {
    indicator->hasPlayer = false;
    label->SetText("old");
    indicator->roundTrip = 0.05f;
    Simulate(2.0);
    EXPECT_EQ(label->GetText(), "old");

    indicator->hasPlayer = true;
    indicator->roundTrip.reset();
    Frame();
    EXPECT_EQ(label->GetText(), "");
    EXPECT_FALSE(icon->enabled());
    // Still running on its own object: a link shows it again.
    indicator->roundTrip = 0.03f;
    Simulate(1.1);
    EXPECT_EQ(label->GetText(), "30ms");
    EXPECT_TRUE(icon->enabled());
}

class PingIndicatorMatchTest : public MarvaneTest::MatchFixture {
protected:
    // Wires the real class in the same order as above but gives it no bands; label and icon are
    // handed back through the reference parameters.
    PingIndicator* MakeIndicator(Engine::UI::Text*& label, Engine::UI::Image*& icon) {
        Engine::GameObject* object = Engine::GameObject::Create("Ping", nullptr, true);
        object->SetActive(false);
        icon = object->AddComponent<Engine::UI::Image>();
        PingIndicator* indicator = object->AddComponent<PingIndicator>();
        label = Engine::GameObject::Create("Label", object->transform(), true)->AddComponent<Engine::UI::Text>();
        indicator->label = label;
        object->SetActive(true);
        return indicator;
    }
};

TEST_F(PingIndicatorMatchTest, OnTheInAppHostTheLabelIsEmptyAndTheIconHidden) {
    MatchPeer& solo = StartSinglePlayer();
    Use(solo);
    Engine::UI::Text* label = nullptr;
    Engine::UI::Image* icon = nullptr;
    MakeIndicator(label, icon);
    label->SetText("x");
    // The condition is never met, so this simply lets the match run for 0.2 s.
    Pump([] { return false; }, 0.2);
    EXPECT_EQ(label->GetText(), "");
    EXPECT_FALSE(icon->enabled());
}

TEST_F(PingIndicatorMatchTest, AClientShowsItsLinkToTheHost) {
    StartDedicatedHost({"p1"});
    MatchPeer& client = JoinClient("p1");
    ASSERT_TRUE(RunUntilSpawned());
    Use(client);
    Engine::UI::Text* label = nullptr;
    Engine::UI::Image* icon = nullptr;
    PingIndicator* indicator = MakeIndicator(label, icon);
    ASSERT_TRUE(Pump([&] { return !label->GetText().empty(); }, 2.0));
    // Compared with the indicator's own figure, since the round trip of a running link is not a
    // fixed number.
    EXPECT_EQ(label->GetText(), std::to_string(indicator->actualPing) + "ms");
    EXPECT_TRUE(icon->enabled());
}

}  // namespace
