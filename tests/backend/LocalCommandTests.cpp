/*
 * Runs the commands that change a player's wallet, progress and event counters in memory, and
 * checks both the new values and the analytics events they report. A recording service stands in
 * the service registry as the analytics manager, where the commands find it. The effects of a
 * command are read right after Execute, with no reply or frame in between. One test removes the
 * service to show that the wallet does not depend on reporting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendTestFixture.h"
#include "app/ServiceLocator.h"
#include "backend/commands/AddCurrencyUserCommand.h"
#include "backend/commands/AddBattleStarsCommand.h"
#include "backend/commands/AddChristmasGiftsCollectedCommand.h"
#include "backend/commands/AddDailyRewardsCommand.h"
#include "backend/commands/AddEasterEggsCommand.h"
#include "backend/commands/CheckLevelUpProgressCommand.h"
#include "backend/commands/AddLootBoxCommand.h"
#include "backend/commands/AddProgressCommand.h"
#include "backend/commands/SubstractCurrencyUserCommand.h"
#include "backend/commands/SubstractDailyRewardsCommand.h"
#include "backend/commands/SubstractProgressCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/IAnalyticsCurrencyChanged.h"
#include "telemetry/IAnalyticsResourceReceive.h"

namespace MarvaneTest {
namespace {

using namespace Model::Commands::UserCommands;
using Marvane::Enumerators::AnalyticsSource;
using Marvane::Enumerators::CurrencyAction;
using Marvane::Enumerators::GameResourceId;

// Records every economy event the commands report, with what the wallet held at that moment.
class RecordingAnalytics : public Marvane::AnalyticsManager {
public:
    struct Currency {
        GameResourceId type;
        int value;
        CurrencyAction action;
        std::string itemId;
        AnalyticsSource source;
    };
    struct Resource {
        std::string resourceType, id;
        int value;
        AnalyticsSource source;
    };
    // The event is an interface passed by reference, so its values are copied out and can be read
    // after the call has returned.
    void CurrencyChanged(const Marvane::IAnalyticsCurrencyChanged& data) override {
        currency.push_back({data.Type(), data.Value(), data.Action(), data.ItemId(), data.Source()});
    }
    void ResourcesReceive(const Marvane::IAnalyticsResourceReceive& data) override {
        resources.push_back({data.ResourceType(), data.Id(), data.Value(), data.Source()});
        // The hook runs inside the report, so it sees the user's state at that very moment. It is
        // empty unless a test sets it, and calling an empty std::function would throw.
        if (onResource) onResource();
    }
    std::function<void()> onResource;
    std::vector<Currency> currency;
    std::vector<Resource> resources;
};

class LocalCommandTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // Registered under the base type, so a lookup of AnalyticsManager finds the recorder.
        Marvane::ServiceLocator::Instance()->Add<Marvane::AnalyticsManager>(&analytics);
        GameBackend::CurrencyAmounts amounts;
        amounts.Set("SC", 300);
        amounts.Set("HC", 20);
        user.GameResourceContainer().Update(amounts);
    }
    void TearDown() override {
        // A test may already have disposed the registry. Where it still exists, it must drop its
        // pointer to analytics before that member is destroyed.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }

    int Soft() { return user.GameResourceContainer().GetCount(GameResourceId::SoftCurrency); }
    int Hard() { return user.GameResourceContainer().GetCount(GameResourceId::HardCurrency); }

    RecordingAnalytics analytics;
    Model::User user;
};

TEST_F(LocalCommandTest, CurrencyCommandsChangeTheWalletAndReportEveryRequestEvenARefusedOne) {
    struct Case {
        bool add;
        GameResourceId id;
        int amount;
        int softAfter, hardAfter;
        CurrencyAction action;
    };
    // The cases share one wallet and run in order, so each expected balance builds on the one
    // before: 300 + 50 = 350 soft, then 20 - 5 = 15 hard, and the other three leave both as they
    // are. Inserting or moving a case can change the numbers after it.
    const Case cases[] = {
        {true, GameResourceId::SoftCurrency, 50, 350, 20, CurrencyAction::Receive},
        {false, GameResourceId::HardCurrency, 5, 350, 15, CurrencyAction::Spend},
        // More than the balance: the wallet stays, the spend is still reported.
        {false, GameResourceId::SoftCurrency, 500, 350, 15, CurrencyAction::Spend},
        // The wallet ignores amounts of 0 or less; the event still goes out.
        {true, GameResourceId::SoftCurrency, 0, 350, 15, CurrencyAction::Receive},
        {false, GameResourceId::SoftCurrency, -4, 350, 15, CurrencyAction::Spend},
    };
    std::size_t expectedEvents = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount));
        if (c.add) {
            AddCurrencyUserCommand(user, c.id, c.amount, "Level_4", AnalyticsSource::LevelUp).Execute();
        } else {
            SubstractCurrencyUserCommand(user, c.id, c.amount, "BattleKart2", AnalyticsSource::KartPurchase).Execute();
        }
        EXPECT_EQ(Soft(), c.softAfter);
        EXPECT_EQ(Hard(), c.hardAfter);
        // Each command adds exactly one event. The assertion stops the test when none came, as
        // back() needs a non-empty list.
        ASSERT_EQ(analytics.currency.size(), ++expectedEvents);
        const auto& event = analytics.currency.back();
        EXPECT_EQ(event.type, c.id);
        // The event carries the amount asked for, not the amount applied: the refused 500 and the
        // -4 are reported unchanged.
        EXPECT_EQ(event.value, c.amount);
        EXPECT_EQ(event.action, c.action);
        EXPECT_EQ(event.itemId, c.add ? "Level_4" : "BattleKart2");
        EXPECT_EQ(event.source, c.add ? AnalyticsSource::LevelUp : AnalyticsSource::KartPurchase);
    }
    EXPECT_TRUE(analytics.resources.empty());
}

TEST_F(LocalCommandTest, ProgressAndTrophyCommandsChangeTheirContainersAndReportTheResource) {
    AddProgressCommand(user, 120, AnalyticsSource::MatchEnding).Execute();
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 120);
    // PreviousXP holds the value from before the change, here 0. The level-up check further down
    // works from this pair of values.
    EXPECT_EQ(user.ProgressContainer().PreviousXP, 0);
    SubstractProgressCommand(user, 20).Execute();
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 100);

    AddDailyRewardsCommand(user, 8, AnalyticsSource::MatchEnding).Execute();
    EXPECT_EQ(user.DailyRewards().UserDailyRewardsData.Count, 8);
    SubstractDailyRewardsCommand(user, 5).Execute();
    EXPECT_EQ(user.DailyRewards().UserDailyRewardsData.Count, 3);

    // Four commands ran, but only the two that add report a resource; the subtractions take no
    // source and stay silent.
    ASSERT_EQ(analytics.resources.size(), 2u);
    EXPECT_EQ(analytics.resources[0].resourceType, "XP");
    EXPECT_EQ(analytics.resources[0].id, "XP");
    EXPECT_EQ(analytics.resources[0].value, 120);
    EXPECT_EQ(analytics.resources[0].source, AnalyticsSource::MatchEnding);
    EXPECT_EQ(analytics.resources[1].resourceType, "Trophies");
    EXPECT_EQ(analytics.resources[1].id, "Trophies");
    EXPECT_EQ(analytics.resources[1].value, 8);
    EXPECT_TRUE(analytics.currency.empty());
}

TEST_F(LocalCommandTest, EventPointCommandsReportBeforeOrAfterTheChangeAsEachDoes) {
    using Marvane::Enumerators::CalendarEventType;
    std::vector<int> pointsAtReport;
    // The hook sums three counters that start at 0, so each recorded number shows which changes
    // had been made when that report went out.
    analytics.onResource = [&] {
        pointsAtReport.push_back(user.BattlePassProgressContainer().Stars() +
                                 user.CalendarEventsProgress().GetTotalPoints(CalendarEventType::Easter) +
                                 user.CalendarEventsProgress().GetTotalPoints(CalendarEventType::Christmas));
    };
    // Stars report a sum of 4, their own 4 included. Eggs report while the sum is still 4, and
    // gifts when it is 4 + 10 = 14, with their own 100 not yet in.
    AddBattleStarsCommand(user, 4, AnalyticsSource::MatchEnding).Execute();
    AddEasterEggsCommand(user, 10, AnalyticsSource::QuestClaimed).Execute();
    AddChristmasGiftsCollectedCommand(user, 100, AnalyticsSource::MatchEnding).Execute();
    EXPECT_EQ(user.BattlePassProgressContainer().Stars(), 4);
    EXPECT_EQ(user.CalendarEventsProgress().GetTotalPoints(CalendarEventType::Easter), 10);
    EXPECT_EQ(user.CalendarEventsProgress().GetTotalPoints(CalendarEventType::Christmas), 100);
    // Stars are counted before their report; eggs and gifts are reported first.
    EXPECT_EQ(pointsAtReport, (std::vector<int>{4, 4, 14}));
    ASSERT_EQ(analytics.resources.size(), 3u);
    EXPECT_EQ(analytics.resources[0].resourceType, "BattleStars");
    EXPECT_EQ(analytics.resources[1].id, "EasterEggs");
    EXPECT_EQ(analytics.resources[1].source, AnalyticsSource::QuestClaimed);
    EXPECT_EQ(analytics.resources[2].resourceType, "ChristmasGifts");
    EXPECT_EQ(analytics.resources[2].value, 100);
}

TEST_F(LocalCommandTest, TheLevelUpFlagTellsWhetherTheLastXpChangeCrossedABorder) {
    auto data = std::make_unique<Model::StaticDatas::StaticData>();
    // The second number of each row is the XP at which that level begins: level 2 at 100, level 3
    // at 300.
    data->levelProgressStaticData.LevelProgress.progressLevelDatas = {{1, 0, 0}, {2, 100, 500}, {3, 300, 500}};
    // The loader is given a raw pointer while the test keeps ownership, so it must be reset before
    // data goes out of scope.
    Model::StaticDatas::StaticDataLoader::SetCurrent(data.get());
    auto& progress = user.ProgressContainer();
    struct Case {
        int previous, now;
        bool levelUp;
    };
    // Reaching a border counts as crossing it, so 50 -> 100 is a level up, while 150 -> 299 stops
    // one short of 300. 99 -> 400 passes two borders and still just sets the flag.
    for (const Case& c : {Case{50, 99, false}, Case{50, 100, true}, Case{150, 299, false}, Case{99, 400, true},
                          Case{200, 200, false}}) {
        // Set beforehand, so that a false result proves the command clears the flag and does not
        // merely leave it alone.
        progress.IsLevelUp = true;
        progress.PreviousXP = c.previous;
        progress.ProgressData.XP = c.now;
        CheckLevelUpProgressCommand(user, nullptr).Execute();
        EXPECT_EQ(progress.IsLevelUp, c.levelUp) << c.previous << " -> " << c.now;
    }
    Model::StaticDatas::StaticDataLoader::SetCurrent(nullptr);
}

TEST_F(LocalCommandTest, ALootBoxIsAddedLocallyWithItsRarity) {
    AddLootBoxCommand(user, Marvane::Enumerators::ItemRarity::Rare).Execute();
    AddLootBoxCommand(user, Marvane::Enumerators::ItemRarity::Common).Execute();
    // The boxes keep the order in which they were added. The size is asserted first because the
    // lines below index into the list.
    ASSERT_EQ(user.Lootboxes.size(), 2u);
    EXPECT_EQ(user.Lootboxes[0].rarity, Marvane::Enumerators::ItemRarity::Rare);
    EXPECT_EQ(user.Lootboxes[1].rarity, Marvane::Enumerators::ItemRarity::Common);
    EXPECT_TRUE(analytics.resources.empty());
}

TEST_F(LocalCommandTest, WithoutAnAnalyticsServiceTheCommandsStillWork) {
    // With the registry disposed there is no service to report to, yet the wallet must still
    // change: 300 + 10 = 310.
    Marvane::ServiceLocator::Instance()->Dispose();
    AddCurrencyUserCommand(user, GameResourceId::SoftCurrency, 10, "", AnalyticsSource::QuestClaimed).Execute();
    EXPECT_EQ(Soft(), 310);
}

}  // namespace
}  // namespace MarvaneTest
