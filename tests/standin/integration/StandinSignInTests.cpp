#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ProjectPaths.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/json/JsonRecord.h"
#include "standin/Sha256.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinProgress.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;
using Marvane::BackendDirectAPI;
using Marvane::Enumerators::AchievementObjective;

// A refusal by the service normally arrives as HTTP 200 with the real result in the body's "code",
// so a refused call still passes these checks. Requests expected to fail with HTTP 400 must read
// statusCode from Post directly, because here they would record a test failure. Parsing has
// exceptions turned off: a body that is not JSON gives a discarded value instead of a throw from
// parse.
json Envelope(const Http::HttpResponse& response) {
    EXPECT_EQ(response.error, "");
    EXPECT_EQ(response.statusCode, 200) << response.body;
    return json::parse(response.body, nullptr, false);
}

// An envelope without a "data" object gives an empty string, so comparing the result with a
// concrete message fails cleanly instead of throwing. contains is false for anything that is not
// an object, which covers a discarded parse result too.
std::string ErrorMessage(const json& envelope) {
    return envelope.contains("data") && envelope["data"].is_object() ? envelope["data"].value("ErrorMessage", "") : "";
}

// The process id keeps ids of parallel or earlier test processes apart, and the counter, shared by
// all prefixes, separates calls within one process. With pid 4711 the first two calls might give
// "device-4711-1" and "tags-4711-2". Tests that expect AccountNotFound or a new account depend on
// the id not having been used before.
std::string UniqueId(const std::string& prefix) {
    static int counter = 0;
    return prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// ---- Sign-in, tags, avatar and the ticket check, against one shared stand-in ---------------------

class StandinSignInTest : public StandinFixture {
protected:
    // Pairs a sign-in route with the body member that carries its id. Both differ between the
    // kinds, so they have to travel together.
    struct Kind {
        const char* path;
        const char* idMember;
    };
    static constexpr Kind kAndroid{"Client/LoginWithAndroidDeviceID", "AndroidDeviceId"};
    static constexpr Kind kIos{"Client/LoginWithIOSDeviceID", "DeviceId"};
    static constexpr Kind kCustom{"Client/LoginWithCustomID", "CustomId"};

    // A default-constructed json is null, and null tags leave CustomTags out of the body
    // altogether. An empty object would be sent as an empty tag set, which is a different request.
    json SignIn(const Kind& kind, const std::string& id, bool create, json tags = json()) {
        json body = {{"TitleId", "local"}, {kind.idMember, id}, {"CreateAccount", create}};
        if (!tags.is_null()) body["CustomTags"] = tags;
        return Envelope(Standin().Post(kind.path, body.dump()));
    }

    // A direct look into the stand-in's file (it runs in WAL mode, so reads see committed writes).
    std::vector<Standin::DbRow> Rows(const std::string& sql, const std::vector<Standin::DbValue>& parameters) {
        Standin::StandinDatabase database;
        std::string error;
        EXPECT_TRUE(database.Open(Standin().Folder() / "standin.sqlite", error)) << error;
        auto rows = database.Query(sql, parameters, error);
        EXPECT_TRUE(rows.has_value()) << error;
        return rows.value_or(std::vector<Standin::DbRow>{});
    }

    // A playerId of nullopt leaves the member out, while an empty string sends it empty; the
    // service accepts the first and refuses the second. Without the credential the header is
    // missing altogether, not sent with an empty value.
    json Ticket(const std::string& ticket, std::optional<std::string> playerId, bool withCredential = true) {
        json body = {{"SessionTicket", ticket}};
        if (playerId) body["PlayerId"] = *playerId;
        std::vector<std::pair<std::string, std::string>> headers;
        if (withCredential) headers.emplace_back("X-ServerCredential", Standin().ServerCredential());
        return Envelope(Standin().Post("Server/AuthenticateSessionTicket", body.dump(), headers));
    }
};

// Walks one device id through refusal, creation and a repeat sign-in. The first request has
// CreateAccount off and must leave nothing behind, otherwise the creating sign-in after it would
// not report NewlyCreated.
TEST_F(StandinSignInTest, ADeviceIdCreatesItsAccountOnceAndEachSignInHandsOutFreshCredentials) {
    for (const Kind& kind : {kAndroid, kIos}) {
        SCOPED_TRACE(kind.path);
        std::string device = UniqueId("device");
        json refused = SignIn(kind, device, false);
        EXPECT_EQ(refused.value("code", 0), 400);
        EXPECT_EQ(ErrorMessage(refused), "AccountNotFound");

        json first = SignIn(kind, device, true);
        ASSERT_EQ(first.value("code", 0), 200) << first.dump();
        json again = SignIn(kind, device, false);
        ASSERT_EQ(again.value("code", 0), 200) << again.dump();
        // The fallback is the opposite of the expected value here and in the next check, so a
        // reply without the member fails instead of passing by default.
        EXPECT_TRUE(first["data"].value("NewlyCreated", false));
        EXPECT_FALSE(again["data"].value("NewlyCreated", true));
        // The two fallbacks differ ("" and "x"), so two replies that both lack PlayerId do not
        // count as equal.
        EXPECT_EQ(again["data"].value("PlayerId", ""), first["data"].value("PlayerId", "x"));
        // The creating sign-in has no earlier login to report and gives null; the next one gives a
        // text.
        EXPECT_TRUE(first["data"]["LastLoginTime"].is_null());
        EXPECT_TRUE(again["data"]["LastLoginTime"].is_string());
        EXPECT_NE(again["data"]["EntityToken"].value("EntityToken", ""), first["data"]["EntityToken"].value("EntityToken", ""));
        EXPECT_NE(again["data"].value("SessionTicket", ""), first["data"].value("SessionTicket", ""));
        EXPECT_EQ(again["data"]["EntityToken"]["Entity"].value("Id", ""), first["data"].value("PlayerId", "x"));

        // The same text as a custom id, or as the other platform's device id, is another account.
        json custom = SignIn(kCustom, device, true);
        // Picks the platform this pass is not using: the Android pass signs in through iOS and the
        // iOS pass through Android. Wrapping one path in std::string makes this a comparison of
        // text, not of two pointers.
        json other = SignIn(std::string(kind.path) == kAndroid.path ? kIos : kAndroid, device, true);
        EXPECT_NE(custom["data"].value("PlayerId", ""), first["data"].value("PlayerId", ""));
        EXPECT_NE(other["data"].value("PlayerId", ""), first["data"].value("PlayerId", ""));

        // Only the digest of the device id is kept.
        auto stored = Rows("SELECT id_hash FROM device_logins WHERE player_id = ?1", {first["data"].value("PlayerId", "")});
        // Must stop the test on failure, because the next line indexes the first row.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(std::get<std::string>(stored[0][0]), Standin::Sha256Hex(device));
    }
}

// Covers three rules for tags: a later sign-in replaces the stored set, each sign-in kind obeys
// the same limits, and a refusal for size comes in the envelope while a wrong type is refused with
// HTTP 400.
TEST_F(StandinSignInTest, EverySignInStoresItsLatestTagsAndOversizedTagsAreRefused) {
    std::string device = UniqueId("tags");
    json first = SignIn(kAndroid, device, true, {{"Platform", "Android"}, {"BuildVersion", "1.2.3"}, {"Environment", "PROD1"}});
    ASSERT_EQ(first.value("code", 0), 200);
    std::string player = first["data"].value("PlayerId", "");
    // Queries afresh on each call, so the same lambda shows the state before and after the second
    // sign-in. With no row it returns null and 0, which fails the comparisons below instead of
    // indexing an empty vector.
    auto tagsOf = [&] {
        auto rows = Rows("SELECT tags, sent_unix FROM sign_in_tags WHERE player_id = ?1", {player});
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? std::make_pair(json(), std::int64_t{0})
                            : std::make_pair(json::parse(std::get<std::string>(rows[0][0])), std::get<std::int64_t>(rows[0][1]));
    };
    auto [tags, sent] = tagsOf();
    EXPECT_EQ(tags, (json{{"Platform", "Android"}, {"BuildVersion", "1.2.3"}, {"Environment", "PROD1"}}));
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(sent), static_cast<double>(now), 60.0);

    ASSERT_EQ(SignIn(kAndroid, device, false, {{"Platform", "Android"}, {"BuildVersion", "1.2.4"}}).value("code", 0), 200);
    // The second sign-in sent no Environment. Comparing the whole object proves that the old set
    // was replaced; a merge would have kept PROD1 from the first.
    EXPECT_EQ(tagsOf().first, (json{{"Platform", "Android"}, {"BuildVersion", "1.2.4"}}));

    // The custom-id sign-in stores its tags the same way.
    std::string customId = UniqueId("custom-tags");
    json custom = SignIn(kCustom, customId, true, {{"Platform", "Linux"}});
    auto customRows = Rows("SELECT tags FROM sign_in_tags WHERE player_id = ?1", {custom["data"].value("PlayerId", "")});
    ASSERT_EQ(customRows.size(), 1u);
    EXPECT_EQ(json::parse(std::get<std::string>(customRows[0][0])), (json{{"Platform", "Linux"}}));

    // Each refused case breaks one limit. These 21 tags have one-character values, so the count
    // alone is too high, while the accepted set below sits exactly on both limits with 20 tags of
    // 100 characters.
    json many = json::object();
    for (int i = 0; i < 21; ++i) many["tag" + std::to_string(i)] = "v";
    json twenty = json::object();
    for (int i = 0; i < 20; ++i) twenty["tag" + std::to_string(i)] = std::string(100, 'v');
    struct Case {
        const char* what;
        json tags;
        int code;
    };
    const Case cases[] = {
        {"21 tags", many, 400},
        {"a value of 101 characters", {{"Platform", std::string(101, 'x')}}, 400},
        {"a name of 101 characters", {{std::string(101, 'n'), "x"}}, 400},
        {"20 tags of 100 characters", twenty, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Kind& kind : {kAndroid, kIos, kCustom}) {
            // A fresh id with CreateAccount on means the sign-in would succeed if the tags were
            // acceptable, so the code can be put down to the tags.
            json reply = SignIn(kind, UniqueId("bounded"), true, c.tags);
            EXPECT_EQ(reply.value("code", 0), c.code);
            if (c.code != 200) {
                EXPECT_EQ(ErrorMessage(reply), "InvalidParams");
            }
        }
    }
    // A tag that is not a text is the wrong shape.
    json body = {{"AndroidDeviceId", UniqueId("shape")}, {"CreateAccount", true}, {"CustomTags", {{"Platform", 3}}}};
    // Checked on the raw response because a wrong JSON type is refused at the HTTP level, where
    // Envelope would report the 400 as a failure.
    EXPECT_EQ(Standin().Post(kAndroid.path, body.dump()).statusCode, 400);
}

// These once went through: a custom id with a control character made an account, a board read
// took -1 or 100000 results, and a flag of "yes" read as no.
TEST_F(StandinSignInTest, IdsResultCountsAndFlagsAreCheckedAsDocumented) {
    for (const std::string id : {std::string("line\nbreak"), std::string("nul\x01"), std::string("tab\there")}) {
        // dump escapes control characters, so the body is well-formed JSON and the refusal
        // concerns the decoded id. That is why it comes as InvalidParams in the envelope and not
        // as an HTTP 400.
        json reply = SignIn(kCustom, UniqueId("ctl") + id, true);
        EXPECT_EQ(reply.value("code", 0), 400) << reply.dump();
        EXPECT_EQ(ErrorMessage(reply), "InvalidParams");
    }
    json account = SignIn(kCustom, UniqueId("ranges"), true);
    ASSERT_EQ(account.value("code", 0), 200) << account.dump();
    const std::vector<std::pair<std::string, std::string>> token = {
        {"X-EntityToken", account["data"]["EntityToken"].value("EntityToken", "")}};
    // The accepted range is 1 to 100. The list holds both ends, the values just outside them (0
    // and 101) and two far out, so an off-by-one at either end shows.
    for (long long count : {-1LL, 0LL, 101LL, 100000LL, 1LL, 100LL}) {
        const bool taken = count == 1 || count == 100;
        json reply = Envelope(Standin().Post("Client/GetLeaderboardAroundPlayer",
                                             json{{"StatisticName", "TotalPoints"}, {"MaxResultsCount", count}}.dump(), token));
        EXPECT_EQ(reply.value("code", 0), taken ? 200 : 400) << count << " " << reply.dump();
        if (!taken) EXPECT_EQ(ErrorMessage(reply), "InvalidParams");
    }
    struct Flags {
        json parameters;
        int httpStatus;
    };
    // Flags must be real booleans, also inside ProfileConstraints, which itself must be an object.
    // A null flag counts as not given: the last case is accepted although GetUserData is null.
    const Flags cases[] = {
        {{{"GetUserInventory", "yes"}}, 400},
        {{{"GetPlayerProfile", 1}}, 400},
        {{{"GetPlayerProfile", true}, {"ProfileConstraints", {{"ShowCreated", "yes"}}}}, 400},
        {{{"GetPlayerProfile", true}, {"ProfileConstraints", "all"}}, 400},
        {{{"GetUserInventory", true}, {"GetUserData", nullptr}}, 200},
    };
    for (const Flags& c : cases) {
        // Uses the raw response because these cases differ in their HTTP status, unlike the result
        // counts above, whose refusals arrive inside an envelope.
        Http::HttpResponse reply = Standin().Post("Client/GetPlayerCombinedInfo",
                                                  json{{"InfoRequestParameters", c.parameters}}.dump(), token);
        EXPECT_EQ(reply.statusCode, c.httpStatus) << c.parameters.dump() << " " << reply.body;
    }
}

// Follows one address from unset to stored, then checks that the refused updates leave it alone
// and that the profile shows it on request.
TEST_F(StandinSignInTest, TheAvatarAddressIsStoredAndShownInTheProfileWhenAskedFor) {
    TestAccount account = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    std::vector<std::pair<std::string, std::string>> token = {{"X-EntityToken", account.entityToken}};
    // Changes the avatar flag alone and keeps ShowCreated on, so a missing AvatarUrl can be traced
    // to that flag. The profile is returned by value, so it outlives the temporary envelope it is
    // taken from.
    auto profile = [&](bool showAvatar) {
        json body = {{"InfoRequestParameters",
                      {{"GetPlayerProfile", true}, {"ProfileConstraints", {{"ShowAvatarUrl", showAvatar}, {"ShowCreated", true}}}}}};
        return Envelope(Standin().Post("Client/GetPlayerCombinedInfo", body.dump(), token))["data"]["InfoResultPayload"]
            ["PlayerProfile"];
    };
    EXPECT_TRUE(profile(true)["AvatarUrl"].is_null());

    EXPECT_EQ(Envelope(Standin().Post("Client/UpdateAvatarUrl", json{{"ImageUrl", "7"}}.dump(), token)).value("code", 0), 200);
    EXPECT_EQ(profile(true).value("AvatarUrl", ""), "7");
    // With the flag off the member must be absent, not merely null or empty.
    EXPECT_FALSE(profile(false).contains("AvatarUrl"));

    struct Case {
        const char* what;
        std::string url;
    };
    // The last address gives its length explicitly, since building a string from a plain literal
    // would stop at the NUL and send a valid "7".
    const Case refused[] = {{"too long", std::string(257, 'a')}, {"a line break", "7\n8"}, {"a NUL", std::string("7\0", 2)}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        json reply = Envelope(Standin().Post("Client/UpdateAvatarUrl", json{{"ImageUrl", c.url}}.dump(), token));
        EXPECT_EQ(reply.value("code", 0), 400);
        EXPECT_EQ(ErrorMessage(reply), "InvalidParams");
    }
    // Still the earlier value, so none of the refused updates overwrote it.
    EXPECT_EQ(profile(true).value("AvatarUrl", ""), "7");
    // A number where a text belongs is a wrong shape and is refused by HTTP status, in contrast to
    // the bad texts above.
    EXPECT_EQ(Standin().Post("Client/UpdateAvatarUrl", json{{"ImageUrl", 7}}.dump(), token).statusCode, 400);
    json anonymous = Envelope(Standin().Post("Client/UpdateAvatarUrl", json{{"ImageUrl", "1"}}.dump()));
    EXPECT_EQ(anonymous.value("code", 0), 401);
}

// Two accounts are needed so that a valid ticket can be paired with the id of another real player.
// The accepted checks come first and show that the ticket is good before the refusals reuse it.
TEST_F(StandinSignInTest, TheMatchServerChecksATicketWithItsCredentialAndLearnsThePlayerAndContinent) {
    TestAccount account = Standin().SignInTestAccount();
    TestAccount other = Standin().SignInTestAccount();
    ASSERT_TRUE(account.SignedIn() && other.SignedIn());

    json live = Ticket(account.sessionTicket, std::nullopt);
    ASSERT_EQ(live.value("code", 0), 200) << live.dump();
    EXPECT_EQ(live["data"].value("PlayerId", ""), account.playerId);
    // The fallback "x" makes a missing Continent fail: before any leaderboard data is stored the
    // member must be present and empty.
    EXPECT_EQ(live["data"].value("Continent", "x"), "");

    // The leaderboard continent the client stored (by number) is named by its code.
    json write = {{"Data", {{"leaderboard_data", R"({"LeaderboardContinent":3,"Version":2})"}}}};
    ASSERT_EQ(Envelope(Standin().Post("Client/UpdateUserData", write.dump(), {{"X-EntityToken", account.entityToken}}))
                  .value("code", 0),
              200);
    json named = Ticket(account.sessionTicket, account.playerId);
    ASSERT_EQ(named.value("code", 0), 200) << named.dump();
    EXPECT_EQ(named["data"].value("Continent", ""), "EU");

    struct Case {
        const char* what;
        std::string ticket;
        std::optional<std::string> player;
        bool credential;
        int code;
        const char* message;
    };
    // Each row changes one thing about a check that would pass. A missing credential gives
    // NotAuthorized, while problems with the ticket or the player id share InvalidSessionTicket,
    // so the caller cannot tell which of the two was wrong.
    const Case refused[] = {
        {"no credential", account.sessionTicket, std::nullopt, false, 401, "NotAuthorized"},
        {"another player's id", account.sessionTicket, other.playerId, true, 401, "InvalidSessionTicket"},
        {"an empty player id", account.sessionTicket, std::string(), true, 401, "InvalidSessionTicket"},
        {"an unknown ticket", account.sessionTicket + "0", std::nullopt, true, 401, "InvalidSessionTicket"},
        {"an entity token in place of the ticket", account.entityToken, std::nullopt, true, 401, "InvalidSessionTicket"},
        {"an empty ticket", "", std::nullopt, true, 401, "InvalidSessionTicket"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        json reply = Ticket(c.ticket, c.player, c.credential);
        EXPECT_EQ(reply.value("code", 0), c.code);
        EXPECT_EQ(ErrorMessage(reply), c.message);
        // A refusal must not name the player, even where the ticket itself was genuine.
        EXPECT_FALSE(reply["data"].contains("PlayerId"));
    }
    // Posted by hand because Ticket sends either the right credential or none, and this needs one
    // that is present but wrong by a character.
    json wrongCredential = Envelope(Standin().Post("Server/AuthenticateSessionTicket",
                                                   json{{"SessionTicket", account.sessionTicket}}.dump(),
                                                   {{"X-ServerCredential", Standin().ServerCredential() + "x"}}));
    EXPECT_EQ(ErrorMessage(wrongCredential), "NotAuthorized");
    EXPECT_EQ(Standin().Post("Server/AuthenticateSessionTicket", "[]", {}).statusCode, 400);
    // Tickets never reach the log.
    EXPECT_EQ(Standin().Log().find(account.sessionTicket), std::string::npos);
}

TEST(StandinTickets, AnExpiredSessionTicketIsRefused) {
    StandinProcess::Options options;
    options.extraArgs = {"--token-lifetime", "0"};
    StandinProcess standin(options);
    ASSERT_TRUE(standin.Running()) << standin.Error();
    TestAccount account = standin.SignInTestAccount();
    // An empty ticket is refused with the same InvalidSessionTicket, so the test must first
    // establish that a ticket was issued.
    ASSERT_FALSE(account.sessionTicket.empty()) << account.error;
    json reply = Envelope(standin.Post("Server/AuthenticateSessionTicket",
                                       json{{"SessionTicket", account.sessionTicket}}.dump(),
                                       {{"X-ServerCredential", standin.ServerCredential()}}));
    EXPECT_EQ(ErrorMessage(reply), "InvalidSessionTicket");
}

TEST(StandinTickets, AStandinWithoutACredentialRefusesEveryTicketCheck) {
    StandinProcess::Options options;
    options.withServerCredential = false;
    StandinProcess standin(options);
    ASSERT_TRUE(standin.Running()) << standin.Error();
    TestAccount account = standin.SignInTestAccount();
    ASSERT_TRUE(account.SignedIn()) << account.error;
    json reply = Envelope(standin.Post("Server/AuthenticateSessionTicket",
                                       json{{"SessionTicket", account.sessionTicket}}.dump(), {{"X-ServerCredential", ""}}));
    EXPECT_EQ(reply.value("code", 0), 401);
    EXPECT_EQ(ErrorMessage(reply), "NotAuthorized");
}

// A file of the previous schema keeps its accounts and gains the sign-in and progress tables.
TEST(StandinSchema, AFileOfTheEarlierVersionIsMigratedWithItsAccountsKept) {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("marvane-standin-schema-" + std::to_string(::getpid()) + ".sqlite");
    // Clears a file left by an interrupted run that had the same process id; Open would otherwise
    // continue from its contents.
    std::filesystem::remove(file);
    std::string error;
    {
        // Builds the older file by creating a current one and undoing the later additions: tables
        // and the avatar column are dropped and user_version is set back to 4. The enclosing block
        // closes this connection before the file is opened again for migration.
        Standin::StandinDatabase database;
        ASSERT_TRUE(database.Open(file, error)) << error;
        for (const char* step : {"DROP TABLE device_logins", "DROP TABLE sign_in_tags", "DROP TABLE starter_grants",
                                 "DROP TABLE focus_reports", "DROP TABLE achievement_claims", "DROP TABLE push_tokens",
                                 "DROP TABLE quest_claims", "DROP TABLE daily_offers",
                                 "DROP TABLE statistic_history", "DROP TABLE leaderboard_seasons",
                                 "DROP TABLE match_allocations", "DROP TABLE match_players",
                                 "DROP TABLE match_statistic_writes", "DROP TABLE match_read_only_writes",
                                 "ALTER TABLE accounts DROP COLUMN avatar_url", "PRAGMA user_version = 4"}) {
            ASSERT_TRUE(database.Execute(step, {}, error)) << step << ": " << error;
        }
        // Inserts the row after the downgrade, naming columns that exist in the older layout, so
        // it stands for an account written before avatar_url existed.
        ASSERT_TRUE(database.Execute("INSERT INTO accounts (player_id, custom_id_hash, created_unix, last_login_unix) "
                                     "VALUES ('AB12', 'digest', 1, 1)",
                                     {}, error))
            << error;
        ASSERT_EQ(database.Version(), 4);
    }
    Standin::StandinDatabase database;
    // This second Open does the migration; the checks after it look at its result.
    ASSERT_TRUE(database.Open(file, error)) << error;
    EXPECT_EQ(database.Version(), Standin::StandinDatabase::SchemaVersion);
    auto rows = database.Query("SELECT player_id, avatar_url FROM accounts", {}, error);
    ASSERT_TRUE(rows && rows->size() == 1u) << error;
    EXPECT_EQ(std::get<std::string>((*rows)[0][0]), "AB12");
    // The re-added column is null for accounts that existed before it, not an empty text.
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>((*rows)[0][1]));
    for (const char* table :
         {"device_logins", "sign_in_tags", "starter_grants", "focus_reports", "achievement_claims", "push_tokens",
          "quest_claims", "daily_offers", "statistic_history", "leaderboard_seasons"}) {
        // The count itself is not checked. The query fails if the table does not exist, so having
        // a result is proof enough.
        EXPECT_TRUE(database.Query(std::string("SELECT COUNT(*) FROM ") + table, {}, error).has_value()) << table;
    }
    std::filesystem::remove(file);
}

// Authored start and progress files are checked at start: one that names what the game lacks stops it.
TEST(StandinProgressContent, AFileNamingAnUnknownItemOrObjectiveStopsTheStart) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        const char* text;
        const char* complaint;
    };
    // The cases cover an unknown item, a negative currency amount, an unknown objective, an
    // unusable daily deal and a file that is not JSON. For the last, the error has to name the
    // file, since there is no entry to point to.
    const Case cases[] = {
        {"starter.json", R"({"Items": ["NoSuchKart"]})", "NoSuchKart"},
        {"starter.json", R"({"Items": ["SportKart1"], "VirtualCurrency": {"SC": -5}})", "currency"},
        {"quests.json", R"({"QuestsPerDay": 1, "Pool": [{"QuestObjective": "FlyToTheMoon"}]})", "objective"},
        {"dailydeals.json", R"({"Fixed": ["SportKart1_Skin0"]})", "SportKart1_Skin0"},
        {"quests.json", "[not json", "quests.json"},
    };
    fs::path authored = fs::path(MARVANE_SOURCE_DIR) / "content";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.text);
        fs::path folder = fs::temp_directory_path() / UniqueId("marvane-standin-content");
        fs::create_directories(folder / "titledata");
        fs::create_directories(folder / "backend");
        // The real catalogs and stores are copied so that item names such as SportKart1 resolve,
        // which leaves the file written below as the thing to complain about.
        fs::copy(authored / "backend" / "catalogs", folder / "backend" / "catalogs", fs::copy_options::recursive);
        fs::copy(authored / "backend" / "stores", folder / "backend" / "stores", fs::copy_options::recursive);
        std::ofstream(folder / "backend" / c.file) << c.text;
        StandinProcess::Options options;
        options.contentDir = folder;
        {
            // The inner block ends the process object before its content folder is deleted.
            StandinProcess standin(options);
            EXPECT_FALSE(standin.Running());
            EXPECT_NE(standin.Error().find(c.complaint), std::string::npos) << standin.Error();
        }
        fs::remove_all(folder);
    }
}

TEST(StandinDailyPick, ConsecutiveDaysNeverStartWithTheSameEntryAndADayIsStable) {
    for (const std::string seed : {"A1", "B2", "C3"}) {
        for (std::int64_t day = 20000; day < 20030; ++day) {
            auto today = Standin::StandinProgress::DailyPick(seed, day, 15, 3);
            auto tomorrow = Standin::StandinProgress::DailyPick(seed, day + 1, 15, 3);
            ASSERT_EQ(today.size(), 3u);
            // Calling again with the same arguments must give the same entries in the same order,
            // since no state is kept between calls.
            EXPECT_EQ(today, Standin::StandinProgress::DailyPick(seed, day, 15, 3));
            // Putting the picks into a set drops duplicates, so a size of 3 means three different
            // entries out of the 15.
            EXPECT_EQ(std::set<std::size_t>(today.begin(), today.end()).size(), 3u);
            EXPECT_NE(today[0], tomorrow[0]);
        }
    }
    // An empty pool gives an empty pick, and below, a pool of 2 asked for 3 gives 2: the count is
    // cut to the pool, with no entry repeated to fill it.
    EXPECT_TRUE(Standin::StandinProgress::DailyPick("A1", 1, 0, 3).empty());
    EXPECT_EQ(Standin::StandinProgress::DailyPick("A1", 1, 2, 3).size(), 2u);
}

// ---- The progress functions through the game's own readers -----------------------------------

// 2026-03-10T15:00:00Z and its next midnight.
constexpr std::int64_t kTestDay = 1773154800;
// Nine hours (32400 seconds) after kTestDay and an exact multiple of 86400, so it is the first
// second of the next UTC day and kTestMidnight - 1 is the last second of the test day.
constexpr std::int64_t kTestMidnight = 1773187200;

// Gives each test a signed-in account that is also the client's session, so calls through
// BackendDirectAPI and raw posts with its token concern the same player. Replies to client calls
// arrive through callbacks, and WaitForReplies has to run before their results are read.
class StandinProgressTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        account = standin->SignInTestAccount(UniqueId("progress"));
        ASSERT_TRUE(account.SignedIn()) << account.error;
        account.UseAsSession();
    }

    void RestartAt(std::optional<std::int64_t> nowUnix) {
        std::vector<std::string> args;
        if (nowUnix) args = {"--test-now", std::to_string(*nowUnix)};
        ASSERT_NO_FATAL_FAILURE(StartStandin(args));
    }

    // Turns a callback-style client call into a returned value. TResult has to be named by the
    // caller, as it cannot be deduced from the call. The success callback writes to a local by
    // reference, so WaitForReplies must come before the return. A backend error records a test
    // failure and leaves the result empty, so callers assert has_value before they use it.
    template <typename TResult, typename TCall>
    std::optional<TResult> Call(TCall call) {
        std::optional<TResult> result;
        call([&](const TResult& r) { result = r; },
             [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage << " (" << e.Error << ")"; });
        WaitForReplies();
        return result;
    }

    // The lambda takes its callbacks as auto because they are unnamed lambdas created inside Call;
    // the client converts them to its own callback types.
    std::optional<Marvane::DTO::QuestProgressList> Quests() {
        return Call<Marvane::DTO::QuestProgressList>(
            [](auto ok, auto fail) { BackendDirectAPI::GetQuestsProgress(std::move(ok), std::move(fail)); });
    }

    std::optional<Marvane::DTO::AchievementProgressList> Achievements() {
        return Call<Marvane::DTO::AchievementProgressList>(
            [](auto ok, auto fail) { BackendDirectAPI::GetAchievementsProgress(std::move(ok), std::move(fail)); });
    }

    // Reads currency and inventory in one request over plain HTTP, so a grant is checked by a path
    // other than the client call that made it.
    json Wallet() {
        json body = {{"InfoRequestParameters", {{"GetUserVirtualCurrency", true}, {"GetUserInventory", true}}}};
        return Envelope(standin->Post("Client/GetPlayerCombinedInfo", body.dump(), {{"X-EntityToken", account.entityToken}}))
            ["data"]["InfoResultPayload"];
    }

    // Plays a whole match: allocate a session, check the player in with the session ticket, then
    // report the end under the same session id. The steps depend on each other, so each one ends
    // the helper if it fails. A new session id per call makes two reports count as two matches.
    void ReportMatch(const json& record) {
        json body = {{"PlayerData", json::array({record})}, {"CatalogVersion", "PROD1"}};
        // Fills in the player here, so callers pass the statistics alone.
        body["PlayerData"][0]["BackendPlayerId"] = account.playerId;
        std::string session = UniqueId("match");
        AgentAllocation allocation = AllocateByHand(*standin, session);
        ASSERT_TRUE(allocation.Allocated()) << allocation.error;
        ASSERT_EQ(CheckInPlayer(*standin, session, account.sessionTicket), "");
        json reply = Envelope(standin->Post("api/EndMatch", body.dump(),
                                            {{"X-ServerCredential", standin->ServerCredential()},
                                             {"X-MatchSessionId", session}}));
        ASSERT_EQ(reply.value("code", 0), 200) << reply.dump();
    }

    // Set once in SetUp and kept across restarts within a test.
    TestAccount account;
};

TEST_F(StandinProgressTest, TheGamesDeviceSignInAndAvatarUpdateAreReadByItsClient) {
    using namespace GameBackend;
    std::string device = UniqueId("phone");
    std::optional<LoginResult> first, second;
    LoginWithAndroidDeviceIDRequest request;
    request.AndroidDeviceId = device;
    request.CreateAccount = true;
    request.CustomTags = TextMap{{"Platform", "Android"}, {"Environment", "PROD1"}};
    auto fail = [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; };
    GameBackendClient::LoginWithAndroidDeviceID(request, [&](const LoginResult& r) { first = r; }, fail);
    WaitForReplies();
    // Clears the optional, so the second request carries no tags; the last check of this test
    // depends on that.
    request.CustomTags.reset();
    GameBackendClient::LoginWithAndroidDeviceID(request, [&](const LoginResult& r) { second = r; }, fail);
    WaitForReplies();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->NewlyCreated);
    EXPECT_FALSE(second->NewlyCreated);
    EXPECT_EQ(second->PlayerId, first->PlayerId);
    ASSERT_TRUE(second->EntityToken && second->EntityToken->TokenExpiration);
    EXPECT_NE(second->EntityToken->EntityToken, first->EntityToken->EntityToken);
    // Signing in moved the client's session from the account made in SetUp to the device's player.
    EXPECT_EQ(Marvane::BackendSession::PlayerId(), second->PlayerId);

    bool updated = false;
    UpdateAvatarUrlRequest avatar;
    avatar.ImageUrl = "7";
    GameBackendClient::UpdateAvatarUrl(avatar, [&](const EmptyResponse&) { updated = true; }, fail);
    WaitForReplies();
    EXPECT_TRUE(updated);

    GetPlayerCombinedInfoRequest info;
    info.InfoRequestParameters.GetPlayerProfile = true;
    // The optional must hold a value before the next line sets a flag through it.
    info.InfoRequestParameters.ProfileConstraints = PlayerProfileViewConstraints{};
    info.InfoRequestParameters.ProfileConstraints->ShowAvatarUrl = true;
    std::optional<GetPlayerCombinedInfoResult> combined;
    GameBackendClient::GetPlayerCombinedInfo(info, [&](const GetPlayerCombinedInfoResult& r) { combined = r; }, fail);
    WaitForReplies();
    ASSERT_TRUE(combined && combined->InfoResultPayload.PlayerProfile);
    EXPECT_EQ(combined->InfoResultPayload.PlayerProfile->AvatarUrl.value_or(""), "7");

    // The tags of a sign-in that sent none replace the earlier ones.
    Standin::StandinDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
    auto rows = database.Query("SELECT tags FROM sign_in_tags WHERE player_id = ?1", {first->PlayerId}, error);
    ASSERT_TRUE(rows && rows->size() == 1u) << error;
    EXPECT_EQ(std::get<std::string>((*rows)[0][0]), "{}");
}

// Calls the grant three times, the third after a restart, and expects the first alone to give
// anything. The repeats must succeed with an empty list instead of failing.
TEST_F(StandinProgressTest, NewPlayerCreatedGrantsTheStarterSetOnceAcrossRestarts) {
    auto call = [&] {
        return Call<Marvane::DTO::PurchaseItemResult>(
            [](auto ok, auto fail) { BackendDirectAPI::NewPlayerCreated("PROD1", std::move(ok), std::move(fail)); });
    };
    auto first = call();
    ASSERT_TRUE(first.has_value());
    // A multiset keeps repeats, so an item granted twice would show up as a difference.
    std::multiset<std::string> granted;
    for (const auto& item : first->Items) granted.insert(item.ItemId);
    EXPECT_EQ(granted, (std::multiset<std::string>{"BattleKart1", "BattleKart1_Skin0", "OffTrackKart1",
                                                   "OffTrackKart1_Skin0", "SportKart1", "SportKart1_Skin0"}));
    json wallet = Wallet();
    EXPECT_EQ(wallet["UserVirtualCurrency"], (json{{"HC", 20}, {"SC", 2000}}));
    EXPECT_EQ(wallet["UserInventory"].size(), 6u);
    // The three starter karts are the squad, SportKart1 the selected one.
    {
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        auto rows = database.Query("SELECT key, value FROM player_data WHERE player_id = ?1 AND read_only = 0 "
                                   "AND key LIKE 'kart_%' ORDER BY key",
                                   {account.playerId}, error);
        ASSERT_TRUE(rows) << error;
        std::map<std::string, json> karts;
        for (const auto& row : *rows) karts[std::get<std::string>(row[0])] = json::parse(std::get<std::string>(row[1]));
        ASSERT_EQ(karts.size(), 3u);
        // These keys skip kart_1, so the numbers are not simply the order of the grant. All three
        // are favourites, and just kart_0 is selected.
        for (const char* key : {"kart_0", "kart_2", "kart_3"}) {
            ASSERT_TRUE(karts.count(key)) << key;
            EXPECT_EQ(karts[key]["favourite"], true) << key;
            EXPECT_EQ(karts[key]["selected"], std::string(key) == "kart_0") << key;
        }
    }

    auto second = call();
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->Items.empty());
    // Starts a new process on the same database, so the memory of the grant has to come from the
    // file and not from the old process.
    ASSERT_NO_FATAL_FAILURE(StartStandin());
    auto third = call();
    ASSERT_TRUE(third.has_value());
    EXPECT_TRUE(third->Items.empty());
    wallet = Wallet();
    // Balances are compared as well as the returned items: a repeated grant would show 4000 SC
    // even if its reply listed nothing.
    EXPECT_EQ(wallet["UserVirtualCurrency"], (json{{"HC", 20}, {"SC", 2000}}));
    EXPECT_EQ(wallet["UserInventory"].size(), 6u);

    json refused = Envelope(standin->Post("api/NewPlayerCreated", "{}", {{"X-EntityToken", account.entityToken}}));
    EXPECT_EQ(ErrorMessage(refused), "InvalidParams");
}

// Looks at the set at 15:00, in the last second of the same day and at midnight itself, which must
// already belong to the new day.
TEST_F(StandinProgressTest, TheDailyQuestSetExpiresAtTheNextUtcMidnightAndChangesWithTheDay) {
    ASSERT_NO_FATAL_FAILURE(RestartAt(kTestDay));
    auto today = Quests();
    ASSERT_TRUE(today.has_value());
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(today->Expires.time_since_epoch()).count(), kTestMidnight);
    ASSERT_EQ(today->Collection.size(), 3u);
    for (const auto& [objective, quest] : today->Collection) {
        EXPECT_GT(quest.Configuration.MaxProgress, 0);
        EXPECT_GT(quest.Configuration.RewardSC, 0);
        EXPECT_FALSE(quest.Claimed);
    }

    // Nine hours later less one second, still the same day.
    ASSERT_NO_FATAL_FAILURE(RestartAt(kTestMidnight - 1));
    auto laterToday = Quests();
    ASSERT_TRUE(laterToday.has_value());
    // Compares the objectives alone, since they identify the day's set.
    std::set<Marvane::Enumerators::QuestObjective> first, later;
    for (const auto& entry : today->Collection) first.insert(entry.first);
    for (const auto& entry : laterToday->Collection) later.insert(entry.first);
    EXPECT_EQ(first, later);

    ASSERT_NO_FATAL_FAILURE(RestartAt(kTestMidnight));
    auto tomorrow = Quests();
    ASSERT_TRUE(tomorrow.has_value());
    std::set<Marvane::Enumerators::QuestObjective> next;
    for (const auto& entry : tomorrow->Collection) next.insert(entry.first);
    EXPECT_EQ(next.size(), 3u);
    EXPECT_NE(next, first);
    // The new set expires a full day after the midnight at which it began, so the expiry is the
    // end of the day and not the current moment.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(tomorrow->Expires.time_since_epoch()).count(),
              kTestMidnight + 24 * 60 * 60);
}

// Reads the day's quests first, because the report has to use whichever objectives were drawn.
TEST_F(StandinProgressTest, QuestProgressIsWhatTheMatchReportsCountedToday) {
    auto before = Quests();
    ASSERT_TRUE(before.has_value());
    ASSERT_FALSE(before->Collection.empty());
    json counts = json::object();
    // Each objective gets a different amount, so progress booked to the wrong quest would show.
    int amount = 1;
    for (const auto& [objective, quest] : before->Collection) {
        EXPECT_EQ(quest.Progress, 0);
        counts[std::string(Marvane::Enumerators::EnumName(objective))] = amount++;
    }
    ASSERT_NO_FATAL_FAILURE(ReportMatch({{"QuestStatistics", counts}}));
    // Sends the same counts as a second match. Objectives reported as 1, 2 and 3 must then stand
    // at 2, 4 and 6, which shows that matches add up and do not overwrite each other.
    ASSERT_NO_FATAL_FAILURE(ReportMatch({{"QuestStatistics", counts}}));
    auto after = Quests();
    ASSERT_TRUE(after.has_value());
    for (const auto& [objective, quest] : after->Collection) {
        EXPECT_EQ(quest.Progress, 2 * counts.value(std::string(Marvane::Enumerators::EnumName(objective)), 0))
            << std::string(Marvane::Enumerators::EnumName(objective));
    }
}

TEST_F(StandinProgressTest, AchievementsCarryTheirProgressClaimedLevelAndTheLevelDueNext) {
    ASSERT_NO_FATAL_FAILURE(ReportMatch({{"AchievementStatistics", {{"Kill", 30}, {"RamKill", 4}}}}));
    {
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        for (auto [objective, level] : {std::pair{"Kill", 1}, std::pair{"CollectMine", 3}}) {
            ASSERT_TRUE(database.Execute(
                "INSERT INTO achievement_claims (player_id, objective, claimed_level) VALUES (?1, ?2, ?3)",
                {account.playerId, std::string(objective), std::int64_t{level}}, error))
                << error;
        }
    }
    auto list = Achievements();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->Collection.size(), 21u);
    struct Expected {
        AchievementObjective objective;
        int progress, claimed, maxProgress, reward;
    };
    // The shown target belongs to the level after the claimed one. Kill has level 1 claimed, so
    // its second level is due, at 100 kills for 20 HC. RamKill has none claimed and shows its
    // first level, 10 for 10. Progress and claims are independent: CollectMine is fully claimed
    // with a progress of 0.
    const Expected expected[] = {
        {AchievementObjective::Kill, 30, 1, 100, 20},
        {AchievementObjective::RamKill, 4, 0, 10, 10},
        {AchievementObjective::CollectMine, 0, 3, 200, 40},  // every level claimed: the last stays
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(Marvane::Enumerators::EnumName(e.objective)));
        ASSERT_TRUE(list->Collection.count(e.objective));
        const auto& entry = list->Collection.at(e.objective);
        EXPECT_EQ(entry.Progress, e.progress);
        EXPECT_EQ(entry.ClaimedLevel, e.claimed);
        EXPECT_EQ(entry.Configuration.MaxProgress, e.maxProgress);
        EXPECT_EQ(entry.Configuration.RewardHC, e.reward);
    }
}

TEST_F(StandinProgressTest, FocusReportsAreStoredAndTheDailyDealsAreTheDaysSlots) {
    ASSERT_NO_FATAL_FAILURE(RestartAt(kTestDay));
    // Reports focus gained and then lost. Finding one row after each pass shows that a new report
    // replaces the player's earlier one.
    for (bool focused : {true, false}) {
        auto reply = Call<Marvane::EmptyResult>(
            [focused](auto ok, auto fail) { BackendDirectAPI::FocusReport(focused, std::move(ok), std::move(fail)); });
        ASSERT_TRUE(reply.has_value());
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        auto rows = database.Query("SELECT focused, reported_unix FROM focus_reports WHERE player_id = ?1",
                                   {account.playerId}, error);
        ASSERT_TRUE(rows && rows->size() == 1u) << error;
        EXPECT_EQ(std::get<std::int64_t>((*rows)[0][0]), focused ? 1 : 0);
        EXPECT_EQ(std::get<std::int64_t>((*rows)[0][1]), kTestDay);
    }
    // The body is valid JSON, but a text where the call expects a boolean.
    json refused = Envelope(standin->Post("api/FocusReport", "\"yes\"", {{"X-EntityToken", account.entityToken}}));
    EXPECT_EQ(ErrorMessage(refused), "InvalidParams");

    auto deals = Call<Marvane::DTO::PersonalizedStore>([](auto ok, auto fail) {
        BackendDirectAPI::GetPersonalizedStoreItems("PROD1", std::move(ok), std::move(fail));
    });
    ASSERT_TRUE(deals.has_value());
    EXPECT_EQ(deals->ShopCategory, Marvane::Enumerators::ShopCategory::DailyDeals);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(deals->Expires.time_since_epoch()).count(), kTestMidnight);
    EXPECT_TRUE(deals->ClaimedItems.empty());
    ASSERT_EQ(deals->ActualItems.size(), 3u);
    // With three slots in total and one of them the bonus, the other two must be deal slots, which
    // the loop below confirms by name.
    EXPECT_EQ(deals->ActualItems.count("DailyBonus"), 1u);
    for (const auto& [slot, item] : deals->ActualItems) {
        // rfind with position 0 looks at the start of the name alone, so this is a prefix test
        // that accepts any ending after DailyDeal.
        EXPECT_TRUE(slot == "DailyBonus" || slot.rfind("DailyDeal", 0) == 0) << slot;
        // The bonus slot offers a bonus item, every deal slot the parts of a kart.
        if (slot == "DailyBonus")
            EXPECT_TRUE(item == "DailyBonusSC" || item == "DailyBonusHC" || item == "LootboxSmall") << item;
        else
            EXPECT_NE(item.find("_Part"), std::string::npos) << slot << ": " << item;
    }
    auto again = Call<Marvane::DTO::PersonalizedStore>([](auto ok, auto fail) {
        BackendDirectAPI::GetPersonalizedStoreItems("PROD1", std::move(ok), std::move(fail));
    });
    ASSERT_TRUE(again.has_value());
    // Asking again on the same day must give the same store, expiry included, so the offers are
    // not drawn anew for each request.
    EXPECT_TRUE(*again == *deals);
}

}  // namespace
}  // namespace MarvaneTest
