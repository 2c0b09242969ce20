/*
 * Checks how the local copy of a player is filled from backend payloads: completely after a
 * sign-in, completely on a refresh, or through the short update. Payloads go in either straight
 * through DataManager and User, or as a faked HTTP reply to a request of
 * UserAuthenticationManager, followed by a frame. The fixture writes the notices of the player,
 * its containers and the title data into one journal, so tests compare order as well as values.
 * Requests caught by the fake HTTP client show what was asked for and what was written back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendTestFixture.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/TitleDataManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"

namespace MarvaneTest {
namespace {

using Model::User;

// A signed-in player whose data service, sign-in service and title-data service are registered;
// the journal lists the notices of the mirror, its containers and the title data in the order
// they came.
class MirrorUpdateTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& config) { config.GameBackendUri = "https://backend.example/"; });
        Marvane::BackendSession::SignIn("P1", "token-1", std::nullopt, "ticket-1");
        // Both services below are members of this fixture, so the registry gets borrowed pointers.
        // It has to be disposed while those members still exist.
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        registry->Add<Marvane::TitleDataManager>(&titleData);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        data->Init();
        // Subscribing after Init keeps any notice raised during Init out of the journal.
        titleData.OnGetTitleData.Subscribe([this](const Marvane::TitleDataMap*) { journal.push_back("title data"); });
        Listen(*data->CurrentUser());
    }

    void TearDown() override {
        // The registry goes first, while the fixture members it points to are still alive, and
        // before the base class takes its own support down.
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        BackendTestFixture::TearDown();
    }

    // The strings are labels of this fixture and must match those in kNotices and in the tests.
    // Seen drops an entry it was not asked for, so a misspelt label would look like a notice that
    // never came.
    void Listen(User& user) {
        user.OnNameChanged.Subscribe([this](const std::string&) { journal.push_back("name"); });
        user.GameResourceContainer().OnChanged.Subscribe([this] { journal.push_back("wallet"); });
        user.DailyRewards().OnDailyRewardsUpdated.Subscribe([this](const auto&) { journal.push_back("daily"); });
        user.ProgressContainer().OnUpdate.Subscribe([this](auto&) { journal.push_back("progress"); });
        user.AnalyticsSettingsContainer().OnUpdated.Subscribe([this] { journal.push_back("analytics"); });
        user.OnShortUpdated.Subscribe([this](User&) { journal.push_back("short"); });
        user.OnUpdated.Subscribe([this](User&) { journal.push_back("updated"); });
    }

    User& Player() { return *data->CurrentUser(); }

    // A player with a name, a wallet, XP and a daily record at read-only version `version`.
    static User::Payload Loaded(std::uint32_t version, int xp) {
        // Loaded(7, 300) gives a progress record of {"XP":300} and a trophy record with a count of
        // 4, both under version 7. The trophies expire on 2 January 2026, which is why the version
        // test sets the clock to the day before.
        User::Payload payload;
        payload.AccountInfo.emplace();
        payload.AccountInfo->PlayerId = "P1";
        payload.AccountInfo->TitleInfo.emplace();
        payload.AccountInfo->TitleInfo->DisplayName = "Racer";
        payload.UserData.emplace();
        // A stored value to date, so a take-over has nothing to write back.
        (*payload.UserData)["custom_value_to_date"].Value = R"({"valueToDate":0})";
        payload.UserReadOnlyData.emplace();
        (*payload.UserReadOnlyData)["playerProgress"].Value = R"({"XP":)" + std::to_string(xp) + "}";
        (*payload.UserReadOnlyData)["trophiesRewards"].Value = R"({"Count":4,"Expires":"2026-01-02T00:00:00.000Z"})";
        // One number covers the whole read-only map. The progress and daily containers each
        // compare it with the version they remember themselves, so one can refuse a payload that
        // the other takes.
        payload.UserReadOnlyDataVersion = version;
        payload.UserVirtualCurrency.Set("SC", 120);
        payload.TitleData = GameBackend::TextMap{{"settings_PROD1", "{}"}};
        return payload;
    }

    // Gives the index of the first match, or the journal's size when there is none. Comparing the
    // result with size() - 1 therefore proves that the entry came, came last and came once: an
    // earlier duplicate would give a smaller index, and a missing entry gives size().
    static std::size_t Position(const std::vector<std::string>& journal, const std::string& entry) {
        for (std::size_t i = 0; i < journal.size(); ++i) {
            if (journal[i] == entry) return i;
        }
        return journal.size();
    }

    // The notices of `entries` that came, in the order they came.
    std::vector<std::string> Seen(const std::vector<std::string>& entries) const {
        // Repeats are kept, so comparing the result with a list also proves that no listed notice
        // came twice.
        std::vector<std::string> seen;
        for (const auto& entry : journal) {
            if (std::find(entries.begin(), entries.end(), entry) != entries.end()) seen.push_back(entry);
        }
        return seen;
    }

    // The pointers refer to elements inside http->sent. A further request can move those elements,
    // so use the result, or turn it into an index, before anything else is sent.
    std::vector<const FakeHttpClient::Sent*> SentTo(const std::string& path) const {
        std::vector<const FakeHttpClient::Sent*> found;
        for (const auto& sent : http->sent) {
            if (sent.request.url.find(path) != std::string::npos) found.push_back(&sent);
        }
        return found;
    }

    // Pointer subtraction gives the position that ReplyEnvelope expects. It holds only for a
    // pointer taken from http->sent as it is now.
    std::size_t IndexOf(const FakeHttpClient::Sent* sent) const { return static_cast<std::size_t>(sent - http->sent.data()); }

    Marvane::UserAuthenticationManager authentication;
    Marvane::TitleDataManager titleData;
    // Created as a component of a game object in SetUp, so this is a plain pointer that the
    // fixture does not delete.
    Marvane::DataManager* data = nullptr;
    std::vector<std::string> journal;
};

// Serves both as the filter for Seen and as the expected order of a sign-in update, so changing
// the order here changes what the tests demand.
const std::vector<std::string> kNotices = {"name",      "wallet", "daily",      "progress",
                                           "short",     "analytics", "title data", "updated"};

TEST_F(MirrorUpdateTest, TheSignInUpdateTakesEverythingInItsOrderAndForgetsTheRememberedVersions) {
    SetUtc(2026, 1, 1, 12, 0, 0);
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    login.SessionTicket = "ticket-1";
    data->UpdateUserAfterLogin(Loaded(7, 300), login);
    // Filter and expectation are the same list, so each of the eight notices must have come
    // exactly once and in this order.
    EXPECT_EQ(Seen(kNotices), kNotices);
    EXPECT_TRUE(data->UserStatistics()->Loaded());
    EXPECT_EQ(Player().ProgressContainer().ProgressData.XP, 300);
    ASSERT_NE(titleData.TitleData(), nullptr);
    EXPECT_EQ(titleData.TitleData()->count("settings_PROD1"), 1u);

    // A second sign-in takes an older version too: the remembered ones were forgotten first.
    journal.clear();
    // Version 2 is below the 7 taken above. Under the plain version rule it would be refused and
    // XP would stay at 300 instead of dropping to 90.
    data->UpdateUserAfterLogin(Loaded(2, 90), login);
    EXPECT_EQ(Player().ProgressContainer().ProgressData.XP, 90);
    EXPECT_EQ(Player().ProgressContainer().LastVersion(), std::optional<std::uint32_t>(2u));
    EXPECT_EQ(Player().DailyRewards().LastVersion(), 2);
    EXPECT_EQ(Position(journal, "updated"), journal.size() - 1);
}

TEST_F(MirrorUpdateTest, AFullTakeOverEndsWithTheShortUpdateAndLeavesTheFlagsAndTitleDataAlone) {
    // The payload has no analytics record. Setting one flag beforehand shows that the take-over
    // keeps the held value rather than putting a default in its place.
    Player().AnalyticsSettingsContainer().IsActiveTelemetry = true;
    Player().UpdateData(Loaded(3, 40));
    // The filter includes the analytics, title data and final notices, so their absence from the
    // expected list is checked too.
    EXPECT_EQ(Seen(kNotices), (std::vector<std::string>{"name", "wallet", "daily", "progress", "short"}));
    EXPECT_TRUE(Player().AnalyticsSettingsContainer().IsActiveTelemetry);
    EXPECT_FALSE(Player().AnalyticsSettingsContainer().IsActivePlayerEvents);
    // The payload did carry title data, but User::UpdateData does not pass it on. It reaches the
    // title data service in the sign-in update through DataManager.
    EXPECT_EQ(titleData.TitleData(), nullptr);
    EXPECT_TRUE(SentTo("Client/UpdateUserData").empty());

    journal.clear();
    // Version 4 is newer than the 3 just taken, so the progress record is accepted. Without
    // account info there is no name notice and the old name stays, and the short update raises no
    // daily notice either.
    auto payload = Loaded(4, 60);
    payload.AccountInfo.reset();
    Player().UpdateDataShort(payload);
    EXPECT_EQ(Seen(kNotices), (std::vector<std::string>{"wallet", "progress", "short"}));
    EXPECT_EQ(Player().Name, "Racer");
}

TEST_F(MirrorUpdateTest, VersionRule) {
    SetUtc(2026, 1, 1, 12, 0, 0);
    // Each row states what must be held right after its payload, before the local additions. XP
    // runs 100, then 110 and 120 while versions 5 and 4 are refused, 130 at the refresh, and 200
    // once version 6 replaces it. Because rows build on each other, their order matters.
    struct Step {
        const char* what;
        std::uint32_t version;
        int storedXp;
        bool resetDaily;  // as a refresh-all does
        int xpAfter;
        int dailyAfter;
    };
    // Local additions after each step: 10 XP and 1 trophy.
    for (const Step& s : {Step{"first", 5, 100, false, 100, 4}, Step{"same version", 5, 200, false, 110, 5},
                          Step{"older version", 4, 200, false, 120, 6}, Step{"refresh-all, same version", 5, 200, true, 130, 4},
                          Step{"newer version", 6, 200, false, 200, 4},
                          Step{"above the signed range", 0x80000000u, 300, false, 300, 4}}) {
        SCOPED_TRACE(s.what);
        // Only the daily container forgets its version here. The same version 5 is then taken
        // again for the trophies, back from 7 to 4, while XP keeps its local 130.
        if (s.resetDaily) Player().DailyRewards().Reset();
        // The last row uses 0x80000000, which is 2147483648 and one more than a signed 32-bit
        // number can hold. Compared as signed it would be negative and look older than 6, so
        // taking 300 XP proves an unsigned comparison.
        Player().UpdateDataShort(Loaded(s.version, s.storedXp));
        EXPECT_EQ(Player().ProgressContainer().ProgressData.XP, s.xpAfter);
        EXPECT_EQ(Player().DailyRewards().UserDailyRewardsData.Count, s.dailyAfter);
        Player().ProgressContainer().Add(10);
        Player().DailyRewards().Add(1);
    }
    // The message names the refused version first and the remembered one second, here from the
    // third row. A refused payload leaves the remembered version at 5.
    EXPECT_TRUE(logs->Contains("LEVEL_PROGRESS->Didn't update data. Curr: 4, last: 5 "));
}

TEST_F(MirrorUpdateTest, SignInMarksTheTermsAtOnceThenFillsTheMirrorFromTheWholePlayer) {
    int afterLogin = 0, done = 0;
    // The name is checked inside the handler, which proves that the player is already filled when
    // this event is raised.
    authentication.OnPlayerDataUpdatedAfterLogin.Subscribe([&](const GameBackend::LoginResult& result) {
        EXPECT_EQ(result.PlayerId, "P1");
        EXPECT_EQ(Player().Name, "Racer");
        ++afterLogin;
    });
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    authentication.UpdateUserAfterLogin(login, [&] { ++done; });

    // No frame has run yet, so the read must have been sent during the call itself.
    auto reads = SentTo("Client/GetPlayerCombinedInfo");
    ASSERT_EQ(reads.size(), 1u);
    auto parameters = nlohmann::json::parse(reads[0]->request.body)["InfoRequestParameters"];
    for (const char* part : {"GetUserVirtualCurrency", "GetUserAccountInfo", "GetUserData", "GetUserInventory",
                             "GetUserReadOnlyData", "GetPlayerProfile", "GetPlayerStatistics", "GetTitleData"}) {
        EXPECT_TRUE(parameters[part].get<bool>()) << part;
    }
    // The terms are written before the player arrives.
    auto writes = SentTo("Client/UpdateUserData");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(writes[0]->request.body)["Data"],
              nlohmann::json({{"terms", R"({"isAccepted":true})"}}));
    EXPECT_TRUE(Player().TermsDataContainer().IsAcceptedTerms());
    // Acceptance is already held and sent, but the event has to wait for the player data.
    EXPECT_EQ(afterLogin, 0);

    // The reply holds no terms record and no read-only data. Its currency and statistics are what
    // the checks after the frame look for.
    http->ReplyEnvelope(IndexOf(reads[0]), 200,
                        {{"PlayerId", "P1"},
                         {"InfoResultPayload",
                          {{"AccountInfo", {{"PlayerId", "P1"}, {"TitleInfo", {{"DisplayName", "Racer"}}}}},
                           {"UserData", nlohmann::json::object()},
                           {"UserVirtualCurrency", {{"HC", 3}}},
                           {"PlayerStatistics", {{{"StatisticName", "TotalGamesPlayed"}, {"Value", 6}}}}}}});
    Frame(0.01f);
    EXPECT_EQ(afterLogin, 1);
    EXPECT_EQ(done, 1);
    // Nothing in the reply sets the slots, so this 3 is the default. It only happens to equal the
    // HC count checked next.
    EXPECT_EQ(Player().NumberOfStationKartSlots, 3);
    EXPECT_EQ(Player().GameResourceContainer().GetCount("HC"), 3);
    EXPECT_TRUE(data->UserStatistics()->Loaded());
    EXPECT_EQ(Player().Statistics().TotalGamesPlayed, 6);
    EXPECT_EQ(Position(journal, "updated"), journal.size() - 1);
}

TEST_F(MirrorUpdateTest, ARefreshOfEverythingTakesTheWholePlayerAndTheStatisticsButNotTheFlags) {
    int fetched = 0;
    authentication.OnFetchedAllData.Subscribe([&] { ++fetched; });
    authentication.FetchAllData();
    auto reads = SentTo("Client/GetPlayerCombinedInfo");
    ASSERT_EQ(reads.size(), 1u);
    http->ReplyEnvelope(IndexOf(reads[0]), 200,
                        {{"PlayerId", "P1"},
                         {"InfoResultPayload",
                          {{"AccountInfo", {{"PlayerId", "P1"}, {"TitleInfo", {{"DisplayName", "Again"}}}}},
                           {"UserData", {{"custom_value_to_date", {{"Value", R"({"valueToDate":0})"}}}}},
                           {"PlayerStatistics", {{{"StatisticName", "DamageDealt"}, {"Value", 70}}}}}}});
    Frame(0.01f);
    EXPECT_EQ(fetched, 1);
    EXPECT_EQ(Player().Name, "Again");
    EXPECT_EQ(Player().Statistics().damageDealt, 70);
    // The reply has no read-only data, so no progress or daily notice comes. The wallet notice
    // comes although no currency was sent.
    EXPECT_EQ(Seen(kNotices), (std::vector<std::string>{"name", "wallet", "short"}));
    EXPECT_FALSE(Player().AnalyticsSettingsContainer().IsActiveTelemetry);
    EXPECT_TRUE(SentTo("Client/UpdateUserData").empty());

    // Signed out, nothing is asked.
    Marvane::BackendSession::ForgetAllCredentials();
    authentication.FetchAllData();
    // The count is still the one request from before, so the second call sent nothing.
    EXPECT_EQ(SentTo("Client/GetPlayerCombinedInfo").size(), 1u);
}


TEST_F(MirrorUpdateTest, ANewPlayerAfterTheSignInLoad) {
    // The user data and read-only maps are present but empty. This stands for a player whose data
    // was loaded and has no records, as opposed to a payload that lacks the maps.
    User::Payload fresh;
    fresh.AccountInfo.emplace();
    fresh.AccountInfo->PlayerId = "P1";
    fresh.UserData.emplace();
    fresh.UserReadOnlyData.emplace();
    fresh.PlayerProfile.emplace();
    fresh.PlayerProfile->Locations = std::vector<GameBackend::LocationModel>{{"NA", "CA"}};
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    data->UpdateUserAfterLogin(fresh, login);
    Player().TermsDataContainer().AcceptTerms();  // as the sign-in does
    // The sign-in load asks for the leaderboard around the player. It is answered with an empty
    // board before the defaults and the writes are checked.
    auto boards = SentTo("Client/GetLeaderboardAroundPlayer");
    ASSERT_EQ(boards.size(), 1u);
    http->ReplyEnvelope(IndexOf(boards[0]), 200, {{"Leaderboard", nlohmann::json::array()}, {"Version", 4}});
    Frame(0.01f);

    User& p = Player();
    ASSERT_EQ(p.KartsDataContainer().Karts.size(), 1u);
    const Model::UserKartData& kart = *p.KartsDataContainer().Karts[0];
    EXPECT_EQ(kart.id, Marvane::Enumerators::KartId::SportKart1);
    EXPECT_TRUE(kart.bought);
    EXPECT_TRUE(kart.selected);
    EXPECT_TRUE(kart.favourite);
    ASSERT_EQ(kart.skinData.skinData.size(), 1u);
    EXPECT_EQ(kart.skinData.skinData[0].id, 0);
    EXPECT_TRUE(kart.skinData.skinData[0].bought);
    EXPECT_TRUE(kart.skinData.skinData[0].selected);
    const Model::UserDriverSuitData* suit = p.Customization().Get(Marvane::Enumerators::DriverSuit::Suit1);
    ASSERT_NE(suit, nullptr);
    EXPECT_TRUE(suit->bought);
    EXPECT_EQ(p.Customization().SelectedSettings.suit, Marvane::Enumerators::DriverSuit::Suit1);
    EXPECT_EQ(p.SettingsDataContainer().Controls(), Model::StaticDatas::ControlsData{});
    EXPECT_EQ(p.SettingsDataContainer().CurrentCameraViewType(), Marvane::Enumerators::CameraViewType::Closer);
    EXPECT_TRUE(p.SettingsDataContainer().AdditionalSettings.useKm);
    EXPECT_TRUE(p.SettingsDataContainer().AdditionalSettings.showAllBattleNotifications);
    EXPECT_TRUE(p.TermsDataContainer().IsAcceptedTerms());
    EXPECT_EQ(p.ProgressContainer().ProgressData.XP, 0);
    EXPECT_EQ(p.DailyRewards().UserDailyRewardsData.Count, 0);
    EXPECT_TRUE(p.DailyRewards().UserDailyRewardsData.ClaimedItems.empty());
    EXPECT_EQ(p.BattlePassProgressContainer().Stars(), 0);
    // Either no record at all or one with an empty collection counts as no calendar progress.
    EXPECT_TRUE(!p.CalendarEventsProgress().ProgressData || p.CalendarEventsProgress().ProgressData->Collection.empty());

    std::set<std::string> keys;
    for (const auto* write : SentTo("Client/UpdateUserData")) {
        // The parsed body needs a name of its own, because items() refers into it and a temporary
        // would be gone before the loop starts. Reading a const object by key also requires that
        // "Data" is present.
        const nlohmann::json body = nlohmann::json::parse(write->request.body);
        for (const auto& [key, value] : body["Data"].items()) keys.insert(key);
    }
    // The set is exact, so the default kart, suit, controls and camera checked above are held
    // locally without being written to the backend.
    EXPECT_EQ(keys, (std::set<std::string>{"analytics_settings", "custom_value_to_date", "leaderboard_data", "terms"}));
}

// Every stored record unreadable: the whole update still runs to its end, each record reads as
// missing, and none of them is overwritten by a default.
TEST_F(MirrorUpdateTest, UnreadableRecordsEverywhereNeitherStopTheUpdateNorAreOverwritten) {
    User::Payload broken;
    broken.AccountInfo.emplace();
    broken.AccountInfo->PlayerId = "P1";
    broken.UserData.emplace();
    broken.UserReadOnlyData.emplace();
    // The list is used three times: to break the records, to check that none is written, and to
    // check that the log names each one.
    const std::vector<std::string> playerData = {"kart_0",           "settings_controls", "settings_camera",
                                                 "settings_additional", "customization_settings", "terms",
                                                 "custom_value_to_date", "analytics_settings", "tutorial_perks",
                                                 "favourite_statistics", "analytical_single_events"};
    for (const auto& key : playerData) (*broken.UserData)[key].Value = "{broken";
    for (const char* key : {"playerProgress", "trophiesRewards", "battlePass", "calendarEvents"})
        (*broken.UserReadOnlyData)[key].Value = "[1,";
    // The wallet is the readable part of this payload. Finding 15 later shows that broken records
    // do not stop the rest from being taken.
    broken.UserVirtualCurrency.Set("SC", 15);
    GameBackend::LoginResult login;
    login.PlayerId = "P1";
    data->UpdateUserAfterLogin(broken, login);

    EXPECT_EQ(Seen({"short", "analytics", "updated"}), (std::vector<std::string>{"short", "analytics", "updated"}));
    EXPECT_TRUE(data->UserStatistics()->Loaded());
    EXPECT_EQ(Player().GameResourceContainer().GetCount("SC"), 15);
    EXPECT_EQ(Player().NumberOfStationKartSlots, 3);
    EXPECT_FALSE(Player().AnalyticsSettingsContainer().IsActiveTelemetry);
    EXPECT_EQ(Player().ProgressContainer().ProgressData.XP, 0);
    // A new player gets analytics_settings and custom_value_to_date written because they are
    // missing. Here the same keys exist but cannot be read, and writing a default would destroy
    // what is stored. Keys outside the list may still be written.
    for (const auto* write : SentTo("Client/UpdateUserData")) {
        const nlohmann::json body = nlohmann::json::parse(write->request.body);
        for (const auto& [key, value] : body["Data"].items())
            EXPECT_EQ(std::find(playerData.begin(), playerData.end(), key), playerData.end()) << key << " was overwritten";
    }
    for (const auto& key : playerData) EXPECT_TRUE(logs->Contains(key)) << key << " was not named";
}

}  // namespace
}  // namespace MarvaneTest
