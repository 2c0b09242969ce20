/*
 * Checks the calls of GameBackendClient: the request each one sends, how its reply becomes a
 * result or a BackendError, and how sign-in and logout change the shared BackendSession. A test
 * starts a call, inspects the recorded request, then replies by index so that the callbacks run
 * inside that reply. Player calls need a session first, and without one the failure comes from the
 * client's Poll instead of a reply.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BackendTestFixture.h"
#include "platform/gamebackend/GameBackendClient.h"

namespace MarvaneTest {
namespace {

using GameBackend::GameBackendClient;
using Marvane::BackendError;
using Marvane::BackendSession;

class GameBackendClientTest : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        // The backend address and title id have to be in the configuration before a call is made,
        // since both show up in what is sent.
        SetConfig([](Marvane::AppConfig& c) {
            c.GameBackendUri = "https://backend.example/";
            c.TitleId = "T1";
        });
    }

    GameBackend::LoginWithCustomIDRequest Login() {
        GameBackend::LoginWithCustomIDRequest request;
        request.CustomId = "device-1";
        request.CreateAccount = true;
        request.CustomTags = GameBackend::TextMap{{"Platform", "Linux"}};
        return request;
    }

    // Filled by the error callbacks. A test that expects a second failure resets it first, or the
    // earlier error would satisfy the check.
    std::optional<BackendError> error;
};

// Only the token varies: with an empty one the reply is well formed but cannot start a session.
// LastLoginTime is null, so reading the reply has to accept null there.
nlohmann::json LoginReply(const std::string& token) {
    return {{"PlayerId", "P1"},
            {"SessionTicket", "ticket-1"},
            {"NewlyCreated", true},
            {"LastLoginTime", nullptr},
            {"EntityToken",
             {{"Entity", {{"Id", "P1"}, {"Type", "title_player_account"}}},
              {"EntityToken", token},
              {"TokenExpiration", "2026-01-02T12:00:00Z"}}}};
}

TEST_F(GameBackendClientTest, SignInSendsTheCustomIdAndRecordsTheSessionBeforeTheCallback) {
    // An older session is in place to show that sign-in neither sends its token nor keeps it.
    BackendSession::SignIn("old", "old-token");
    std::optional<GameBackend::LoginResult> result;
    GameBackendClient::LoginWithCustomID(Login(), [&](const GameBackend::LoginResult& r) {
        // Checked inside the callback, because a caller may start player calls from there and
        // these need the new token already stored.
        EXPECT_EQ(BackendSession::EntityToken(), "token-1");
        result = r;
    }, [&](const BackendError& e) { error = e; });
    ASSERT_EQ(http->sent.size(), 1u);
    const auto& sent = Last();
    EXPECT_EQ(sent.request.url, "https://backend.example/Client/LoginWithCustomID");
    EXPECT_EQ(sent.Header("X-EntityToken"), "");
    EXPECT_EQ(sent.Header("Content-Type"), "application/json");
    auto body = nlohmann::json::parse(sent.request.body);
    // The whole body is compared, so an additional member would fail as well as a missing one.
    EXPECT_EQ(body, (nlohmann::json{{"TitleId", "T1"}, {"CustomId", "device-1"}, {"CreateAccount", true},
                                    {"CustomTags", {{"Platform", "Linux"}}}}));

    http->ReplyEnvelope(0, 200, LoginReply("token-1"));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->NewlyCreated);
    EXPECT_EQ(result->PlayerId, "P1");
    EXPECT_EQ(BackendSession::PlayerId(), "P1");
    EXPECT_EQ(BackendSession::SessionTicket(), "ticket-1");
    ASSERT_TRUE(BackendSession::EntityTokenExpiration().has_value());
    // The reply gives whole seconds and FormatUtc writes milliseconds, hence the added zeros.
    EXPECT_EQ(JsonRecords::FormatUtc(*BackendSession::EntityTokenExpiration()), "2026-01-02T12:00:00.000Z");
    // Neither the session token nor the device's custom id may reach the log.
    for (const auto& line : logs->Lines()) {
        EXPECT_EQ(line.find("token-1"), std::string::npos) << line;
        EXPECT_EQ(line.find("device-1"), std::string::npos) << line;
    }
}

TEST_F(GameBackendClientTest, ASignInRefusedOrWithoutATokenFailsAndLeavesTheSessionAlone) {
    GameBackendClient::LoginWithCustomID(Login(), nullptr, [&](const BackendError& e) { error = e; });
    http->ReplyEnvelope(0, 400, {{"HttpCode", 400}, {"HttpStatus", "BadRequest"}, {"Error", 1001}, {"ErrorMessage", "AccountNotFound"}});
    ASSERT_TRUE(error.has_value());
    // The number and message of the refusal are passed on unchanged from the reply.
    EXPECT_EQ(error->Error, 1001);
    EXPECT_EQ(error->ErrorMessage, "AccountNotFound");
    EXPECT_FALSE(BackendSession::IsSignedIn());

    error.reset();
    GameBackendClient::LoginWithCustomID(Login(), [](const GameBackend::LoginResult&) { FAIL(); },
                                         [&](const BackendError& e) { error = e; });
    // Code 200 is not enough for a sign-in: with an empty token the error callback runs, the
    // result callback does not, and no session is recorded.
    http->ReplyEnvelope(1, 200, LoginReply(""));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Error, 1123);
    EXPECT_FALSE(BackendSession::IsSignedIn());
}

TEST_F(GameBackendClientTest, PlayerCallsCarryTheTokenAndKeepThePriceOrderOfTheReply) {
    BackendSession::SignIn("P1", "token-A");
    std::optional<GameBackend::GetCatalogItemsResult> catalog;
    GameBackendClient::GetCatalogItems({"PROD1"}, [&](const GameBackend::GetCatalogItemsResult& r) { catalog = r; },
                                       [&](const BackendError& e) { error = e; });
    EXPECT_EQ(Last().request.url, "https://backend.example/Client/GetCatalogItems");
    EXPECT_EQ(Last().Header("X-EntityToken"), "token-A");
    EXPECT_EQ(nlohmann::json::parse(Last().request.body), (nlohmann::json{{"CatalogVersion", "PROD1"}}));
    // The reply is written as text because nlohmann::json sorts object keys and would put HC
    // before SC. With SC first in the text, the checks on First() can tell whether the order of
    // the reply was kept.
    http->ReplyBody(0, R"({"code": 200, "status": "OK", "data": {"Catalog": [
        {"ItemId": "Pack", "ItemClass": "CurrencyPack", "CustomData": {"spriteId": 7},
         "VirtualCurrencyPrices": {"SC": 10, "HC": 1},
         "Bundle": {"BundledVirtualCurrencies": {"SC": 500, "HC": 2}, "BundledItems": ["A", "A"]}}]}})");
    ASSERT_TRUE(catalog.has_value()) << (error ? error->ErrorMessage : "");
    const auto& item = catalog->Catalog.at(0);
    EXPECT_EQ(item.VirtualCurrencyPrices->First()->first, "SC");
    EXPECT_EQ(item.Bundle->BundledVirtualCurrencies->First()->first, "SC");
    // The same item id twice stays two entries, so quantities in a bundle are not lost.
    EXPECT_EQ(item.Bundle->BundledItems->size(), 2u);
    // CustomData arrives as an object and is kept as compact JSON text, without the space that the
    // reply had after the colon.
    EXPECT_EQ(item.CustomData, R"({"spriteId":7})");

    std::optional<GameBackend::GetUserInventoryResult> inventory;
    GameBackendClient::GetUserInventory({}, [&](const GameBackend::GetUserInventoryResult& r) { inventory = r; }, nullptr);
    // A request without fields is still sent as an empty JSON object and not as an empty body.
    EXPECT_EQ(Last().request.body, "{}");
    http->ReplyEnvelope(1, 200, {{"Inventory", {{{"ItemId", "SportKart1_Part"}, {"ItemClass", "KartPart"}, {"RemainingUses", 5}}}}});
    ASSERT_TRUE(inventory.has_value());
    EXPECT_EQ(inventory->Inventory.at(0).RemainingUses, 5);
}

TEST_F(GameBackendClientTest, FailuresReachTheErrorCallback) {
    BackendSession::SignIn("P1", "token-A");
    struct Case {
        const char* what;
        std::function<void(std::size_t)> reply;
        int code;
    };
    // The refusal that carries its own Error number keeps it, 1074. The other four give the client
    // no usable number and are reported as 1123, including the last one, where the envelope says
    // success but Store has the wrong type.
    const Case cases[] = {
        {"transport", [&](std::size_t i) { http->Fail(i, "Couldn't connect"); }, 1123},
        {"not an envelope", [&](std::size_t i) { http->ReplyBody(i, "<html>"); }, 1123},
        {"refusal", [&](std::size_t i) { http->ReplyEnvelope(i, 401, {{"Error", 1074}, {"ErrorMessage", "NotAuthenticated"}}); }, 1074},
        {"refusal without error data", [&](std::size_t i) { http->ReplyEnvelope(i, 500, "oops"); }, 1123},
        {"misfit", [&](std::size_t i) { http->ReplyEnvelope(i, 200, {{"Store", "not a list"}}); }, 1123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        error.reset();
        GameBackendClient::GetStoreItems({"PROD1", "MainStore"}, [](const GameBackend::GetStoreItemsResult&) { FAIL(); },
                                         [&](const BackendError& e) { error = e; });
        // Each case sends a request of its own, so the newest index is the one to answer.
        c.reply(http->sent.size() - 1);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->Error, c.code);
    }
}

TEST_F(GameBackendClientTest, WithoutASessionNothingIsSentAndTheFailureArrivesFromTheNextPoll) {
    bool called = false;
    GameBackendClient::GetUserInventory({}, nullptr, [&](const BackendError& e) {
        called = true;
        EXPECT_EQ(e.Error, 1123);
    });
    // The failure must not arrive inside the call, where the caller may not be ready for it. It is
    // queued, and Poll runs it.
    EXPECT_FALSE(called);
    EXPECT_TRUE(http->sent.empty());
    http->Poll();
    EXPECT_TRUE(called);
}

TEST_F(GameBackendClientTest, LogoutAbortsRunningCallsWithoutACallback) {
    BackendSession::SignIn("P1", "token-A");
    bool called = false;
    GameBackendClient::GetCatalogItems({"PROD1"}, [&](const auto&) { called = true; }, [&](const auto&) { called = true; });
    Marvane::BackendDirectAPI::OnLogoutHandler();
    // Abort in the fake client still runs the completion it was given, so the request ends as
    // finished and the silence towards the caller has to come from the client under test.
    EXPECT_TRUE(http->sent[0].finished);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace MarvaneTest
