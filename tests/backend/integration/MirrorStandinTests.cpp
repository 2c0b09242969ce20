#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

// The player mirror against a stand-in whose database lives in this fixture's own folder, so
// the stand-in can be stopped and started again on the same port over the same file.
class MirrorStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        data->Init();
    }

    // Signs the account in as the game does after the hosted-backend sign-in: a blank mirror,
    // then the whole player loaded into it.
    void SignInAndLoad(const std::string& customId) {
        TestAccount account = standin->SignInTestAccount(customId);
        ASSERT_TRUE(account.SignedIn()) << account.error;
        account.UseAsSession();
        // Drops the values held locally. Without this the checks after the restart could pass on
        // leftovers in memory.
        data->ResetUser();
        GameBackend::LoginResult login;
        login.PlayerId = account.playerId;
        login.SessionTicket = account.sessionTicket;
        bool loaded = false;
        // The callback writes to a local by reference, so the wait below must finish before this
        // method returns.
        authentication.UpdateUserAfterLogin(login, [&] { loaded = true; });
        WaitForReplies();
        ASSERT_TRUE(loaded);
        playerId = account.playerId;
    }

    // Dereferences the current user without a check, so it is for use after SetUp has initialised
    // the data manager.
    Model::User& Player() { return *data->CurrentUser(); }

    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    std::string playerId;
};

TEST_F(MirrorStandinTest, WhatTheMirrorWritesIsReadBackAfterARestartOnTheSamePortAndFile) {
    // Both sign-ins use this one id to reach the same account; the process id keeps it apart from
    // other running test processes.
    std::string customId = "mirror-restart-" + std::to_string(::getpid());
    ASSERT_NO_FATAL_FAILURE(SignInAndLoad(customId));
    EXPECT_TRUE(Player().TermsDataContainer().IsAcceptedTerms());
    // A new account starts with telemetry on, so the value that can prove a stored change is the
    // player events flag switched off below.
    EXPECT_TRUE(Player().AnalyticsSettingsContainer().IsActiveTelemetry);

    // A player who turned player events off, marked a one-shot event and finished matches.
    Player().AnalyticsSettingsContainer().IsActivePlayerEvents = false;
    Player().AnalyticsSettingsContainer().SendAnalyticsSettingsToServer();
    Player().AnalyticalSingleEventsDataContainer().SendAnalyticalEvent("FirstMatch", 1);
    Model::UserStatistics& s = Player().Statistics();
    s.damageDealt = 320;
    s.objectsDestroyed = 6;
    s.vehiclesDestroyed = 4;
    s.maxPointsEarnedPerMatch = 55;
    s.TotalGamesPlayed = 3;
    // Karts 3 and 5 are both added with 2, a tie on purpose: the favourite sent to the server is
    // expected to be 3, the one added first.
    s.favouriteKart.Add(3, 2);
    s.favouriteKart.Add(5, 2);
    s.favouriteWeapon.Add(6, 9);
    s.favouriteBooster.Add(102, 1);
    data->UserStatistics()->SendDataToServer();
    WaitForReplies();
    WaitForReplies();  // the tables go once the statistics are stored
    // Both this and the list below are copies, not references, because the second sign-in resets
    // and refills the player they come from.
    const Model::UserStatistics written = Player().Statistics();
    const auto sent = data->UserStatistics()->ClientStatistics();

    int port = standin->Port();
    ASSERT_NO_FATAL_FAILURE(StartStandin());
    ASSERT_EQ(standin->Port(), port);
    // Empties the log so that the missing-key check below speaks only of the load after the
    // restart.
    logs->Clear();
    ASSERT_NO_FATAL_FAILURE(SignInAndLoad(customId));

    EXPECT_TRUE(Player().TermsDataContainer().IsAcceptedTerms());
    EXPECT_TRUE(Player().AnalyticsSettingsContainer().IsActiveTelemetry);
    EXPECT_FALSE(Player().AnalyticsSettingsContainer().IsActivePlayerEvents);
    EXPECT_FALSE(logs->Contains("UserData doesn't contain analytics_settings key"));
    EXPECT_EQ(Player().AnalyticalSingleEventsDataContainer().GetEventData("FirstMatch"),
              std::optional<GameBackend::Json>(1));
    const Model::UserStatistics& read = Player().Statistics();
    EXPECT_EQ(read.damageDealt, written.damageDealt);
    EXPECT_EQ(read.objectsDestroyed, written.objectsDestroyed);
    EXPECT_EQ(read.vehiclesDestroyed, written.vehiclesDestroyed);
    EXPECT_EQ(read.maxPointsEarnedPerMatch, written.maxPointsEarnedPerMatch);
    EXPECT_EQ(read.TotalGamesPlayed, written.TotalGamesPlayed);
    EXPECT_EQ(read.favouriteKart.items, written.favouriteKart.items);
    EXPECT_EQ(read.favouriteWeapon.items, written.favouriteWeapon.items);
    EXPECT_EQ(read.favouriteBooster.items, written.favouriteBooster.items);
    EXPECT_EQ(data->UserStatistics()->ClientStatistics().size(), sent.size());
    // Entries are compared by position, so the order of the statistics list has to be the same
    // after a reload. The two names skipped still count in the size check above.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].StatisticName == "OwnedKarts" || sent[i].StatisticName == "OwnedSkins") continue;
        EXPECT_EQ(data->UserStatistics()->ClientStatistics()[i].Value, sent[i].Value) << sent[i].StatisticName;
    }
    EXPECT_EQ(data->UserStatistics()->ClientStatistics()[2].Value, 3);  // the favourite kart, first of a tie
    EXPECT_EQ(Player().backendPlayerId, playerId);
}

}  // namespace
}  // namespace MarvaneTest
