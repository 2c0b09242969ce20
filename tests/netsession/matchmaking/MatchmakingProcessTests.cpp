/*
 * Checks the table that maps hosted regions to runtime regions, and the call that applies it.
 * ForceMappedRegion looks a name up, sets the result as the runtime's preferred region and logs
 * one line; for an unknown name it returns false and leaves both alone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "netsession/matchmaking/MatchmakingProcess.h"
#include "platform/net/NetworkRuntime.h"
#include "support/EngineFixture.h"

namespace {

using Marvane::MatchmakingProcess;

class RegionForcing : public MarvaneTest::EngineFixture {
protected:
    // A new runtime for each test, so no preferred region is carried over from another one.
    Net::NetworkRuntime runtime;
};

TEST_F(RegionForcing, AKnownHostedRegionSetsTheMappedRegionAndLogsBoth) {
    struct Case {
        const char* hosted;
        const char* region;
    };
    const Case cases[] = {
        {"NorthEurope", "EU"}, {"UkSouth", "EU"},       {"UaeNorth", "TR"},    {"SouthCentralUs", "USW"},
        {"CentralUs", "US"},   {"SoutheastAsia", "ASIA"}, {"BrazilSouth", "SA"}, {"SouthAfricaNorth", "ZA"},
    };
    for (const Case& c : cases) {
        logs->Clear();
        EXPECT_TRUE(MatchmakingProcess::ForceMappedRegion(c.hosted, runtime)) << c.hosted;
        EXPECT_EQ(runtime.PreferredRegion(), std::optional<std::string>(c.region)) << c.hosted;
        ASSERT_EQ(logs->Lines().size(), 1u) << c.hosted;
        EXPECT_NE(logs->Lines().front().find(c.hosted), std::string::npos) << logs->Lines().front();
        // The spaces around the region matter: a plain search for "US" would also succeed on a
        // line that says "USW".
        EXPECT_NE(logs->Lines().front().find(std::string(" ") + c.region + " "), std::string::npos)
            << logs->Lines().front();
    }
}

TEST_F(RegionForcing, AnUnknownNameChangesNothing) {
    EXPECT_FALSE(MatchmakingProcess::ForceMappedRegion("NorthEurope-x", runtime));
    EXPECT_FALSE(runtime.PreferredRegion().has_value());
    // With a region already set, a failed lookup must also not clear it. The names below differ
    // from a table entry only in case or a leading space, are empty, or name a runtime region, so
    // the lookup has to be exact.
    runtime.SetPreferredRegion("JP");
    logs->Clear();
    for (const char* name : {"northeurope", "NORTHEUROPE", "", "EU", " NorthEurope"}) {
        EXPECT_FALSE(MatchmakingProcess::ForceMappedRegion(name, runtime)) << name;
        EXPECT_EQ(runtime.PreferredRegion(), std::optional<std::string>("JP")) << name;
    }
    EXPECT_TRUE(logs->Lines().empty());
}

TEST(RegionTable, TwentyThreeHostedRegionsInElevenRuntimeRegions) {
    std::set<std::string_view> hosted, regions;
    for (const auto& row : MatchmakingProcess::RegionsMap) {
        hosted.insert(row.HostedRegion);
        regions.insert(row.RuntimeRegion);
    }
    // The set drops repeated names, so this counts distinct hosted regions and not rows.
    EXPECT_EQ(hosted.size(), 23u);
    EXPECT_EQ(regions, (std::set<std::string_view>{"AU", "SA", "IN", "US", "ASIA", "EU", "JP", "KR", "ZA", "USW", "TR"}));
    EXPECT_EQ(MatchmakingProcess::MappedRegion("WestCentralUs"), "USW");
    EXPECT_EQ(MatchmakingProcess::MappedRegion("EastAsia"), "ASIA");
    // An empty string is the answer for a name that is not in the table.
    EXPECT_EQ(MatchmakingProcess::MappedRegion("Antarctica"), "");
}

}  // namespace
