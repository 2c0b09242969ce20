#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/BackendSession.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/model/User.h"
#include "progression/QuestManager.h"
#include "standin/StandinDatabase.h"
#include "platform/mobile/Attribution.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"
#include "telemetry/AnalyticsCurrencyChangedRecord.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AttributionManager.h"

namespace MarvaneTest {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The game's shop, quests, sign-in, data and analytics services against a stand-in, whose
// analytics log is read back line by line.
class AnalyticsStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->Add<Marvane::QuestManager>(&quests);
        attribution = std::make_unique<Marvane::AttributionManager>(
            std::make_unique<Mobile::DesktopAttributionService>(AttributionFile()));
        registry->Add<Marvane::AttributionManager>(attribution.get());
        registry->Add<Marvane::AnalyticsManager>(&analytics);
        registry->InitServices();
    }
    void TearDown() override {
        if (Marvane::ServiceLocator::Exists()) Marvane::ServiceLocator::Instance()->Dispose();
        StandinClientFixture::TearDown();
    }
    void WaitForReplies() { StandinClientFixture::WaitForReplies(20); }

    // A fresh account; `consent` is its stored "analytics_settings" text, none for no record.
    void SignIn(const std::string& name, const std::optional<std::string>& consent) {
        account = standin->SignInTestAccount(name + "-" + std::to_string(::getpid()));
        ASSERT_TRUE(account.SignedIn()) << account.error;
        if (consent) {
            json reply = Post("Client/UpdateUserData", {{"Data", {{"analytics_settings", *consent}}}});
            ASSERT_EQ(reply["code"], 200) << reply.dump();
        }
        account.UseAsSession();
        GameBackend::LoginResult login;
        login.PlayerId = account.playerId;
        login.SessionTicket = account.sessionTicket;
        authentication.OnLoginSucceded.Raise();
        bool loaded = false;
        authentication.UpdateUserAfterLogin(login, [&] { loaded = true; });
        WaitForReplies();
        ASSERT_TRUE(loaded);
    }
    json Post(const std::string& path, const json& body) {
        Http::HttpResponse response = standin->Post(path, body.dump(), {{"X-EntityToken", account.entityToken}});
        return json::parse(response.body, nullptr, false);
    }
    void BuyPartsPack() {
        {
            Standin::StandinDatabase database;
            std::string error;
            ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
            ASSERT_TRUE(database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, 'SC', 2000) "
                                         "ON CONFLICT(player_id, currency) DO UPDATE SET amount = excluded.amount",
                                         {account.playerId}, error))
                << error;
        }
        bool refreshed = false;
        data->UpdateUserData([&](const auto&) { refreshed = true; });
        WaitForReplies();
        ASSERT_TRUE(refreshed);
        shop.GetCatalogItemsFromBackend({});
        shop.GetStoreItems();
        WaitForReplies();
        const GameBackend::StoreItem* pack = shop.GetStoreItem("PartsPack_OffTrackKart2");
        ASSERT_NE(pack, nullptr);
        bool ended = false;
        shop.MakePurchase(*pack, {}, [&] { ended = true; });
        WaitForReplies();
        ASSERT_TRUE(ended);
    }
    // Completes today's first quest by a match report and claims it; its configuration.
    Marvane::DTO::QuestConfiguration ClaimFirstQuest(Marvane::Enumerators::QuestObjective& objective) {
        quests.GetClientActiveQuests();
        WaitForReplies();
        EXPECT_FALSE(quests.ActiveQuests().empty());
        if (quests.ActiveQuests().empty()) return {};
        objective = quests.ActiveQuests().begin()->first;
        Marvane::DTO::QuestConfiguration configuration = quests.ActiveQuests().begin()->second.Configuration;
        std::string name(Marvane::Enumerators::EnumName(objective));
        json body = {{"PlayerData",
                      {{{"BackendPlayerId", account.playerId},
                        {"QuestStatistics", {{name, configuration.MaxProgress}}},
                        {"AchievementStatistics", json::object()}}}},
                     {"CatalogVersion", "PROD1"}};
        std::string session = "analytics-" + std::to_string(::getpid());
        AgentAllocation allocation = AllocateByHand(*standin, session);
        EXPECT_TRUE(allocation.Allocated()) << allocation.error;
        EXPECT_EQ(CheckInPlayer(*standin, session, account.sessionTicket), "");
        standin->Post("api/EndMatch", body.dump(),
                      {{"X-ServerCredential", standin->ServerCredential()}, {"X-MatchSessionId", session}});
        std::string message = "none";
        quests.ClaimQuestRewards(objective, [&](const std::string& m) { message = m; });
        WaitForReplies();
        EXPECT_EQ(message, "none") << "the claim was refused";
        return configuration;
    }
    std::vector<ordered_json> LogLines() const {
        std::vector<ordered_json> lines;
        std::ifstream file(folder / "analytics.jsonl");
        for (std::string line; std::getline(file, line);) lines.push_back(ordered_json::parse(line));
        return lines;
    }
    std::filesystem::path AttributionFile() const { return folder / Mobile::DesktopAttributionService::FILE_NAME; }
    // The names of the attribution events written so far.
    std::vector<std::string> AttributionNames() const {
        std::vector<std::string> names;
        std::ifstream file(AttributionFile());
        for (std::string line; std::getline(file, line);) names.push_back(json::parse(line).value("name", std::string()));
        return names;
    }
    // "<event> <payload>" of every line.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& line : LogLines()) events.push_back(line["event"].get<std::string>() + " " + line["payload"].get<std::string>());
        return events;
    }
    // No log line of the game or of the stand-in, and no analytics line, holds a credential.
    void ExpectNoCredentialLeaked() {
        std::string analyticsText;
        std::ifstream file(folder / "analytics.jsonl");
        analyticsText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        for (const std::string& secret : {account.entityToken, account.sessionTicket}) {
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(analyticsText.find(secret), std::string::npos);
            EXPECT_EQ(standin->Log().find(secret), std::string::npos);
            for (const auto& line : logs->Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    TestAccount account;
    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    Marvane::QuestManager quests;
    std::unique_ptr<Marvane::AttributionManager> attribution;
    Marvane::AnalyticsManager analytics;
};

TEST_F(AnalyticsStandinTest, APurchaseAndAQuestClaimReachTheLogWithTheirPayloadsAndTags) {
    ASSERT_NO_FATAL_FAILURE(SignIn("analytics-flow", std::nullopt));
    // Without a record both flags count as on, and the record is written back.
    json stored = Post("Client/GetUserData", {{"Keys", {"analytics_settings"}}});
    EXPECT_EQ(stored["data"]["Data"]["analytics_settings"]["Value"], R"({"isActiveTelemetry":true,"isActivePlayerEvents":true})");

    ASSERT_NO_FATAL_FAILURE(BuyPartsPack());
    Marvane::Enumerators::QuestObjective quest{};
    Marvane::DTO::QuestConfiguration configuration = ClaimFirstQuest(quest);
    WaitForReplies();
    std::string questName(Marvane::Enumerators::EnumName(quest));

    std::vector<std::string> events = Events();
    auto has = [&](const std::string& line) { return std::find(events.begin(), events.end(), line) != events.end(); };
    EXPECT_TRUE(has(R"(ItemPurchased {"ItemID":"PartsPack_OffTrackKart2","CurrencyType":"SC","Price":"1500"})"));
    EXPECT_TRUE(has(R"(CurrencyChanged {"Type":"SoftCurrency","Value":1500,"Action":"Spend","ItemId":"PartsPack_OffTrackKart2","Source":"PurchaseItem"})"));
    EXPECT_TRUE(has(R"(ResourceReceive {"ResourceType":"KartParts","Id":"OffTrackKart2","Value":10,"Source":"PurchaseItem"})"));
    EXPECT_TRUE(has("DailyQuestClaimed {\"questId\":\"" + questName + "\",\"rewardSC\":" +
                    std::to_string(configuration.RewardSC) + ",\"rewardBS\":" + std::to_string(configuration.RewardBS) + "}"));
    EXPECT_TRUE(has("CurrencyChanged {\"Type\":\"SoftCurrency\",\"Value\":" + std::to_string(configuration.RewardSC) +
                    ",\"Action\":\"Receive\",\"ItemId\":\"" + questName + "\",\"Source\":\"QuestClaimed\"}"));
    for (const auto& line : LogLines()) {
        EXPECT_EQ(line["playerId"], account.playerId);
        EXPECT_EQ(line["tags"]["BackendPlayerId"], account.playerId);
        EXPECT_EQ(line["tags"].size(), 10u);
    }
    std::vector<std::string> attributed = AttributionNames();
    EXPECT_NE(std::find(attributed.begin(), attributed.end(), "ItemPurchasedVC"), attributed.end());
    ExpectNoCredentialLeaked();
}

TEST_F(AnalyticsStandinTest, WithBothFlagsOffNothingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(SignIn("analytics-off", R"({"isActiveTelemetry":false,"isActivePlayerEvents":false})"));
    ASSERT_NO_FATAL_FAILURE(BuyPartsPack());
    analytics.GarageOpened();
    WaitForReplies();
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(analytics.Pool().Empty());
    EXPECT_TRUE(AttributionNames().empty()) << "no attribution event leaves either";
}

TEST_F(AnalyticsStandinTest, EventsRaisedWhileTheBackendIsDownAreSentOnceAfterItIsBackPlayerEventsFirst) {
    ASSERT_NO_FATAL_FAILURE(SignIn("analytics-down", std::nullopt));
    StopStandin();
    auto currency = [&](int value) {
        Marvane::AnalyticsCurrencyChangedRecord record(Marvane::Enumerators::GameResourceId::SoftCurrency, value,
                                                       Marvane::Enumerators::CurrencyAction::Receive, "gift",
                                                       Marvane::Enumerators::AnalyticsSource::None);
        analytics.CurrencyChanged(record);
    };
    analytics.GarageOpened();
    currency(1);
    analytics.ShopOpened();
    currency(2);
    WaitForReplies();
    EXPECT_EQ(analytics.Pool().PlayerEvents().size(), 2u);
    EXPECT_EQ(analytics.Pool().Telemetry().size(), 2u);

    ASSERT_NO_FATAL_FAILURE(StartStandin());
    analytics.OnInternetStateChanged(Marvane::ApplicationState::Default);
    WaitForReplies();
    analytics.OnInternetStateChanged(Marvane::ApplicationState::Default);
    WaitForReplies();
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            R"(CurrencyChanged {"Type":"SoftCurrency","Value":1,"Action":"Receive","ItemId":"gift","Source":"None"})",
                            R"(CurrencyChanged {"Type":"SoftCurrency","Value":2,"Action":"Receive","ItemId":"gift","Source":"None"})",
                            "GarageOpened {}", "StoreOpened {}"}));
    EXPECT_TRUE(analytics.Pool().Empty());
    ExpectNoCredentialLeaked();
}

}  // namespace
}  // namespace MarvaneTest
