/*
 * Pins down the JSON form of the player data attached to a matchmaking ticket: writing has a fixed
 * member order, and reading accepts incomplete or wrongly typed input without failing.
 */
#include <gtest/gtest.h>

#include "netsession/matchmaking/MatchmakingProcessBase.h"

namespace {

using Marvane::MatchmakingPlayerDataModel;

TEST(MatchmakingPlayerDataModel, WritesItsMembersInOrder) {
    MatchmakingPlayerDataModel model;
    model.latencies = {{"NorthEurope", 40}, {"EastUs", 400}};
    model.PlayerName = "Zed";
    model.SelectedKartID = 3;
    model.SelectedKartSkinID = 12;
    model.SelectedSuitID = 2;
    model.expectedBots = "roster";
    // The compact text is compared as a whole, so a changed order, name or number format fails.
    // PlayerCount is not set above and must still be written, as 0.
    EXPECT_EQ(model.ToJson().dump(),
              R"({"latencies":[{"region":"NorthEurope","latency":40},{"region":"EastUs","latency":400}],)"
              R"("PlayerCount":0,"PlayerName":"Zed","SelectedKartID":3,"SelectedKartSkinID":12,"SelectedSuitID":2,)"
              R"("expectedBots":"roster"})");
}

TEST(MatchmakingPlayerDataModel, ReadsByNameAndKeepsDefaultsForWhatIsMissingOrWrong) {
    struct Case {
        const char* json;
        int playerCount;
        const char* name;
        bool hasRoster;
        std::size_t latencies;
    };
    // From top to bottom: a complete object, one with members missing, one with wrong types, and
    // valid JSON that is no object. A name of 7 is dropped rather than turned into "7", and a null
    // roster counts as no roster.
    const Case cases[] = {
        {R"({"expectedBots":"r","PlayerName":"A","PlayerCount":1,"latencies":[{"region":"X","latency":5}]})", 1, "A",
         true, 1},
        {R"({"PlayerName":"B"})", 0, "B", false, 0},
        {R"({"PlayerName":7,"PlayerCount":"two","expectedBots":null})", 0, "", false, 0},
        {R"("not an object")", 0, "", false, 0},
    };
    for (const Case& c : cases) {
        MatchmakingPlayerDataModel model = MatchmakingPlayerDataModel::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(model.PlayerCount, c.playerCount) << c.json;
        EXPECT_EQ(model.PlayerName, c.name) << c.json;
        EXPECT_EQ(model.expectedBots.has_value(), c.hasRoster) << c.json;
        EXPECT_EQ(model.latencies.size(), c.latencies) << c.json;
    }
}

}  // namespace
