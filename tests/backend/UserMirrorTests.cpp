/*
 * Checks how the local copy of a player's backend records is loaded, changed and written back. The
 * tests pass payloads built in memory to a whole User or to one container, then read the
 * container's values, the events raised and the requests kept by the fake HTTP client. A load can
 * send writes of its own when a record is absent, so tests that expect an exact set of writes
 * store some records first. Read-only records also carry a version, and only a newer one replaces
 * what the player has gained locally since the last load.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "backend/PlayerNameValidation.h"
#include "backend/model/User.h"

namespace MarvaneTest {
namespace {

using Model::User;
using GameResourceId = Marvane::Enumerators::GameResourceId;

// A signed-in player whose player-data writes reach the fake HTTP client.
class UserMirrorTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
    }

    // Only Value is filled in, so the other fields of a record keep their defaults. A key given
    // twice keeps the later text, because operator[] returns the same entry.
    static GameBackend::UserDataMap Data(std::initializer_list<std::pair<std::string, std::string>> records) {
        GameBackend::UserDataMap data;
        for (const auto& [key, text] : records) data[key].Value = text;
        return data;
    }

    // The records of every player-data write so far, in order.
    std::vector<nlohmann::json> Writes() const {
        // Other requests are skipped by a substring match on the URL. Each result is the object
        // under "Data", and its values are themselves JSON text, which is why the tests read them
        // with get<std::string>() before comparing.
        std::vector<nlohmann::json> writes;
        for (const auto& sent : http->sent) {
            if (sent.request.url.find("Client/UpdateUserData") == std::string::npos) continue;
            writes.push_back(nlohmann::json::parse(sent.request.body)["Data"]);
        }
        return writes;
    }

    // Each emplace makes a section present but empty, so the load sees a player without records
    // rather than a payload without sections. It also allows tests to dereference UserData and
    // UserReadOnlyData to add records.
    User::Payload NewPlayer() {
        User::Payload payload;
        payload.UserData.emplace();
        payload.UserReadOnlyData.emplace();
        payload.AccountInfo.emplace();
        payload.AccountInfo->PlayerId = "P1";
        return payload;
    }
};

TEST_F(UserMirrorTest, TheSignInLoadOfANewPlayerWritesTermsAnalyticsAndValueToDateOnlyAndRaisesBothEvents) {
    User user;
    int updated = 0, shortUpdated = 0;
    // Both handlers are attached before the load, since the events are raised while
    // UpdateAfterLogin runs.
    user.OnUpdated.Subscribe([&](User&) { ++updated; });
    user.OnShortUpdated.Subscribe([&](User&) { ++shortUpdated; });
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    user.UpdateAfterLogin(NewPlayer(), login);
    user.TermsDataContainer().AcceptTerms();  // as the sign-in does

    EXPECT_EQ(updated, 1);
    EXPECT_EQ(shortUpdated, 1);
    EXPECT_EQ(user.backendPlayerId, "P1");
    EXPECT_EQ(user.NumberOfStationKartSlots, 3);
    EXPECT_TRUE(user.TermsDataContainer().IsAcceptedTerms());
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 0);
    EXPECT_EQ(user.GameResourceContainer().GetCount(GameResourceId::SoftCurrency), 0);
    // A set ignores order and repeats, so this checks which keys were written over the load and
    // the acceptance together, not how often.
    std::set<std::string> keys;
    for (const auto& write : Writes()) {
        for (const auto& [key, value] : write.items()) keys.insert(key);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"analytics_settings", "custom_value_to_date", "terms"}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "analytics_settings" passes although it contains "settings".
    for (const auto& key : keys) EXPECT_EQ(key.rfind("settings_", 0), std::string::npos);
}

TEST_F(UserMirrorTest, AnalyticsFlags) {
    struct Case {
        const char* stored;  // nullptr: no record
        bool telemetry, playerEvents, written;
    };
    // Only a missing record turns both flags on and is written back. An empty object counts as a
    // stored choice with both flags off, a broken text also reads as off, and neither of them
    // causes a write.
    for (const Case& c : {Case{nullptr, true, true, true}, Case{"{}", false, false, false},
                          Case{R"({"isActiveTelemetry":false,"isActivePlayerEvents":true})", false, true, false},
                          Case{"{not json", false, false, false}}) {
        // The request list is shared by the rows, so it is emptied for Writes to count this row
        // alone. The container is new in each pass, so no flag carries over.
        http->sent.clear();
        Model::UserAnalyticsContainer analytics;
        int raised = 0;
        analytics.OnUpdated.Subscribe([&] { ++raised; });
        analytics.Update(c.stored ? Data({{"analytics_settings", c.stored}}) : GameBackend::UserDataMap{});
        SCOPED_TRACE(c.stored ? c.stored : "no record");
        EXPECT_EQ(analytics.IsActiveTelemetry, c.telemetry);
        EXPECT_EQ(analytics.IsActivePlayerEvents, c.playerEvents);
        EXPECT_EQ(raised, 1);
        auto writes = Writes();
        // The size is asserted, not just expected, because the next check indexes writes[0].
        ASSERT_EQ(writes.size(), c.written ? 1u : 0u);
        if (c.written) {
            EXPECT_EQ(writes[0]["analytics_settings"].get<std::string>(),
                      R"({"isActiveTelemetry":true,"isActivePlayerEvents":true})");
        }
    }
}

TEST_F(UserMirrorTest, WalletAddAndSubtract) {
    Model::UserGameResourceContainer wallet;
    GameBackend::CurrencyAmounts amounts;
    amounts.Set("HC", 5);
    amounts.Set("SC", 100);
    int changes = 0;
    // Subscribing before the first Update makes that load the first change, so the counts in the
    // table below start from 1.
    wallet.OnChanged.Subscribe([&] { ++changes; });
    wallet.Update(amounts);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(wallet.GetCount("SC"), 100);
    EXPECT_EQ(wallet.GetCount("HC"), 5);

    struct Step {
        bool subtract;
        int count;
        bool result;
        int softAfter;
        int changesAfter;
    };
    // The balance starts at 100. Taking 40 leaves 60 and raises a change; taking 61 is refused;
    // taking 0 succeeds without a change; adding -3 is ignored; adding 15 gives 75; taking all 75
    // is allowed and leaves 0.
    for (const Step& s : {Step{true, 40, true, 60, 2}, Step{true, 61, false, 60, 2}, Step{true, 0, true, 60, 2},
                          Step{false, -3, true, 60, 2}, Step{false, 15, true, 75, 3}, Step{true, 75, true, 0, 4}}) {
        // Add gives no result to compare, so the comma expression supplies true and both kinds of
        // step fit the same check.
        bool result = s.subtract ? wallet.Subtract(GameResourceId::SoftCurrency, s.count)
                                 : (wallet.Add(GameResourceId::SoftCurrency, s.count), true);
        EXPECT_EQ(result, s.result);
        EXPECT_EQ(wallet.GetCount(GameResourceId::SoftCurrency), s.softAfter);
        EXPECT_EQ(changes, s.changesAfter);
    }
    // An unknown currency code throws instead of reading as a zero balance.
    EXPECT_THROW(wallet.GetCount("XX"), std::invalid_argument);
    // A wallet without an amount refuses any spend.
    Model::UserGameResourceContainer empty;
    EXPECT_FALSE(empty.Subtract(GameResourceId::HardCurrency, 1));
}

TEST_F(UserMirrorTest, AnOlderOrEqualReadOnlyVersionLeavesLocalAdditions) {
    User user;
    auto payload = NewPlayer();
    (*payload.UserReadOnlyData)["playerProgress"].Value = R"({"XP":50})";
    payload.UserReadOnlyDataVersion = 4;
    user.UpdateDataShort(payload);
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 50);
    // A local addition raises XP from 50 to 80 but leaves the remembered version at 4.
    user.ProgressContainer().Add(30);
    // An equal version must be refused as well as an older one: reloading version 4 would
    // otherwise put XP back to 50 and lose the 30 added locally.
    for (std::uint32_t version : {4u, 3u, 0u}) {
        payload.UserReadOnlyDataVersion = version;
        user.UpdateDataShort(payload);
        EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 80) << version;
    }
    // Version 5 is newer than 4, so the stored 50 replaces the local 80.
    payload.UserReadOnlyDataVersion = 5;
    user.UpdateDataShort(payload);
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 50);
    // A newer payload without the key still moves the remembered version.
    payload.UserReadOnlyData->clear();
    payload.UserReadOnlyDataVersion = 9;
    user.UpdateDataShort(payload);
    EXPECT_EQ(user.ProgressContainer().LastVersion(), std::optional<std::uint32_t>(9u));
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 50);
}

TEST_F(UserMirrorTest, TheDailyRecordStartsSignedSoVersionZeroIsTakenAndAResetTakesItAgain) {
    // The clock is fixed at noon on 1 May, so a record expiring at midnight on 2 May is still
    // valid.
    SetUtc(2026, 5, 1, 12, 0, 0);
    Model::UserDailyRewards daily;
    auto data = Data({{"trophiesRewards", R"({"Count":7,"Expires":"2026-05-02T00:00:00.000Z"})"}});
    daily.Update(data, 0);
    EXPECT_EQ(daily.UserDailyRewardsData.Count, 7);
    EXPECT_EQ(daily.LastVersion(), 0);
    daily.Add(2);
    // Version 0 has already been taken, so this repeat is ignored and the local sum 7 + 2 = 9
    // stays. After Reset the same version is accepted again and gives 7.
    daily.Update(data, 0);
    EXPECT_EQ(daily.UserDailyRewardsData.Count, 9);
    daily.Reset();
    daily.Update(data, 0);
    EXPECT_EQ(daily.UserDailyRewardsData.Count, 7);
    // An expired record reads as empty.
    daily.Update(Data({{"trophiesRewards", R"({"Count":7,"Expires":"2026-05-01T00:00:00.000Z"})"}}), 1);
    // Version 1 is newer than 0, so the record is taken, but it expired twelve hours before the
    // fixed clock and its 7 reads as 0.
    EXPECT_EQ(daily.UserDailyRewardsData.Count, 0);
}

TEST_F(UserMirrorTest, AnUnparsableRecordReadsAsMissingAndTheUpdateFinishes) {
    User user;
    int shortUpdated = 0;
    user.OnShortUpdated.Subscribe([&](User&) { ++shortUpdated; });
    auto payload = NewPlayer();
    (*payload.UserData)["terms"].Value = "{broken";
    (*payload.UserData)["custom_value_to_date"].Value = R"({"valueToDate":0})";
    (*payload.UserReadOnlyData)["playerProgress"].Value = "[1,2";
    (*payload.UserReadOnlyData)["trophiesRewards"].Value = R"({"Count":"many"})";
    // The wallet amount shows that bad records elsewhere in the payload do not stop the other
    // containers from loading. Two of those records are cut-off JSON; the "Count" one is valid
    // JSON with the wrong type.
    payload.UserVirtualCurrency.Set("SC", 12);
    user.UpdateData(payload);
    EXPECT_EQ(shortUpdated, 1);
    EXPECT_FALSE(user.TermsDataContainer().IsAcceptedTerms());
    EXPECT_EQ(user.ProgressContainer().ProgressData.XP, 0);
    EXPECT_EQ(user.DailyRewards().UserDailyRewardsData.Count, 0);
    EXPECT_EQ(user.GameResourceContainer().GetCount("SC"), 12);
    EXPECT_TRUE(logs->Contains("'terms' does not parse"));
    // A record that cannot be read is not overwritten with defaults, so the stored text stays on
    // the backend.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(UserMirrorTest, OneShotMarkersAreReadWholeAndWrittenWhole) {
    User user;
    auto payload = NewPlayer();
    (*payload.UserData)["analytical_single_events"].Value = R"({"SingleEventsData":{"TotalRacesCount":3}})";
    (*payload.UserData)["custom_value_to_date"].Value = R"({"valueToDate":0})";
    user.UpdateData(payload);
    // This reference is used again after the second UpdateData, so a load has to refill the same
    // container rather than replace it.
    auto& markers = user.AnalyticalSingleEventsDataContainer();
    EXPECT_TRUE(markers.AnalyticalEventExsits("TotalRacesCount"));
    EXPECT_EQ(markers.GetEventData("TotalRacesCount"), std::optional<GameBackend::Json>(3));
    EXPECT_FALSE(markers.GetEventData("Other").has_value());
    markers.SendAnalyticalEvent("TotalRacesCount", 4);
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["analytical_single_events"].get<std::string>(), R"({"SingleEventsData":{"TotalRacesCount":4}})");
    (*payload.UserData).erase("analytical_single_events");
    // A load without the record clears the markers, including the 4 set locally a moment ago.
    user.UpdateData(payload);
    EXPECT_FALSE(markers.AnalyticalEventExsits("TotalRacesCount"));
}

TEST_F(UserMirrorTest, NameChanges) {
    User user;
    std::vector<std::string> raised;
    user.OnNameChanged.Subscribe([&](const std::string& name) { raised.push_back(name); });
    // An empty name and a repeat of the current name raise nothing. The fifteen-character name is
    // cut to twelve before it is stored and raised, so four calls give two notices.
    user.ChangeUserName("");
    user.ChangeUserName("Racer");
    user.ChangeUserName("Racer");
    user.ChangeUserName("FifteenCharName");
    EXPECT_EQ(raised, (std::vector<std::string>{"Racer", "FifteenCharN"}));
    EXPECT_EQ(user.Name, "FifteenCharN");
    std::string e = "\xC3\xA9";  // one character, two bytes
    std::string twelve, thirteen;
    for (int i = 0; i < 12; ++i) twelve += e;
    thirteen = twelve + e;
    // The limit counts characters, not bytes: 26 bytes are cut to 24, which is twelve whole
    // two-byte characters. A cut at twelve bytes would leave only six.
    EXPECT_EQ(Marvane::PlayerNameValidation::Truncate(thirteen), twelve);
}

}  // namespace
}  // namespace MarvaneTest
