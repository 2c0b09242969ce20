/*
 * Feeds player payloads into a user object and checks what its containers hold, what they write
 * back to player data and which leaderboards they ask for. A test builds a payload, changes the
 * part it is about and passes it to one of the update calls. Requests pile up in the fake HTTP
 * client, where the helpers find them by operation or by record key. Board lookups stay open until
 * ReplyBoard answers them, so the order is update, find the request, reply, then check the state
 * and the writes that followed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "backend/model/User.h"

namespace MarvaneTest {
namespace {

using Model::User;
using Continent = Model::Leaderboards::ContinentCode;

// A signed-in player whose player-data writes and leaderboard reads reach the fake HTTP client.
class ProfileContainerTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // The address has to be set before a user is updated, since the updates send requests at
        // once.
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
    }

    // A player located first in Germany, last in the United States, who paid 499 to date.
    static User::Payload Player(std::initializer_list<std::pair<std::string, std::string>> records = {}) {
        User::Payload payload;
        // The record set is present even when no records are given, so a record left out counts as
        // missing from a set that was delivered.
        payload.UserData.emplace();
        for (const auto& [key, text] : records) (*payload.UserData)[key].Value = text;
        payload.UserReadOnlyData.emplace();
        payload.AccountInfo.emplace();
        payload.AccountInfo->PlayerId = "P1";
        payload.PlayerProfile.emplace();
        payload.PlayerProfile->PlayerId = "P1";
        // The order matters: the first entry gives the country of registration and the last one
        // the current country and continent. Swapping them would turn US and NA into DE and EU in
        // the checks below.
        payload.PlayerProfile->Locations = std::vector<GameBackend::LocationModel>{{"EU", "DE"}, {"NA", "US"}};
        payload.PlayerProfile->TotalValueToDateInUSD = 499;
        payload.PlayerProfile->ValuesToDate = std::vector<GameBackend::ValueToDateModel>{{"USD", 499}};
        return payload;
    }

    // Indexes of the requests sent to one operation.
    std::vector<std::size_t> Sent(const std::string& operation) const {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < http->sent.size(); ++i) {
            // This is a substring test, so an operation whose name merely begins with the given
            // text would be found as well. The indexes are positions in the sent list and lose
            // their meaning once a test clears it.
            if (http->sent[i].request.url.find("Client/" + operation) != std::string::npos) found.push_back(i);
        }
        return found;
    }
    // The text written under `key`, in write order.
    std::vector<std::string> Written(const std::string& key) const {
        std::vector<std::string> texts;
        for (std::size_t i : Sent("UpdateUserData")) {
            // The records travel as texts inside the Data object, so the value found under a key
            // is itself JSON in string form. The tests compare that text exactly, including the
            // order of its fields.
            auto data = nlohmann::json::parse(http->sent[i].request.body)["Data"];
            if (data.contains(key)) texts.push_back(data[key].get<std::string>());
        }
        return texts;
    }
    nlohmann::json Body(std::size_t index) const { return nlohmann::json::parse(http->sent[index].request.body); }
    void ReplyBoard(std::size_t index, int version, std::optional<int> position) {
        nlohmann::json entries = nlohmann::json::array();
        // Without a position the reply has an empty entry list, which stands for a player who is
        // not on the board. The version is sent in both cases.
        if (position) entries.push_back({{"PlayerId", "P1"}, {"StatValue", 10}, {"Position", *position}});
        http->ReplyEnvelope(index, 200, {{"Leaderboard", entries}, {"Version", version}});
        // One frame is run after the reply, so callers look at the state that follows it.
        Frame(0.01f);
    }
};

TEST_F(ProfileContainerTest, TheSignInOfANewPlayerStoresTheValueToDateAndTheLocationsBoard) {
    User user;
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    // No record is stored for this player, so both the paid total and the board have to be created
    // from the profile.
    user.UpdateAfterLogin(Player(), login);
    auto& profile = user.ProfileContainer();
    EXPECT_EQ(profile.CountryCode(), std::optional<std::string>("US"));
    EXPECT_EQ(profile.CountryRegistration(), std::optional<std::string>("DE"));
    EXPECT_EQ(profile.ContinentCode(), std::optional<Continent>(Continent::NA));
    EXPECT_EQ(profile.LeaderboardContinent(), std::optional<Continent>(Continent::NA));
    // With no stored record the value is taken from the 499 in the profile and written back once.
    EXPECT_EQ(profile.CustomValueToDate(), 499);
    EXPECT_EQ(Written("custom_value_to_date"), (std::vector<std::string>{R"({"valueToDate":499})"}));

    auto boards = Sent("GetLeaderboardAroundPlayer");
    ASSERT_EQ(boards.size(), 1u);
    // The board is chosen by the continent of the last location, North America, and not by that of
    // the registration in Germany.
    EXPECT_EQ(Body(boards[0])["StatisticName"], "TotalPointsByContinent_PROD_NA");
    ReplyBoard(boards[0], 7, 0);
    // The record is written only after the reply, since it needs the version: reply 7 becomes
    // Version 7. Continents are stored as numbers, 4 for NA here and 3 for EU in the next test.
    EXPECT_EQ(Written("leaderboard_data"), (std::vector<std::string>{R"({"LeaderboardContinent":4,"Version":7})"}));
}

TEST_F(ProfileContainerTest, AStoredBoardIsCheckedAgainstItsCurrentVersion) {
    // The board version and position describe the first reply. The expected continent and writes
    // are those right after that reply, before a second lookup is answered.
    struct Case {
        const char* name;
        int boardVersion;
        std::optional<int> position;
        Continent continent;
        std::vector<std::string> written;
        bool looksUpLocationBoard;
    };
    // The stored record names EU at version 3. Version 3 again changes nothing. Version 4 with
    // position 12 keeps EU and stores the new version. Version 4 with position 0, or with no
    // entry, gives up EU and looks up the board of the current location, NA.
    for (const Case& c : {Case{"same season", 3, 12, Continent::EU, {}, false},
                          Case{"new season, still placed", 4, 12, Continent::EU,
                               {R"({"LeaderboardContinent":3,"Version":4})"}, false},
                          Case{"new season, at the top", 4, 0, Continent::NA, {}, true},
                          Case{"new season, not on the board", 4, std::nullopt, Continent::NA, {}, true}}) {
        SCOPED_TRACE(c.name);
        // The HTTP client is shared by all cases while the user is new in each, so requests left
        // from the case before would be counted again.
        http->sent.clear();
        User user;
        user.UpdateData(Player({{"custom_value_to_date", R"({"valueToDate":12})"},
                                {"leaderboard_data", R"({"LeaderboardContinent":3,"Version":3})"}}));
        // The stored 12 wins over the 499 in the profile, and nothing is written because the
        // record already exists.
        EXPECT_EQ(user.ProfileContainer().CustomValueToDate(), 12);
        EXPECT_TRUE(Written("custom_value_to_date").empty());
        auto boards = Sent("GetLeaderboardAroundPlayer");
        ASSERT_EQ(boards.size(), 1u);
        EXPECT_EQ(Body(boards[0])["StatisticName"], "TotalPointsByContinent_PROD_EU");
        ReplyBoard(boards[0], c.boardVersion, c.position);
        // The continent changes as soon as EU is given up, before the NA board has answered.
        EXPECT_EQ(user.ProfileContainer().LeaderboardContinent(), std::optional<Continent>(c.continent));
        // When the board changes, nothing is written yet: the version of the new board is still
        // unknown.
        EXPECT_EQ(Written("leaderboard_data"), c.written);
        auto afterCheck = Sent("GetLeaderboardAroundPlayer");
        ASSERT_EQ(afterCheck.size(), c.looksUpLocationBoard ? 2u : 1u);
        if (c.looksUpLocationBoard) {
            EXPECT_EQ(Body(afterCheck[1])["StatisticName"], "TotalPointsByContinent_PROD_NA");
            // Position 0 does not matter on this second lookup. Only the version, 9, goes into the
            // record.
            ReplyBoard(afterCheck[1], 9, 0);
            EXPECT_EQ(Written("leaderboard_data"), (std::vector<std::string>{R"({"LeaderboardContinent":4,"Version":9})"}));
        }
    }
}

TEST_F(ProfileContainerTest, UnreadableRecordsAreNeverOverwrittenButTheBoardRecordIsRewritten) {
    User user;
    int shortUpdates = 0;
    user.OnShortUpdated.Subscribe([&](User&) { ++shortUpdates; });
    // Two kinds of damage are mixed here: the first text is not valid JSON, while the other two
    // parse but hold a value that does not fit, a continent named Mars and a boolean as a counter.
    auto payload = Player({{"custom_value_to_date", "{valueToDate: 3"},
                           {"leaderboard_data", R"({"LeaderboardContinent":"Mars","Version":1})"},
                           {"tutorial_perks", R"({"ReplaysCounter": true})"}});
    (*payload.UserReadOnlyData)["calendarEvents"].Value = "[1,";
    (*payload.UserReadOnlyData)["battlePass"].Value = R"({"Expires": 5})";
    user.UpdateData(payload);
    // Damaged records do not stop the update; its subscribers are still told, and once.
    EXPECT_EQ(shortUpdates, 1);
    // This differs from a missing record, where 499 would be taken and written. Here the value
    // stays 0 and the stored text is left alone, so data that could not be read is not lost.
    EXPECT_EQ(user.ProfileContainer().CustomValueToDate(), 0);
    EXPECT_TRUE(logs->Contains("'custom_value_to_date' does not parse"));
    EXPECT_TRUE(logs->Contains("'tutorial_perks' does not fit"));
    EXPECT_TRUE(Written("custom_value_to_date").empty());
    EXPECT_TRUE(Written("tutorial_perks").empty());
    // -1 is the counter before a record has been read.
    EXPECT_EQ(user.TutorialDataContainer().GetTutorialUserData().ReplaysCounter, -1);
    // Both damaged read-only records leave a value that is present but empty, so code that reads
    // the progress still finds an object.
    ASSERT_TRUE(user.CalendarEventsProgress().ProgressData.has_value());
    EXPECT_TRUE(user.CalendarEventsProgress().ProgressData->Collection.empty());
    ASSERT_TRUE(user.BattlePassProgressContainer().ProgressData.has_value());
    EXPECT_EQ(user.BattlePassProgressContainer().ProgressData->Count, 0);

    // The unreadable board record counts as absent: the location's board is stored.
    auto boards = Sent("GetLeaderboardAroundPlayer");
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(Body(boards[0])["StatisticName"], "TotalPointsByContinent_PROD_NA");
    ReplyBoard(boards[0], 2, 0);
    EXPECT_EQ(Written("leaderboard_data"), (std::vector<std::string>{R"({"LeaderboardContinent":4,"Version":2})"}));
}

TEST_F(ProfileContainerTest, AnEmptyLocationListCountsAsNoLocations) {
    // A list without entries and no list at all must give the same result, since there is no first
    // or last entry to read in either.
    for (bool emptyList : {true, false}) {
        http->sent.clear();
        User user;
        auto payload = Player();
        if (emptyList) {
            payload.PlayerProfile->Locations = std::vector<GameBackend::LocationModel>{};
        } else {
            payload.PlayerProfile->Locations.reset();
        }
        user.UpdateData(payload);
        const auto& profile = user.ProfileContainer();
        EXPECT_FALSE(profile.CountryCode().has_value());
        EXPECT_FALSE(profile.CountryRegistration().has_value());
        EXPECT_FALSE(profile.ContinentCode().has_value());
        EXPECT_FALSE(profile.LeaderboardContinent().has_value());
        // Without a continent there is no board to ask for, so no board record is written either.
        EXPECT_TRUE(Sent("GetLeaderboardAroundPlayer").empty());
        EXPECT_TRUE(Written("leaderboard_data").empty());
        // The paid total does not depend on the location and is still stored.
        EXPECT_EQ(Written("custom_value_to_date").size(), 1u);
    }
}

TEST_F(ProfileContainerTest, ValuesToDateRaiseOnlyOnAChange) {
    User user;
    int raised = 0;
    user.ProfileContainer().OnValueToDateDataUpdated.Subscribe([&](Model::UserProfileDataContainer&) { ++raised; });
    auto payload = Player();
    user.UpdateDataShort(payload);
    // The first update counts as a change, from no values to 499.
    EXPECT_EQ(raised, 1);
    user.UpdateDataShort(payload);
    // The same payload again raises nothing, as the values are compared and not just replaced.
    EXPECT_EQ(raised, 1);
    (*payload.PlayerProfile->ValuesToDate)[0].TotalValue = 999;
    user.UpdateDataShort(payload);
    EXPECT_EQ(raised, 2);
    payload.PlayerProfile.reset();
    user.UpdateDataShort(payload);
    // Losing the profile clears the values, which is a change as well.
    EXPECT_EQ(raised, 3);
    EXPECT_FALSE(user.ProfileContainer().ValuesToDate().has_value());
}

TEST_F(ProfileContainerTest, TutorialFlagsAreReadAndWrittenWhole) {
    User user;
    user.UpdateData(Player({{"tutorial_perks",
                             R"({"TutorialPerksIsDone":true,"TutorialLevelProgressIsDone":false,"ReplaysCounter":2})"}}));
    auto& tutorial = user.TutorialDataContainer();
    EXPECT_TRUE(tutorial.GetTutorialUserData().TutorialPerksIsDone);
    EXPECT_EQ(tutorial.GetTutorialUserData().ReplaysCounter, 2);
    // Only the writes made by the calls below should be counted.
    http->sent.clear();
    tutorial.SetLevelProgressTutorialIsDone();
    // The held counter is already 2, so this call writes nothing; the next one, with 3, does. That
    // is why two texts are expected from three calls, and each holds all the flags, because a
    // write replaces the whole record.
    tutorial.TryToSendReplaysCounter(2);
    tutorial.TryToSendReplaysCounter(3);
    EXPECT_EQ(Written("tutorial_perks"),
              (std::vector<std::string>{
                  R"({"TutorialPerksIsDone":true,"TutorialLevelProgressIsDone":true,"ReplaysCounter":2})",
                  R"({"TutorialPerksIsDone":true,"TutorialLevelProgressIsDone":true,"ReplaysCounter":3})"}));
    // Without the record the held flags stay, but the perks flag is cleared.
    int raised = 0;
    tutorial.OnUpdated.Subscribe([&](const Model::TutorialUserData&) { ++raised; });
    user.UpdateData(Player());
    // Subscribers are told even though the record was missing.
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(tutorial.GetTutorialUserData().TutorialPerksIsDone);
    EXPECT_TRUE(tutorial.GetTutorialUserData().TutorialLevelProgressIsDone);
    EXPECT_TRUE(logs->Contains("UserData doesn't contain tutorial_perks key "));
}

TEST_F(ProfileContainerTest, LinkedAccountsFollowTheAccountInfo) {
    User user;
    auto payload = Player();
    payload.AccountInfo->GoogleInfo = GameBackend::UserGoogleInfo{"G1", "Racer"};
    payload.AccountInfo->FacebookInfo = GameBackend::UserFacebookInfo{"F1", "Racer"};
    user.UpdateData(payload);
    EXPECT_TRUE(user.AccountsContainer().GoogleAcc.has_value());
    EXPECT_TRUE(user.AccountsContainer().FacebookAcc.has_value());
    EXPECT_FALSE(user.AccountsContainer().AppleAcc.has_value());
    // A link that is gone from the account info has to disappear on the next update, while the
    // Google link, still in the payload, stays.
    payload.AccountInfo->FacebookInfo.reset();
    user.UpdateData(payload);
    EXPECT_FALSE(user.AccountsContainer().FacebookAcc.has_value());
    EXPECT_TRUE(user.AccountsContainer().GoogleAcc.has_value());
}

}  // namespace
}  // namespace MarvaneTest
