/*
 * Checks what AppConfig makes of the network impairment setting when it is absent, well formed or
 * unreadable.
 */
#include <gtest/gtest.h>

#include "app/AppConfig.h"

namespace {

using Marvane::AppConfig;

TEST(AppConfigImpairmentTests, NoSettingsFileImpairsNothing) {
    EXPECT_FALSE(AppConfig{}.TestOnlyNetworkImpairment.Active());
}

TEST(AppConfigImpairmentTests, ATestRunsSettingsFileNamesTheBadNetwork) {
    AppConfig config;
    std::string error;
    ASSERT_TRUE(AppConfig::ApplyJson(R"({"testOnlyNetworkImpairment": "loss=20,delay=100-200,dup=10,seed=4"})", config,
                                     error));
    // The text names no direction, so reading the loss from Send and the delay from Receive shows
    // that it fills both; 200 is the upper end of "100-200".
    const auto& impairment = config.TestOnlyNetworkImpairment;
    EXPECT_TRUE(impairment.Active());
    EXPECT_EQ(impairment.Send.LossPercent, 20.0);
    EXPECT_EQ(impairment.Receive.DelayMaxMs, 200.0);
    EXPECT_EQ(impairment.Seed, 4u);
}

TEST(AppConfigImpairmentTests, AnImpairmentThatDoesNotReadIsIgnored) {
    // An impossible percentage, a number and an object: ApplyJson still returns true for each,
    // leaving the impairment inactive.
    for (const char* text : {R"({"testOnlyNetworkImpairment": "loss=200"})", R"({"testOnlyNetworkImpairment": 20})",
                             R"({"testOnlyNetworkImpairment": {"loss": 20}})"}) {
        AppConfig config;
        std::string error;
        ASSERT_TRUE(AppConfig::ApplyJson(text, config, error)) << text;
        EXPECT_FALSE(config.TestOnlyNetworkImpairment.Active()) << text;
    }
}

}  // namespace
