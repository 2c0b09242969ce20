/*
 * Checks that the autoplay driver gets a lives-mode match past a death with no input, and that it
 * logs the own kart at a steady interval for as long as that kart exists. A solo match is started
 * first, then the switch goes on the command line and StartIfAsked reads it. The tests then pump
 * time and judge by the game's state and by counted log lines.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AutoPlay.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "app/dialogs/NotificationManager.h"
#include "karts/Kart.h"
#include "match/DeathControllerImmortal.h"
#include "match/KartHealth.h"
#include "match/WZStationsController.h"
#include "matchui/DeathRecapDialogContext.h"
#include "netsession/MatchPlayerBehaviour.h"
#include "platform/engine/Application.h"
#include "support/EngineFixture.h"
#include "support/LivesMatchFixture.h"

namespace MarvaneTest {
namespace {

using TarnwellKartPhysics::Kart;

// A lives-mode match of an "-autoplay" process: the driver follows the screens from the start.
class AutoPlayMatchTest : public LivesMatchFixture {
protected:
    // The driver is stopped while the match it follows still exists. The command line belongs to
    // the whole process, so it is put back for the tests that follow.
    void TearDown() override {
        Marvane::AutoPlay::Stop();
        LivesMatchFixture::TearDown();
        Engine::Application::SetCommandLine({"marvane"});
    }
    void StartDriver() {
        StartSolo();
        // A failed ASSERT leaves only the function it is in, so this check and the one in each
        // test keep a broken start from going further.
        if (HasFatalFailure()) return;
        Engine::Application::SetCommandLine({"marvane", "-autoplay"});
        Marvane::AutoPlay::StartIfAsked();
    }
};

TEST_F(AutoPlayMatchTest, AfterADeathTheRecapIsContinuedAndTheRespawnStationLeftWithoutAnyPress) {
    StartDriver();
    if (HasFatalFailure()) return;
    // Room for the squad's favourites: the respawn screen switches to one that has not died.
    Marvane::ServiceLocator::Get<Marvane::DataManager>()->CurrentUser()->NumberOfStationKartSlots = 3;
    LogCapture log;
    Kart* mine = solo->karts.MyKart();
    ASSERT_NE(mine, nullptr);
    const Marvane::Enumerators::KartId died = mine->KartId;
    Kill(mine, FirstBot());
    ASSERT_EQ(mine->Player->Data().PlayerStatistics.deathCount, 1);

    // The recap's own countdown would take 10 s and the station's stay its settings' time.
    ASSERT_TRUE(Pump(
        [&] {
            // MyKart is null between two karts. A new living kart is not enough either, as the
            // station's dialog has to be closed in the same frame.
            Kart* now = solo->karts.MyKart();
            return now != nullptr && now->KartId != died && now->Health->IsAlive() && !stations()->IsDialogOpen();
        },
        3.0))
        << "out of the station within 3 s";
    EXPECT_EQ(log.Count("AUTOPLAY: continuing after the death recap"), 1);
    EXPECT_EQ(log.Count("AUTOPLAY: leaving the respawn station"), 1);
    // A dynamic_cast of null gives null, so having no popup at all passes too.
    EXPECT_EQ(dynamic_cast<Marvane::DeathRecapDialogContext*>(popups->GetLast()), nullptr);
    EXPECT_NE(solo->karts.MyKart()->KartId, died);
}

TEST_F(AutoPlayMatchTest, ADrivenOwnKartLogsItsPositionAndSpeedEveryFiveSeconds) {
    StartDriver();
    if (HasFatalFailure()) return;
    Kart* mine = solo->karts.MyKart();
    ASSERT_NE(mine, nullptr);
    LogCapture log;
    Marvane::AutoPlay::DrivingOwnKart(mine);
    EXPECT_EQ(log.Count("AUTOPLAY: the brain drives the own kart"), 1);
    // The condition is never true, so Pump simply runs for the whole time. The count starts at
    // DrivingOwnKart: 4.9 s is just short of the first line, and 4.9 + 10.2 = 15.1 s is just past
    // the third.
    Pump([] { return false; }, 4.9);
    EXPECT_EQ(log.Count("AUTOPLAY: own kart at "), 0);
    Pump([] { return false; }, 10.2);
    EXPECT_EQ(log.Count("AUTOPLAY: own kart at "), 3) << "at 5, 10 and 15 s";
    EXPECT_TRUE(log.Contains(" km/h"));

    // The log goes with its kart.
    Engine::Object::Destroy(mine->gameObject());
    log.Clear();
    // The next line would have been due at 20 s, 4.9 s from here, so 6 s is long enough to show
    // that it does not come.
    Pump([] { return false; }, 6.0);
    EXPECT_EQ(log.Count("AUTOPLAY: own kart at "), 0);
}

}  // namespace
}  // namespace MarvaneTest
