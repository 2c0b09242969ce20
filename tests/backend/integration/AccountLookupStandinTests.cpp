#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "backend/BackendError.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

using GameBackend::GameBackendClient;

// The hosted-backend lookup of an account by its title display name, against a stand-in.
class AccountLookupStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
    }

    void Rename(const TestAccount& account, const std::string& name) {
        nlohmann::json body = {{"ItemId", "ChangeNameCoupon"}, {"Price", 0}, {"VirtualCurrency", "HC"},
                               {"CatalogVersion", "PROD1"}, {"CustomTags", {{"name", name}}}};
        // The token goes in the header by hand, so the rename acts for the given account whichever
        // one is the client's session.
        auto reply = standin->Post("api/ChangeNickname", body.dump(), {{"X-EntityToken", account.entityToken}});
        ASSERT_EQ(nlohmann::json::parse(reply.body, nullptr, false).value("code", 0), 200) << reply.body;
    }
};

TEST_F(AccountLookupStandinTest, FindsTheAccountWithTheDisplayNameOrAnswersAccountNotFound) {
    TestAccount named = standin->SignInTestAccount();
    TestAccount asking = standin->SignInTestAccount();
    ASSERT_TRUE(named.SignedIn() && asking.SignedIn()) << named.error << asking.error;
    Rename(named, "LookMeUp");
    // The asking account, not the named one, holds the session, so the hit below is a lookup of
    // another player.
    asking.UseAsSession();

    std::optional<GameBackend::GetAccountInfoResult> found;
    // Asks in lower case for a name stored as "LookMeUp": the match ignores case, while the reply
    // carries the name as it was written.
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
    // The callbacks swap roles here: success fails the test and the error is kept.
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
