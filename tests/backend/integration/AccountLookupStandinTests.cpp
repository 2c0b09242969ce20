#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/AppConfig.h"
#include "backend/BackendDirectAPI.h"
#include "backend/BackendSession.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "platform/http/CurlHttpClient.h"
#include "support/EngineFixture.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {
namespace {

using GameBackend::GameBackendClient;

// The hosted-backend lookup of an account by its title display name, against a stand-in.
class AccountLookupStandinTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        standin = std::make_unique<StandinProcess>();
        ASSERT_TRUE(standin->Running()) << standin->Error();
        Marvane::AppConfig::SetCurrent(standin->Config());
        http = std::make_unique<Http::CurlHttpClient>();
        Http::HttpClient::Override(http.get());
    }

    void TearDown() override {
        Marvane::BackendDirectAPI::OnLogoutHandler();
        Marvane::BackendSession::ForgetAllCredentials();
        Http::HttpClient::Override(nullptr);
        http.reset();
        standin.reset();
        Marvane::AppConfig::Reset();
        EngineFixture::TearDown();
    }

    void WaitForReplies() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            Frame(0.001f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Marvane::BackendDirectAPI::RunningRequestCount() > 0 && std::chrono::steady_clock::now() < deadline);
        Frame(0.001f);
    }

    void Rename(const TestAccount& account, const std::string& name) {
        nlohmann::json body = {{"ItemId", "ChangeNameCoupon"}, {"Price", 0}, {"VirtualCurrency", "HC"},
                               {"CatalogVersion", "PROD1"}, {"CustomTags", {{"name", name}}}};
        auto reply = standin->Post("api/ChangeNickname", body.dump(), {{"X-EntityToken", account.entityToken}});
        ASSERT_EQ(nlohmann::json::parse(reply.body, nullptr, false).value("code", 0), 200) << reply.body;
    }

    std::unique_ptr<StandinProcess> standin;
    std::unique_ptr<Http::CurlHttpClient> http;
};

TEST_F(AccountLookupStandinTest, FindsTheAccountWithTheDisplayNameOrAnswersAccountNotFound) {
    TestAccount named = standin->SignInTestAccount();
    TestAccount asking = standin->SignInTestAccount();
    ASSERT_TRUE(named.SignedIn() && asking.SignedIn()) << named.error << asking.error;
    Rename(named, "LookMeUp");
    asking.UseAsSession();

    std::optional<GameBackend::GetAccountInfoResult> found;
    GameBackendClient::GetAccountInfo(
        GameBackend::GetAccountInfoRequest{"lookmeup"}, [&](const auto& result) { found = result; },
        [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
    WaitForReplies();
    ASSERT_TRUE(found.has_value());
    ASSERT_TRUE(found->AccountInfo.has_value());
    EXPECT_EQ(found->AccountInfo->PlayerId, named.playerId);
    ASSERT_TRUE(found->AccountInfo->TitleInfo.has_value());
    EXPECT_EQ(found->AccountInfo->TitleInfo->DisplayName.value_or(""), "LookMeUp");

    std::optional<Marvane::BackendError> missing;
    GameBackendClient::GetAccountInfo(
        GameBackend::GetAccountInfoRequest{"NoOneHasIt"}, [](const auto&) { ADD_FAILURE() << "found an account"; },
        [&](const Marvane::BackendError& e) { missing = e; });
    WaitForReplies();
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->Error, 1001);
    EXPECT_EQ(missing->ErrorMessage, "AccountNotFound");
}

}  // namespace
}  // namespace MarvaneTest
