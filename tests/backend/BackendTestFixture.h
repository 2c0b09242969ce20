/*
 * Gives each backend test a function client whose requests land in a FakeHttpClient, on an engine
 * clock the test moves by hand. Settings, session credentials and the API's events are static, so
 * SetUp installs known values and TearDown clears them for the next test. Derived fixtures call
 * this SetUp before adding their own parts and this TearDown after removing them.
 */
#pragma once

#include <memory>
#include <string>

#include "FakeHttpClient.h"
#include "app/AppConfig.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "support/EngineFixture.h"

namespace MarvaneTest {

// The manual-clock engine with the function client speaking to a FakeHttpClient, settings with
// an access key for every keyed function, and nobody signed in.
class BackendTestFixture : public EngineFixture {
protected:
    static constexpr const char* kBase = "https://functions.example/api/";

    // Yields a different key per function, so a mixed-up key is noticeable: KeyOf("GetMatch") is
    // "K-GetMatch_x==".
    static std::string KeyOf(const std::string& function) { return "K-" + function + "_x=="; }

    void SetUp() override {
        EngineFixture::SetUp();
        // A new client for each test, so request indices start at 0.
        http = std::make_unique<FakeHttpClient>();
        Marvane::AppConfig config;
        config.BackendUri = kBase;
        config.LocalFunctionServer = "";
        config.ServerCredential = "server-secret";
        // A function gets a key only if it is named here; EndMatch, for one, has none.
        for (const char* name : {"ChangeNickname", "SubscribeToNotifications", "CreateMatchmakingTicket", "GetMatch",
                                 "CancelAllMatchmakingTicketsForPlayer", "RequestSingleplayerServer",
                                 "NewPlayerCreated", "UpgradeKart", "ClaimBattlePassReward", "ClaimEventReward",
                                 "FocusReport", "PurchaseItem", "GrantItemForTrophies", "AssembleKart", "ClaimQuest",
                                 "ClaimAchievement", "GetQuestsProgress", "GetAchievementsProgress",
                                 "GetPersonalizedStoreItems", "StartMatch"}) {
            config.FunctionAccessKeys[name] = KeyOf(name);
        }
        Marvane::AppConfig::SetCurrent(config);
        Marvane::BackendSession::ForgetAllCredentials();
    }

    void TearDown() override {
        // Leaves no call in flight for the next test.
        Marvane::BackendDirectAPI::OnLogoutHandler();
        // The events are static, so a subscriber left in them would be called during later tests.
        Marvane::BackendDirectAPI::OnError.Clear();
        Marvane::BackendDirectAPI::OnSuccess.Clear();
        Marvane::BackendSession::ForgetAllCredentials();
        Marvane::AppConfig::Reset();
        http.reset();
        EngineFixture::TearDown();
    }

    // Edits a copy and installs it whole, so settings the callback does not touch keep their
    // values.
    void SetConfig(const std::function<void(Marvane::AppConfig&)>& change) {
        Marvane::AppConfig config = Marvane::AppConfig::Current();
        change(config);
        Marvane::AppConfig::SetCurrent(config);
    }

    // Needs at least one request to have been sent, since back() on an empty container is
    // undefined.
    FakeHttpClient::Sent& Last() { return http->sent.back(); }

    std::unique_ptr<FakeHttpClient> http;
};

}  // namespace MarvaneTest
