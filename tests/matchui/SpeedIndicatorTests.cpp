/*
 * Checks the text of the speed label, which kart the label follows, and how a bar of ten cells is
 * lit. The label tests start a dedicated host with one client, make the indicator there, and run
 * until the karts have spawned, so the indicator has to pick up its kart by itself. The bar test
 * needs no match: it hangs ten cells on a bare kart and passes speeds to the cells by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "karts/Kart.h"
#include "match/SpectatorModeController.h"
#include "matchui/SpeedIndicator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "support/MatchFixture.h"
#include "support/TestAppRoot.h"

namespace MarvaneTest {
namespace {

using Marvane::SpeedCell;
using Marvane::SpeedIndicator;
using TarnwellKartPhysics::Kart;

// The four halves can be held exactly in a float, so they show the tie rule: 10.5 goes down to 10
// and 11.5 up to 12, each to the even neighbour. For miles the speed is converted first and
// rounded after: 50 km/h is about 31.07 and gives 31.
TEST(SpeedIndicatorFormat, RoundsHalvesToEvenAndConvertsToMilesInSinglePrecision) {
    const struct {
        float speedKm;
        bool useKm;
        const char* label;
    } cases[] = {
        {10.5f, true, "<size=25>10</size> km/h"}, {11.5f, true, "<size=25>12</size> km/h"},
        {12.5f, true, "<size=25>12</size> km/h"}, {13.5f, true, "<size=25>14</size> km/h"},
        {50, false, "<size=25>31</size> mph"},    {100, false, "<size=25>62</size> mph"},
        {0, true, "<size=25>0</size> km/h"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeedIndicator::Format(c.speedKm, c.useKm), c.label) << c.speedKm;
}

// A client's own kart on a dedicated host, with the speed indicator built on the client before
// the karts spawn.
class SpeedIndicatorTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Engine::GameObject::Create("Root")->AddComponent<TestAppRoot>();
    }
    // The assertions in here only leave this helper, not the test that called it. Each caller
    // therefore has to check HasFatalFailure before it touches the pointers below.
    void StartMatch() {
        host = &StartDedicatedHost({"p1"});
        client = &JoinClient("p1", Roster(19));
        Use(*client);
        indicator = MakeObject("SpeedIndicator")->AddComponent<SpeedIndicator>();
        ASSERT_TRUE(RunUntilSpawned());
        Use(*client);
        own = client->KartOf(client->Registry().MyPlayerData()->PlayerId);
        ASSERT_NE(own, nullptr);
    }

    // Null until StartMatch has run, since SetUp only makes the application root.
    MatchPeer *host = nullptr, *client = nullptr;
    Kart* own = nullptr;
    SpeedIndicator* indicator = nullptr;
};

TEST_F(SpeedIndicatorTest, TheLabelFollowsTheOwnKartAndAUnitChangeShowsFromTheNextPhysicsStep) {
    StartMatch();
    if (HasFatalFailure()) return;
    EXPECT_EQ(indicator->ShownKart(), own);
    Frame();
    // The expected text is built from the kart's own speed at this moment, so the test does not
    // depend on how fast the kart happens to be.
    EXPECT_EQ(indicator->SpeedLabel(), SpeedIndicator::Format(own->SpeedKM(), true));
    std::vector<std::string> notices;
    // The handler holds a reference to the local list and is registered under this fixture as
    // owner. It has to be removed by that owner before the test body ends and the list goes away.
    indicator->PropertyChanged.Subscribe([&](Binding::INotifyPropertyChanged*, const Binding::PropertyChangedEventArgs& e) {
        notices.push_back(e.PropertyName);
    }, this);
    indicator->SetUseKm(false);
    EXPECT_NE(indicator->SpeedLabel().find("km/h"), std::string::npos) << "not before the next step";
    Frame();
    EXPECT_NE(indicator->SpeedLabel().find(" mph"), std::string::npos) << indicator->SpeedLabel();
    ASSERT_FALSE(notices.empty());
    // Only the last notice is compared, so notices for other properties may come before it.
    EXPECT_EQ(notices.back(), "SpeedLabel");
    indicator->PropertyChanged.UnsubscribeOwner(this);
}

TEST_F(SpeedIndicatorTest, WhileSpectatingTheLabelFollowsTheWatchedKartAndALaterOwnSpawnDoesNotReplaceIt) {
    StartMatch();
    if (HasFatalFailure()) return;
    Marvane::SpectatorModeController* spectator = client->gameplay.SpectatorModeController();
    ASSERT_NE(spectator, nullptr);
    Kart* watched = nullptr;
    // Takes some kart other than the own one, skipping empty references. There is no break, so the
    // last match is used.
    for (const auto& ref : client->karts.Karts())
        if (ref && ref.Get() != own) watched = ref.Get();
    ASSERT_NE(watched, nullptr);
    spectator->IsSpectator = true;
    spectator->OnKartChanged.Raise(watched);
    EXPECT_EQ(indicator->ShownKart(), watched);
    // The own kart's spawn is announced a second time by hand, now with the spectator flag on, to
    // play a spawn that comes while another kart is being watched.
    client->karts.OnMyKartSpawned.Raise(own);
    EXPECT_EQ(indicator->ShownKart(), watched) << "a spectator keeps the kart it watches";
    spectator->IsSpectator = false;
}

// Ten cells of a kart with a maximum of 100 and a reverse maximum of 20, in the physics unit.
TEST_F(SpeedIndicatorTest, TenCellsTakeTheirLimitsFromTheKartsSpeedsAndLightBySignedSpeed) {
    Engine::GameObject* bar = MakeObject("SpeedCells");
    // The bar stays inactive until its list of cells is full, so it does not wake with an empty
    // one.
    bar->SetActive(false);
    auto* cells = bar->AddComponent<Marvane::SpeedIndicatorCells>();
    for (int i = 0; i < 10; ++i) {
        Engine::GameObject* go = MakeObject("Cell" + std::to_string(i), bar->transform());
        go->AddComponent<Engine::UI::Image>();
        auto* cell = go->AddComponent<SpeedCell>();
        // Cells 0 to 4 count as reverse and 5 to 9 as forward.
        cell->isMovingForward = i >= 5;
        cells->speedCells.push_back(cell);
    }
    bar->SetActive(true);
    auto* kart = MakeObject("Kart")->AddComponent<Kart>();
    kart->maxSpeed = 100;
    kart->maxReverseSpeed = 20;
    cells->SetKart(kart);
    // Each half is cut into five equal steps and 0.1 is taken off. Reverse steps are 20 / 5 = 4,
    // from full reverse inwards: cell 1 gets -16 - 0.1 = -16.1. Forward steps are 100 / 5 = 20:
    // cell 7, the third one forward, gets 60 - 0.1 = 59.9.
    const float limits[] = {-20.1f, -16.1f, -12.1f, -8.1f, -4.1f, 19.9f, 39.9f, 59.9f, 79.9f, 99.9f};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(cells->speedCells[static_cast<std::size_t>(i)]->speedLimit, limits[i], 1e-4f) << i;

    const auto colour = [&](int i) { return cells->speedCells[static_cast<std::size_t>(i)]->GetComponent<Engine::UI::Image>()->color; };
    SpeedCell* first = cells->speedCells[0];
    SpeedCell* last = cells->speedCells[9];
    first->UpdateColor(-20.2f);
    EXPECT_EQ(colour(0), first->reverseSpeedClr) << "lit beyond full reverse";
    // A speed equal to the limit leaves a reverse cell as it is. This is tried once from the lit
    // and once from the normal colour, since a single try could not tell keeping a colour from
    // setting it.
    first->UpdateColor(first->speedLimit);
    EXPECT_EQ(colour(0), first->reverseSpeedClr) << "at its limit a reverse cell keeps its colour";
    first->UpdateColor(0);
    EXPECT_EQ(colour(0), first->normalClr);
    first->UpdateColor(first->speedLimit);
    EXPECT_EQ(colour(0), first->normalClr) << "kept, the other way round";
    // The forward cell starts out unlit here, so reaching 99.9 has to switch it on, and 99.8 has
    // to switch it off again.
    last->UpdateColor(99.9f);
    EXPECT_EQ(colour(9), last->speedClr) << "lit at the maximum less 0.1";
    last->UpdateColor(99.8f);
    EXPECT_EQ(colour(9), last->normalClr);
}

}  // namespace
}  // namespace MarvaneTest
