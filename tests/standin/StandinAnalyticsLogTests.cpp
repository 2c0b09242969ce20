/*
 * Drives the analytics log through its open and write calls and reads the resulting file back as
 * JSON lines. A write has three outcomes that the tests keep apart: ids with error 0 when the
 * request was stored, empty ids with an error number when it was refused, and no value when the
 * body has the wrong shape. Times are passed in as Unix seconds, so the minute and hour limits are
 * tested without waiting.
 */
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
    // The seed and the test's name keep the tests of one run apart, but the same seed can come
    // back in a later run, so a leftover folder is removed first. Neither the folder nor its "sub"
    // exists when Open is called, so Open has to make the missing parents.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("analytics-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::string error;
        ASSERT_TRUE(log.Open(folder / "sub" / "analytics.jsonl", error)) << error;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Reads through its own stream while the log is still open, so a write must have reached the
    // file by the time its call returns. A line that is not whole JSON makes parse throw and fails
    // the test; a missing file yields an empty vector.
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
    // Body.Payload arrives as an object but is stored as its compact text. ItemID stays ahead of
    // CurrencyType, where a json type that sorts its members would swap them.
    EXPECT_EQ(lines[2]["payload"], R"({"ItemID":"x","CurrencyType":"SC","Price":"5"})") << "members keep their order";
}

TEST_F(StandinAnalyticsLogTest, RefusalsStoreNothingOfTheRequest) {
    std::string big(StandinAnalyticsLog::kMaxEventBytes, 'x');
    struct Case {
        const char* what;
        ordered_json body;
    };
    // In the second and third case the first event is sound, so a log that wrote events as it went
    // through the list would leave a line for A. The third case's payload alone is as long as the
    // limit, so its event is over it.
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
        // The last body fails for its numeric tag, not for the absent PayloadJSON: events without
        // one are stored in the BackendPlayerId test below.
        EXPECT_FALSE(log.WriteTelemetry(ordered_json::parse(body), "P1", 0, refusal)) << body;
    }
    EXPECT_FALSE(log.WritePlayerEvent(ordered_json::parse(R"({"EventName": "A", "Body": "text"})"), "P1", 0, refusal));
    EXPECT_TRUE(Lines().empty());
}

// One signed-in player once wrote 29 MB in seconds: each player's events a minute and bytes an
// hour are bounded, the refusal stores nothing, and the others write on.
TEST_F(StandinAnalyticsLogTest, EachPlayersRateAndHourlyTotalAreBounded) {
    // Three events a minute, five events an hour and 4,000 bytes an hour for one player.
    log.SetPlayerLimits({3, 5, 4000});
    auto event = [](std::size_t payloadBytes) {
        return ordered_json{{"Events", {{{"Name", "E"}, {"PayloadJSON", std::string(payloadBytes, 'p')}}}}};
    };
    const std::int64_t hour = 1767268800;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(log.WriteTelemetry(event(10), "P1", hour + i, refusal)->size(), 1u);
        ASSERT_EQ(refusal.error, 0);
    }
    EXPECT_TRUE(log.WriteTelemetry(event(10), "P1", hour + 30, refusal)->empty());
    EXPECT_EQ(refusal.error, StandinAnalyticsLog::kLimitReachedError);
    EXPECT_NE(refusal.message.find("a minute"), std::string::npos) << refusal.message;
    // Player events draw on the same count as telemetry: P1's three events this minute were
    // telemetry, yet this call is refused.
    EXPECT_TRUE(log.WritePlayerEvent(ordered_json{{"EventName", "A"}}, "P1", hour + 30, refusal)->empty());
    EXPECT_EQ(refusal.error, StandinAnalyticsLog::kLimitReachedError);
    EXPECT_EQ(log.WriteTelemetry(event(10), "P2", hour + 30, refusal)->size(), 1u) << "another player writes on";

    // The next minute takes events again, up to the hour's count; a large one passes the hour's bytes.
    EXPECT_EQ(log.WriteTelemetry(event(10), "P1", hour + 60, refusal)->size(), 1u);
    // Four of P1's events are stored by now, so the hourly count still has room and it is the
    // bytes that refuse: 3,500 of payload plus those lines pass 4,000. The refused event is not
    // counted, which leaves the fifth place to the small one a second later.
    EXPECT_TRUE(log.WriteTelemetry(event(3500), "P1", hour + 61, refusal)->empty());
    EXPECT_NE(refusal.message.find("an hour"), std::string::npos) << refusal.message;
    EXPECT_EQ(log.WriteTelemetry(event(10), "P1", hour + 62, refusal)->size(), 1u);
    EXPECT_TRUE(log.WriteTelemetry(event(10), "P1", hour + 180, refusal)->empty()) << "five events this hour";
    EXPECT_EQ(log.WriteTelemetry(event(10), "P1", hour + 3600, refusal)->size(), 1u) << "a new hour";
    // Three in the first minute, one by P2, then P1's at 60, 62 and 3600 seconds: 3 + 1 + 3 = 7.
    EXPECT_EQ(Lines().size(), 7u);
}

TEST_F(StandinAnalyticsLogTest, ABackendPlayerIdTagMustBeTheCallersOwn) {
    struct Case {
        const char* tags;
        bool stored;
    };
    // A null or absent tag names nobody and passes; an empty string is treated as an id other than
    // the caller's.
    const Case cases[] = {
        {R"({"BackendPlayerId": "P1"})", true},
        {R"({"BackendPlayerId": null})", true},
        {R"({})", true},
        {R"({"BackendPlayerId": "P2"})", false},
        {R"({"BackendPlayerId": ""})", false},
    };
    std::size_t stored = 0;
    for (const Case& c : cases) {
        ordered_json tags = ordered_json::parse(c.tags);
        auto ids = log.WriteTelemetry(ordered_json{{"Events", {{{"Name", "E"}}}}, {"CustomTags", tags}}, "P1", 0, refusal);
        ASSERT_TRUE(ids) << c.tags;
        EXPECT_EQ(ids->size(), c.stored ? 1u : 0u) << c.tags;
        EXPECT_EQ(refusal.error, c.stored ? 0 : 1000) << c.tags;
        auto id = log.WritePlayerEvent(ordered_json{{"EventName", "A"}, {"CustomTags", tags}}, "P1", 0, refusal);
        ASSERT_TRUE(id) << c.tags;
        EXPECT_EQ(id->empty(), !c.stored) << c.tags;
        if (c.stored) stored += 2;
    }
    auto lines = Lines();
    EXPECT_EQ(lines.size(), stored);
    // value() supplies null where the tag is absent; operator[] on a const object may not be asked
    // for a missing key.
    for (const auto& line : lines) EXPECT_NE(line["tags"].value("BackendPlayerId", ordered_json()), "P2");
}

TEST_F(StandinAnalyticsLogTest, TheLogIsTheOwnersAloneAndRotatesAtItsSize) {
    namespace fs = std::filesystem;
    const fs::path path = folder / "rotating.jsonl";
    fs::create_directories(folder);
    { std::ofstream(path) << "{\"older\":1}\n"; }
    // The mode is set outright because the one the stream gave the file depends on the runner's
    // umask.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    StandinAnalyticsLog rotating;
    std::string error;
    ASSERT_TRUE(rotating.Open(path, error, 600)) << error;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, ownerOnly) << "an earlier run's log is made private";

    // Three of these 200-byte payloads alone fill 600 bytes, so with the fields around them four
    // events cannot share one file and a rotation has to happen.
    const ordered_json event{{"Events", {{{"Name", "E"}, {"PayloadJSON", std::string(200, 'p')}}}}};
    for (int i = 0; i < 4; ++i) ASSERT_EQ(rotating.WriteTelemetry(event, "P1", i, refusal)->size(), 1u);
    fs::path older = path;
    older += ".1";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(path), 600u);
    EXPECT_LE(fs::file_size(older), 600u);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, ownerOnly);
    EXPECT_EQ(fs::status(older).permissions() & fs::perms::all, ownerOnly);
    // Every line is whole in one of the two files (the oldest went with the second rotation).
    std::size_t lines = 0;
    for (const fs::path& file : {older, path}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            EXPECT_FALSE(ordered_json::parse(line, nullptr, false).is_discarded()) << line;
            ++lines;
        }
    }
    EXPECT_GE(lines, 2u);
}

}  // namespace
