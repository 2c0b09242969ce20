/*
 * Checks the bot settings in three forms: as constructed, after a partial JSON record is read over
 * them, and as loaded from the project's content folder. A last test samples the range type that
 * many of the settings are built from. The tests share no fixture, but the sampling test reseeds
 * the engine's random generator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "karts/AISettings.h"
#include "platform/engine/Random.h"
#include "platform/json/JsonRecord.h"
#include "ProjectPaths.h"

using Marvane::AISettings;

namespace {

TEST(AISettingsTest, GroupsStartWithTheirDefaults) {
    const AISettings s;
    // One row per member. Whole-number members are cast to float so that they fit the same column,
    // and the name is printed on a mismatch because all rows share one assertion.
    struct Case {
        const char* name;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"chasingEnemies.searchRadius", s.chasingEnemies.searchRadius, 80},
        {"chasingEnemies.ramChance", static_cast<float>(s.chasingEnemies.ramChance), 15},
        {"chasingEnemies.duration.max", s.chasingEnemies.duration.max, 16},
        {"crowdAvoidance.minimumPlayers", static_cast<float>(s.crowdAvoidance.minimumPlayers), 2},
        {"crowdAvoidance.checkInterval", s.crowdAvoidance.checkInterval, 0.2f},
        {"crowdAvoidance.moveAwayDistance.min", s.crowdAvoidance.moveAwayDistance.min, 30},
        {"findingPowerups.nextWaypointRadius", s.findingPowerups.nextWaypointRadius, 6},
        {"findingPowerups.cooldown.max", s.findingPowerups.cooldown.max, 15},
        {"findingTrophyBoxes.radius", s.findingTrophyBoxes.radius, 15},
        {"findingTrophyBoxes.cooldown.min", s.findingTrophyBoxes.cooldown.min, 5},
        {"powerupsUsage.lowHealthPercentage", s.powerupsUsage.lowHealthPercentage, 80},
        {"powerupsUsage.findWeaponTargetInterval", s.powerupsUsage.findWeaponTargetInterval, 0.2f},
        {"movingToObjective.outerRadius.max", s.movingToObjective.outerRadius.max, 100},
        {"movingToObjective.delayAfterRespawn.min", s.movingToObjective.delayAfterRespawn.min, 2},
        {"patroling.nextWaypointRadius", s.patroling.nextWaypointRadius, 8},
        {"patroling.maximumDuration", s.patroling.maximumDuration, 12},
        {"pathfinding.stuckTimeout", s.pathfinding.stuckTimeout, 5},
        {"pathfinding.findPathCooldown", s.pathfinding.findPathCooldown, 0.6f},
        {"pathfinding.multiTargetPathPoints", static_cast<float>(s.pathfinding.multiTargetPathPoints), 3},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value, c.expected) << c.name;
    EXPECT_TRUE(s.chasingEnemies.useLineOfSight);
    EXPECT_TRUE(s.findingTrophyBoxes.prioritizeOverPowerups);
    EXPECT_FALSE(s.debugging.enableLogs);
    EXPECT_EQ(AISettings::MinMax().min, 0.0f);
}

TEST(AISettingsTest, ContentOverridesOnlyTheMembersItNames) {
    AISettings s;
    std::string error;
    ASSERT_TRUE(JsonRecords::ReadRecord(
        JsonRecords::Json::parse(
            R"({"patroling":{"radius":55},"pathfinding":{"stuckTimeout":7.5},"crowdAvoidance":{"moveAwayDistance":{"max":44}}})"),
        s, error))
        << error;
    EXPECT_FLOAT_EQ(s.patroling.radius, 55);
    EXPECT_FLOAT_EQ(s.patroling.nextWaypointRadius, 8);
    EXPECT_FLOAT_EQ(s.pathfinding.stuckTimeout, 7.5f);
    EXPECT_FLOAT_EQ(s.pathfinding.searchTimeout, 3);
    EXPECT_FLOAT_EQ(s.crowdAvoidance.moveAwayDistance.min, 30);
    EXPECT_FLOAT_EQ(s.crowdAvoidance.moveAwayDistance.max, 44);

    // Text where a number belongs makes the whole read return false, instead of being skipped like
    // a member that is absent.
    AISettings wrong;
    EXPECT_FALSE(JsonRecords::ReadRecord(JsonRecords::Json::parse(R"({"patroling":{"radius":"far"}})"), wrong, error));
}

TEST(AISettingsTest, TheAuthoredRecordAimsTheLineOfSightAtKartBodies) {
    Model::StaticDatas::StaticData data;
    std::string error;
    ASSERT_TRUE(Model::StaticDatas::StaticDataLoader::LoadFolder(
        std::filesystem::path(MARVANE_SOURCE_DIR) / "content" / "staticdata", data, error))
        << error;
    const AISettings& s = data.AISettings().settings;
    // An exact comparison: the mask must hold the kart layer's bit and no other, so adding a
    // second layer to the content fails here.
    EXPECT_EQ(s.chasingEnemies.lineOfSightMask, 1 << Engine::LayerMask::Kart);
    EXPECT_FLOAT_EQ(s.patroling.nextWaypointRadius, 8);
    EXPECT_FALSE(data.AISettings().botNames.empty());
}

TEST(AISettingsTest, RangesDrawBetweenBothEndsIncluded) {
    // A fixed seed makes the draws repeat from run to run, so the limits below can't fail by
    // chance now and then.
    Engine::Random::InitState(7);
    const AISettings::MinMax range{2.0f, 11.0f};
    // Both start on the wrong side of the range, so the first draw replaces each of them.
    float lo = 100, hi = -100;
    for (int i = 0; i < 2000; ++i) {
        const float v = range.Random();
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 11.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The range is 9 wide, so with evenly spread draws about 22 of the 2000 fall within 0.1 of
    // each end. A generator that stayed away from either end would fail here.
    EXPECT_LT(lo, 2.1f);
    EXPECT_GT(hi, 10.9f);
    // A range of no width gives back its single value exactly. The parentheses around the braces
    // keep the macro from splitting its arguments at the inner comma.
    EXPECT_EQ((AISettings::MinMax{4.0f, 4.0f}).Random(), 4.0f);
}

}  // namespace
