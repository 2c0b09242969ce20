/*
 * Drives the spectator controller through a solo match in which the own player is marked defeated
 * and nineteen bots are left to watch. The tests change bots directly, by flag, kill or
 * destruction, then let game time run and read the controller's lists, its target and its
 * OnKartChanged reports. They cover who may be watched, how the view moves on from a lost kart,
 * and how ending the controller stops its delayed work. StartDefeated has to come first, since it
 * fills the `bots` list that the tests index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartHealth.h"
#include "match/SpectatorModeController.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "netsession/PlayersRegistry.h"
#include "platform/engine/GameObject.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::MatchPlayerBehaviour;
using Marvane::SpectatorModeController;
using TarnwellKartPhysics::Kart;

// The lives match with the own player out of lives, watching the bots.
class SpectatorModeControllerTest : public LivesMatchFixture {
protected:
    // An ASSERT in here leaves just this helper, so each test checks HasFatalFailure after the
    // call before it touches `solo` or `bots`.
    void StartDefeated() {
        StartSolo();
        if (HasFatalFailure()) return;
        solo->Registry().MyPlayer()->Data().PlayerStatistics.isDefeated = true;
        // Entries can be empty, and a bot kart without a player is skipped because the tests go on
        // to read `Player` from what is stored here.
        for (const auto& ref : solo->karts.Karts())
            if (ref && ref->IsBot && ref->Player != nullptr) bots.push_back(ref.Get());
        ASSERT_EQ(bots.size(), 19u);
    }
    SpectatorModeController* spectator() { return solo->gameplay.SpectatorModeController(); }
    static bool Lists(const std::vector<MatchPlayerBehaviour*>& players, const MatchPlayerBehaviour* player) {
        return std::find(players.begin(), players.end(), player) != players.end();
    }
    // The condition is never met, so Pump runs for the whole time given.
    void Wait(double seconds) { Pump([] { return false; }, seconds); }

    // Raw pointers in the order of the match's kart list. They do not notice a kart's destruction,
    // so an entry must not be used once its kart has been destroyed or replaced.
    std::vector<Kart*> bots;
};

TEST_F(SpectatorModeControllerTest, AKartMustBeLiveAndShownToBeWatchedWhileAPlayerRemainsUntilDefeatedOrSpectating) {
    StartDefeated();
    if (HasFatalFailure()) return;
    struct Case {
        const char* name;
        std::function<void(MatchPlayerBehaviour*)> make;
        bool spectatable;
        bool remaining;
    };
    // Being watchable and remaining in the match are judged separately: a dead or hidden kart
    // drops out of the first list, while its player stays in the second.
    const Case cases[] = {
        {"standing", [](MatchPlayerBehaviour*) {}, true, true},
        {"defeated", [](MatchPlayerBehaviour* p) { p->Data().PlayerStatistics.isDefeated = true; }, false, false},
        {"spectating itself", [](MatchPlayerBehaviour* p) { p->IsSpectator = true; }, false, false},
        {"its kart dead, a life left", [](MatchPlayerBehaviour* p) { Kill(p->CurrentKart()); }, false, true},
        {"its kart hidden", [](MatchPlayerBehaviour* p) { p->CurrentKart()->gameObject()->SetActive(false); }, false, true},
    };
    std::vector<MatchPlayerBehaviour*> players;
    // Each case gets its own bot, and all are prepared before the lists are read, so one reading
    // of each list serves the whole table.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        players.push_back(bots[i]->Player);
        cases[i].make(players.back());
    }
    const std::vector<MatchPlayerBehaviour*> spectatable = spectator()->GetPlayers();
    const std::vector<MatchPlayerBehaviour*> remaining = spectator()->GetRealPlayers();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Lists(spectatable, players[i]), cases[i].spectatable);
        EXPECT_EQ(Lists(remaining, players[i]), cases[i].remaining);
    }
    MatchPlayerBehaviour* me = solo->Registry().MyPlayer();
    // With the defeat lifted, that flag can no longer be what keeps the own player out of the two
    // lists.
    me->Data().PlayerStatistics.isDefeated = false;
    EXPECT_FALSE(Lists(spectator()->GetPlayers(), me)) << "never the own player";
    EXPECT_FALSE(Lists(spectator()->GetRealPlayers(), me));
    // Registry order: the standing bots after the cases keep their places.
    const std::vector<MatchPlayerBehaviour*> after = spectator()->GetPlayers();
    // Compares positions in Players(), so gaps are allowed but swaps are not: from A, B, C the
    // list A, C passes and C, A fails.
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), [&](MatchPlayerBehaviour* x, MatchPlayerBehaviour* y) {
        const auto& all = solo->gameplay.Players();
        return std::find(all.begin(), all.end(), x) < std::find(all.begin(), all.end(), y);
    }));
}

TEST_F(SpectatorModeControllerTest, AWatchedKartDestroyedBetweenFramesMovesTheViewOnAfterTheTransition) {
    StartDefeated();
    if (HasFatalFailure()) return;
    // The Ref reads as null once its player is destroyed, so it can be checked after the
    // destruction, which a plain pointer could not.
    Engine::Ref<MatchPlayerBehaviour> watched(bots[3]->Player);
    spectator()->Spectate(bots[3]);
    ASSERT_EQ(spectator()->Target(), watched.Get());
    std::vector<Kart*> changed;
    spectator()->OnKartChanged.Subscribe([&](Kart* kart) { changed.push_back(kart); });

    // The player's kart goes without a death (its place taken over, a leave).
    Engine::Object::Destroy(bots[3]->gameObject());
    Frame(kStep);
    EXPECT_TRUE(watched.Get() == nullptr || watched->CurrentKart() == nullptr);
    // Nothing may be reported in the first 0.7 s, and a report must come within the next 0.2 s,
    // which brackets the length of the transition.
    Wait(0.7);
    EXPECT_TRUE(changed.empty()) << "not before the transition";
    ASSERT_TRUE(Pump([&] { return !changed.empty(); }, 0.2));
    ASSERT_NE(spectator()->Target(), nullptr);
    EXPECT_NE(spectator()->Target(), watched.Get());
    EXPECT_EQ(changed.back(), spectator()->Target()->CurrentKart());
    EXPECT_TRUE(changed.back()->Health->IsAlive());
    Wait(1.0);
    EXPECT_TRUE(spectator()->IsSpectator) << "players remain: the check after the hiding ends nothing";
    EXPECT_TRUE(solo->gameplay.RoundStarted());
}

TEST_F(SpectatorModeControllerTest, DisposeKillsThePendingSwitchAndTheWaitForAKart) {
    StartDefeated();
    if (HasFatalFailure()) return;
    std::vector<Kart*> changed;
    spectator()->OnKartChanged.Subscribe([&](Kart* kart) { changed.push_back(kart); });

    // The switch after the watched kart's death.
    spectator()->Spectate(bots[0]);
    // Drops whatever Spectate itself reported, so that what is counted comes from the death.
    changed.clear();
    Kill(bots[0]);
    // 0.4 s falls inside the transition, so the switch is still pending when Dispose is called.
    // The further second runs well past the moment it would have happened.
    Wait(0.4);
    spectator()->Dispose();
    EXPECT_FALSE(spectator()->IsSpectator);
    Wait(1.0);
    EXPECT_TRUE(changed.empty());

    // The wait while nobody can be watched: the watched bot is the only one standing.
    for (std::size_t i = 1; i < bots.size(); ++i)
        bots[i]->Player->Data().PlayerStatistics.isDefeated = true;
    // Looked up through the match's players, not `bots[0]`, because the kart killed above may have
    // been replaced by a new one since.
    MatchPlayerBehaviour* last = nullptr;
    for (MatchPlayerBehaviour* player : solo->gameplay.Players())
        if (player != solo->Registry().MyPlayer() && !player->Data().PlayerStatistics.isDefeated) last = player;
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->CurrentKart(), nullptr);
    // Waits out the invincibility of a revived kart, so that the kill below meets one that can be
    // hurt.
    ASSERT_TRUE(Pump([&] { return !last->CurrentKart()->VehicleStatus.Invincible; }, 6.0));
    // With null the controller picks the target itself, and one candidate is left. It also shows
    // that a disposed controller can be started again.
    spectator()->Spectate(nullptr);
    ASSERT_EQ(spectator()->Target(), last);
    Kill(last->CurrentKart());
    ASSERT_TRUE(spectator()->IsWaitingForKart());
    spectator()->Dispose();
    EXPECT_FALSE(spectator()->IsWaitingForKart());
    changed.clear();
    ASSERT_TRUE(Pump([&] { return last->CurrentKart() != nullptr && last->CurrentKart()->Health->IsAlive(); }, 1.5))
        << "the bot's revive in a new kart";
    Wait(0.5);
    EXPECT_TRUE(changed.empty()) << "a disposed spectator watches nothing new";
}

TEST_F(SpectatorModeControllerTest, AControllerGoneDuringItsSwitchRunsNothingLater) {
    StartDefeated();
    if (HasFatalFailure()) return;
    // A separate controller on the same match, because the test has to delete it while the match
    // goes on.
    auto own = std::make_unique<SpectatorModeController>();
    own->Init(&solo->gameplay);
    int changed = 0;
    own->OnKartChanged.Subscribe([&](Kart*) { ++changed; });
    own->Spectate(bots[2]);
    ASSERT_EQ(own->Target(), bots[2]->Player);
    changed = 0;
    Kill(bots[2]);
    Wait(0.3);
    // Deleted 0.3 s into the switch with no Dispose call, so the destructor alone has to cancel
    // the delayed work.
    own.reset();
    Wait(1.5);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(solo->gameplay.RoundStarted());
}

}  // namespace
}  // namespace MarvaneTest
