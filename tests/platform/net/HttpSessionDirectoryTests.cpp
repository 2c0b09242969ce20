/*
 * Checks how a session is written as JSON and read back. A filled-in sample must come back equal,
 * and the same JSON spoiled in one way at a time must be refused with an error text. Both tests
 * build on Sample, so it has to stay a valid session: if FromJson refused the sample itself, the
 * refusal cases would pass without testing their own fault.
 */
#include <gtest/gtest.h>

#include "platform/net/HttpSessionDirectory.h"

using Net::HttpSessionDirectory;
using nlohmann::json;

namespace {

Net::SessionInfo Sample() {
    Net::SessionInfo session;
    session.Id = "3f2a";
    session.HostName = "match-1";
    session.Region = "eu";
    session.HostEndpoint = Net::Endpoint(0x0A000005u, 7777);
    session.ConnectionsCurrent = 2;
    session.ConnectionsMax = 20;
    session.Properties.IsVisible = false;
    session.Properties.AddText("type", "game01");
    session.Properties.AddEnum("map", 3, "BiomeDesert", false);
    // This is the smallest 32-bit int. It is written as a subtraction because 2147483648 does not
    // fit an int before the minus sign applies.
    session.Properties.AddInt("randomSeed", -2147483647 - 1);
    return session;
}

}  // namespace

TEST(HttpSessionDirectoryWire, SessionRoundTripsThroughItsJson) {
    std::string error;
    auto back = HttpSessionDirectory::FromJson(HttpSessionDirectory::ToJson(Sample()), error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, Sample());
}

TEST(HttpSessionDirectoryWire, MalformedSessionsAreRefused) {
    const std::pair<const char*, std::function<void(json&)>> cases[] = {
        {"not an object", [](json& j) { j = json::array(); }},
        {"no id", [](json& j) { j.erase("Id"); }},
        {"empty name", [](json& j) { j["HostName"] = ""; }},
        {"id too long", [](json& j) { j["Id"] = std::string(129, 'x'); }},
        {"port 0", [](json& j) { j["Port"] = 0; }},
        {"port too large", [](json& j) { j["Port"] = 65536; }},
        {"address a name", [](json& j) { j["Address"] = "localhost"; }},
        {"negative capacity", [](json& j) { j["ConnectionsMax"] = -1; }},
        {"capacity a text", [](json& j) { j["ConnectionsMax"] = "20"; }},
        {"property of unknown kind", [](json& j) { j["Properties"][0]["Type"] = 7; }},
        {"property int past 32 bits", [](json& j) { j["Properties"][0]["Int"] = 4294967296LL; }},
        {"too many properties", [](json& j) { j["Properties"] = json::array(); for (int i = 0; i < 65; ++i) j["Properties"].push_back({{"Key", "k" + std::to_string(i)}, {"Type", 0}, {"Int", 0}}); }},
    };
    for (const auto& [what, spoil] : cases) {
        // The JSON is built afresh for each case, so one case's damage cannot cause the next one's
        // refusal.
        json j = HttpSessionDirectory::ToJson(Sample());
        spoil(j);
        std::string error;
        EXPECT_FALSE(HttpSessionDirectory::FromJson(j, error).has_value()) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}
