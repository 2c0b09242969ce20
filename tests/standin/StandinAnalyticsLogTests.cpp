#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinAnalyticsLog.h"

namespace {

using nlohmann::ordered_json;
using Standin::StandinAnalyticsLog;

class StandinAnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("analytics-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::string error;
        ASSERT_TRUE(log.Open(folder / "sub" / "analytics.jsonl", error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::vector<ordered_json> Lines() const {
        std::vector<ordered_json> lines;
        std::ifstream file(log.Path());
        for (std::string line; std::getline(file, line);) lines.push_back(ordered_json::parse(line));
        return lines;
    }

    std::filesystem::path folder;
    StandinAnalyticsLog log;
    StandinAnalyticsLog::Refusal refusal;
};

TEST_F(StandinAnalyticsLogTest, EachEventIsOneLineWithThePayloadAndTagsAsSent) {
    ordered_json telemetry = ordered_json::parse(R"({"Events": [
        {"EventNamespace": "custom.gameplay", "Name": "StoreOpened", "PayloadJSON": "{}"},
        {"EventNamespace": "custom.gameplay", "Name": "NameChanged", "PayloadJSON": "{\"previousName\":\"a\\nb\",\"newName\":\"c\"}"}],
        "CustomTags": {"BackendPlayerId": "P1", "Created": null, "IP": "10.0.0.2"}})");
    auto ids = log.WriteTelemetry(telemetry, "P1", 1767268800, refusal);
    ASSERT_TRUE(ids);
    EXPECT_EQ(refusal.error, 0);
    EXPECT_EQ(ids->size(), 2u);
    ordered_json player = ordered_json::parse(
        R"({"EventName": "ItemPurchased", "Body": {"Payload": {"ItemID": "x", "CurrencyType": "SC", "Price": "5"}}, "CustomTags": {}})");
    auto id = log.WritePlayerEvent(player, "P1", 1767268801, refusal);
    ASSERT_TRUE(id);
    EXPECT_FALSE(id->empty());

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << "a payload's line break stays inside its line";
    EXPECT_EQ(lines[0].dump(),
              R"({"time":"2026-01-01T12:00:00Z","playerId":"P1","stream":"telemetry","event":"StoreOpened","payload":"{}","tags":{"BackendPlayerId":"P1","Created":null,"IP":"10.0.0.2"}})");
    EXPECT_EQ(lines[1]["payload"], "{\"previousName\":\"a\\nb\",\"newName\":\"c\"}");
    EXPECT_EQ(lines[2]["stream"], "player");
    EXPECT_EQ(lines[2]["payload"], R"({"ItemID":"x","CurrencyType":"SC","Price":"5"})") << "members keep their order";
}

TEST_F(StandinAnalyticsLogTest, RefusalsStoreNothingOfTheRequest) {
    std::string big(StandinAnalyticsLog::kMaxEventBytes, 'x');
    struct Case {
        const char* what;
        ordered_json body;
    };
    std::vector<Case> cases = {
        {"no events", ordered_json::parse(R"({"Events": []})")},
        {"an event without a name", ordered_json::parse(R"({"Events": [{"Name": "A", "PayloadJSON": "{}"}, {"PayloadJSON": "{}"}]})")},
        {"an event over 64 KB",
         ordered_json{{"Events", {{{"Name", "A"}, {"PayloadJSON", "{}"}}, {{"Name", "B"}, {"PayloadJSON", big}}}}}},
    };
    for (const auto& c : cases) {
        auto ids = log.WriteTelemetry(c.body, "P1", 0, refusal);
        ASSERT_TRUE(ids) << c.what;
        EXPECT_EQ(refusal.error, 1000) << c.what;
    }
    auto id = log.WritePlayerEvent(ordered_json{{"EventName", "A"}, {"Body", {{"Payload", big}}}}, "P1", 0, refusal);
    ASSERT_TRUE(id);
    EXPECT_EQ(refusal.error, 1000);
    EXPECT_EQ(refusal.message.find("64 KB") != std::string::npos, true);
    EXPECT_TRUE(Lines().empty());

    // The wrong shape is no refusal but a malformed request.
    for (const char* body : {R"({"Events": {}})", R"({"Events": [{"Name": 5}]})", R"({"Events": [{"Name": "A"}], "CustomTags": {"k": 1}})"}) {
        EXPECT_FALSE(log.WriteTelemetry(ordered_json::parse(body), "P1", 0, refusal)) << body;
    }
    EXPECT_FALSE(log.WritePlayerEvent(ordered_json::parse(R"({"EventName": "A", "Body": "text"})"), "P1", 0, refusal));
    EXPECT_TRUE(Lines().empty());
}

}  // namespace
