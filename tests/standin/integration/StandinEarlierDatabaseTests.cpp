#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/Sha256.h"
#include "standin/StandinDatabase.h"
#include "support/StandinFixture.h"
#include "ProjectPaths.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;

// fixtures/earlier-build.sql: the database of a stand-in built with its own SHA-256, dumped after
// one custom-id and one phone sign-in. Its sign-in answers were these.
constexpr const char* kCustomId = "earlier-build-custom-id";
constexpr const char* kCustomPlayer = "E93E9C54257D200C";
constexpr const char* kCustomTicket = "d7110e3d30823e7019e22521627e6558c25003301ba78bc4";
constexpr const char* kCustomToken = "1cf0ec2930874b0645c387e72180d5e71acf705082661a06bd05a5320750a810";
constexpr const char* kDeviceId = "earlier-build-android-device";
constexpr const char* kDevicePlayer = "50E961571209DD41";
// The digests it stored, byte for byte.
constexpr const char* kCustomIdDigest = "d7fc042bfdb4b9f2aa90f2dbd8d7cab5f0cf89d3ef114569f0d682d4a0777371";
constexpr const char* kDeviceIdDigest = "bc6e8a04daa4127cad2a90d1e3812f0b152dd52bc01208ecbd8b525cc884b04d";
constexpr const char* kTicketDigest = "309d5fa04196c131b2fe1c6ae8adb15b707ffadf14a71a4e4e6b51a454b71b2e";
constexpr const char* kTokenDigest = "3206bcd3b161d1a1a2f4e92149be4fd24900f5abf7c111c6bfab1c4fe28cc3ff";

json Envelope(const Http::HttpResponse& response) {
    EXPECT_EQ(response.statusCode, 200) << response.error << response.body;
    return json::parse(response.body, nullptr, false);
}

class StandinEarlierDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvane-earlier-db-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ifstream in(std::filesystem::path(MARVANE_SOURCE_DIR) / "tests/standin/integration/fixtures/earlier-build.sql");
        ASSERT_TRUE(in);
        std::ostringstream dump;
        dump << in.rdbuf();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "earlier.sqlite").c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        // The credentials expired long ago; only their lifetime moves, the digests stay as written.
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        const std::string load = dump.str() + "UPDATE sessions SET expires_unix = " + std::to_string(now + 3600) + ";";
        const int result = sqlite3_exec(db, load.c_str(), nullptr, nullptr, &message);
        const std::string error = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK) << error;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

TEST_F(StandinEarlierDatabase, StoredDigestsAreTheSameSha256OfTheSameInput) {
    EXPECT_EQ(Standin::Sha256Hex(kCustomId), kCustomIdDigest);
    EXPECT_EQ(Standin::Sha256Hex(kDeviceId), kDeviceIdDigest);
    EXPECT_EQ(Standin::Sha256Hex(kCustomTicket), kTicketDigest);
    EXPECT_EQ(Standin::Sha256Hex(kCustomToken), kTokenDigest);
    Standin::StandinDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(folder / "earlier.sqlite", error)) << error;
    auto rows = database.Query("SELECT custom_id_hash FROM accounts WHERE player_id = ?1", {std::string(kCustomPlayer)}, error);
    ASSERT_TRUE(rows && rows->size() == 1u) << error;
    EXPECT_EQ(std::get<std::string>((*rows)[0][0]), kCustomIdDigest);
    rows = database.Query("SELECT token_hash, ticket_hash FROM sessions WHERE player_id = ?1", {std::string(kCustomPlayer)}, error);
    ASSERT_TRUE(rows && rows->size() == 1u) << error;
    EXPECT_EQ(std::get<std::string>((*rows)[0][0]), kTokenDigest);
    EXPECT_EQ(std::get<std::string>((*rows)[0][1]), kTicketDigest);
}

TEST_F(StandinEarlierDatabase, ItsPlayersSignInAgainAndTheirCredentialsStillHold) {
    StandinProcess::Options options;
    options.extraArgs = {"--db", (folder / "earlier.sqlite").string()};
    StandinProcess standin(options);
    ASSERT_TRUE(standin.Running()) << standin.Error();

    json custom = Envelope(standin.Post("Client/LoginWithCustomID",
                                        json{{"TitleId", "local"}, {"CustomId", kCustomId}, {"CreateAccount", false}}.dump()));
    ASSERT_EQ(custom.value("code", 0), 200) << custom.dump();
    EXPECT_EQ(custom["data"].value("PlayerId", ""), kCustomPlayer);
    EXPECT_FALSE(custom["data"].value("NewlyCreated", true));

    json device = Envelope(standin.Post("Client/LoginWithAndroidDeviceID",
                                        json{{"TitleId", "local"}, {"AndroidDeviceId", kDeviceId}, {"CreateAccount", false}}.dump()));
    ASSERT_EQ(device.value("code", 0), 200) << device.dump();
    EXPECT_EQ(device["data"].value("PlayerId", ""), kDevicePlayer);

    // The ticket and the token the earlier build handed out are found by their stored digests.
    json ticket = Envelope(standin.Post("Server/AuthenticateSessionTicket", json{{"SessionTicket", kCustomTicket}}.dump(),
                                        {{"X-ServerCredential", standin.ServerCredential()}}));
    ASSERT_EQ(ticket.value("code", 0), 200) << ticket.dump();
    EXPECT_EQ(ticket["data"].value("PlayerId", ""), kCustomPlayer);
    json info = Envelope(standin.Post("Client/GetPlayerCombinedInfo", json{{"InfoRequestParameters", json::object()}}.dump(),
                                      {{"X-EntityToken", kCustomToken}}));
    EXPECT_EQ(info.value("code", 0), 200) << info.dump();
}

}  // namespace
}  // namespace MarvaneTest
