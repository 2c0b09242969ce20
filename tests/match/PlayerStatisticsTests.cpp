/*
 * Checks how match statistics are stamped, copied and added up. The tests of defeat and leaving
 * set the clock with SetUtc before each call, because the stamps come from the current time; the
 * other two need no clock and use no fixture. The last one builds a summary from several karts and
 * checks its sums and unit conversions.
 */
#include <gtest/gtest.h>

#include "match/KartStatistics.h"
#include "match/PlayerStatistics.h"
#include "support/EngineFixture.h"

using namespace Marvane;

namespace {

// Adds nothing to the base, but gives these tests a suite name of their own: GoogleTest does not
// allow TEST and TEST_F to share one.
class PlayerStatisticsTest : public MarvaneTest::EngineFixture {};

}  // namespace

TEST_F(PlayerStatisticsTest, TimeOnlyDefeatStampsOnceAndTheRealDefeatKeepsTheStamp) {
    PlayerStatistics stats;
    SetUtc(2026, 3, 7, 9, 5, 1);
    stats.Defeat(true);
    EXPECT_FALSE(stats.isDefeated);
    EXPECT_EQ(stats.defeatTimeStr, "03/07/2026 09:05:01");

    // The clock moves on by 89 seconds, so a stamp written again would show up as a different
    // string.
    SetUtc(2026, 3, 7, 9, 6, 30);
    stats.Defeat(false);
    EXPECT_TRUE(stats.isDefeated);
    EXPECT_EQ(stats.defeatTimeStr, "03/07/2026 09:05:01");

    SetUtc(2026, 3, 7, 10, 0, 0);
    stats.Defeat(false);
    EXPECT_EQ(stats.defeatTimeStr, "03/07/2026 09:05:01") << "a defeated player keeps the first stamp";
    EXPECT_EQ(PlayerStatistics::FormatUtc(stats.defeatTime), stats.defeatTimeStr);
}

TEST_F(PlayerStatisticsTest, DefeatWithoutEarlierStampSetsBoth) {
    PlayerStatistics stats;
    SetUtc(2026, 12, 31, 23, 59, 59);
    stats.Defeat(false);
    EXPECT_TRUE(stats.isDefeated);
    // Day 31 can't be a month, which pins the order to month first.
    EXPECT_EQ(stats.defeatTimeStr, "12/31/2026 23:59:59");
}

TEST_F(PlayerStatisticsTest, SetAsLeftKeepsASnapshotOfTheCounters) {
    PlayerStatistics stats;
    stats.totalKills = 4;
    stats.deathCount = 2;
    SetUtc(2026, 1, 2, 3, 4, 5);
    DisconnectPlayerData left = stats.SetAsLeft();
    EXPECT_TRUE(stats.hasLeft);
    EXPECT_EQ(left.leftTime, "01/02/2026 03:04:05");
    EXPECT_EQ(left.totalKills, 4);
    EXPECT_EQ(left.deathCount, 2);
    stats.totalKills = 9;
    // The same copy is also kept in the statistics: it still holds 4 after the live counter went
    // to 9.
    EXPECT_EQ(stats.DisconnectData.totalKills, 4) << "the snapshot does not follow later changes";
    EXPECT_EQ(stats.DisconnectData.leftTime, left.leftTime);
}

TEST(PlayerStatistics, StartsAtZero) {
    PlayerStatistics stats;
    EXPECT_EQ(stats.victoryPoints + stats.xp + stats.deathCount + stats.maxDeathCount + stats.totalKills +
                  stats.killsInRow + stats.christmasGiftsCollected,
              0);
    EXPECT_FALSE(stats.isDefeated || stats.diedDuringObjective || stats.isFirstReachedTrophyZone ||
                 stats.receivedRewards || stats.hasLeft);
    EXPECT_TRUE(stats.defeatTimeStr.empty());
}

TEST(KartStatisticsSummary, SumsCountersAndRoundsDistancesOnce) {
    KartStatistics a, b;
    a.MetersDrivenHighway = 0.6f * 1609.0f;
    b.MetersDrivenHighway = 0.6f * 1609.0f;
    a.MetersDrivenOffroad = 0.4f * 1609.0f;
    b.MetersDrivenOffroad = 0.4f * 1609.0f;
    a.MetersDrifted = 10.0f;
    // Metres become yards: 10 m is about 10.9 and rounds to 11, 100 m is about 109.4 and rounds to
    // 109.
    b.MetersFlyed = 100.0f;
    a.AddDamageDealt(30);
    b.AddDamageDealt(12);
    a.AddObjectsDestroyed(2);
    a.AddVehicleDestroyed(1);
    b.AddVehicleDestroyed(3);
    a.SetKillsInARow(1);
    b.SetKillsInARow(2);
    // The null entry must be skipped without changing the sums.
    auto summary = KartStatisticsSummary::Build({&a, &b, nullptr});
    EXPECT_EQ(summary.milesDrivenHighway, 1) << "0.6 + 0.6 rounds to 1, not 1 + 1";
    // Here 0.4 + 0.4 is 0.8 and rounds to 1, where rounding each kart first would give 0.
    EXPECT_EQ(summary.milesDrivenOffroad, 1);
    EXPECT_EQ(summary.milesDrivenTotal, 2);
    EXPECT_EQ(summary.yardsDrifted, 11);
    EXPECT_EQ(summary.yardsFlyed, 109);
    EXPECT_EQ(summary.damageDealt, 42);
    EXPECT_EQ(summary.objectsDestroyed, 2);
    EXPECT_EQ(summary.vehiclesDestroyed, 4);
    // Rows of kills are added across karts, 1 + 2, not reduced to the longest.
    EXPECT_EQ(summary.killsInARow, 3);
}
