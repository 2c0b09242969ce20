#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "app/AppConfig.h"
#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/ShopManager.h"
#include "backend/UserAuthenticationManager.h"
#include "backend/commands/EndMatchCommand.h"
#include "backend/model/User.h"
#include "platform/gamebackend/GameBackendClient.h"
#include "standin/StandinDatabase.h"
#include "support/AgentAllocation.h"
#include "support/StandinClientFixture.h"

namespace MarvaneTest {
namespace {

using Marvane::Enumerators::GameResourceId;
using Model::Commands::EndMatchCommand;

// The game's client side (store, sign-in, data holder with the player mirror) against a real
// stand-in whose database lives in this test's folder, so the stand-in can be stopped and started
// again on the same port with the same data.
class CommandsStandinTest : public StandinClientFixture {
protected:
    void SetUp() override {
        StandinClientFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartStandin());
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Core::Managers::ShopManager>(&shop);
        registry->Add<Marvane::UserAuthenticationManager>(&authentication);
        data = MakeObject("DataManager")->AddComponent<Marvane::DataManager>();
        registry->Add<Marvane::DataManager>(data);
        registry->InitServices();
    }

    // More frames after the last reply than the base gives: a purchase's reply starts the refresh
    // that follows it.
    void WaitForReplies() { StandinClientFixture::WaitForReplies(20); }

    // Signs in a fresh account with the client, as the game does, and loads the short player info.
    void SignIn(const std::string& name) {
        GameBackend::LoginWithCustomIDRequest request;
        request.CustomId = name + "-" + std::to_string(::getpid());
        request.CreateAccount = true;
        bool done = false;
        GameBackend::GameBackendClient::LoginWithCustomID(
            request,
            [&](const GameBackend::LoginResult& result) {
                playerId = result.PlayerId;
                sessionTicket = result.SessionTicket;
                done = true;
            },
            [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
        WaitForReplies();
        ASSERT_TRUE(done);
        User().backendPlayerId = playerId;
    }

    void SetWallet(const std::string& currency, std::int64_t amount) {
        Standin::StandinDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(DatabaseFile(), error)) << error;
        ASSERT_TRUE(database.Execute("INSERT INTO wallet (player_id, currency, amount) VALUES (?1, ?2, ?3) "
                                     "ON CONFLICT(player_id, currency) DO UPDATE SET amount = excluded.amount",
                                     {playerId, currency, amount}, error))
            << error;
    }

    // The short refresh, as the game starts it after a change the backend stores.
    void Refresh() {
        bool done = false;
        data->UpdateUserData([&](const auto&) { done = true; },
                             [](const Marvane::BackendError& e) { ADD_FAILURE() << e.ErrorMessage; });
        WaitForReplies();
        ASSERT_TRUE(done);
    }

    Model::User& User() { return *data->CurrentUser(); }
    int Count(GameResourceId id) { return User().GameResourceContainer().GetCount(id); }

    std::vector<GameBackend::ItemInstance> Inventory() {
        std::vector<GameBackend::ItemInstance> items;
        shop.GetUserInventory([&](const auto& inventory) { items = inventory; });
        WaitForReplies();
        return items;
    }

    // The hosting agent allocates `session` and its match server checks the player in, as for a
    // real match; only then does the stand-in take a report for it.
    void OpenMatch(const std::string& session) {
        AgentAllocation allocation = AllocateByHand(*standin, session);
        ASSERT_TRUE(allocation.Allocated()) << allocation.error;
        ASSERT_EQ(CheckInPlayer(*standin, session, sessionTicket), "");
    }

    EndMatchCommand::MatchResults Report(int trophies, int xp, int coins) {
        Marvane::DTO::PlayerMatchEndData record;
        record.GrantTrophies = trophies;
        record.GrantXP = xp;
        record.GrantSC = coins;
        return {{&User(), record}};
    }

    Core::Managers::ShopManager shop;
    Marvane::UserAuthenticationManager authentication;
    Marvane::DataManager* data = nullptr;
    std::string playerId;
    std::string sessionTicket;
};

TEST_F(CommandsStandinTest, AStorePurchaseChangesTheStandinsWalletExactlyAsTheLocalDebitAndCredits) {
    SignIn("purchase");
    SetWallet("HC", 80);
    Refresh();
    ASSERT_EQ(Count(GameResourceId::HardCurrency), 80);
    ASSERT_EQ(Count(GameResourceId::SoftCurrency), 0);
    shop.GetCatalogItemsFromBackend({});
    shop.GetStoreItems();
    WaitForReplies();
    const GameBackend::StoreItem* pack = shop.GetStoreItem("SoftBundle1");
    ASSERT_NE(pack, nullptr);
    std::size_t itemsBefore = Inventory().size();

    // A currency pack grants the pack itself; its coins go to the wallet only.
    const std::vector<std::string> purchased = {"SoftBundle1"};
    int shortUpdates = 0;
    User().OnShortUpdated.Subscribe([&](Model::User&) { ++shortUpdates; });
    std::optional<std::pair<int, int>> walletAtEnd;
    std::vector<Marvane::RewardItemContent> granted;
    shop.MakePurchase(*pack, [&](const auto& content) { granted = content; }, [&] {
        walletAtEnd = {Count(GameResourceId::SoftCurrency), Count(GameResourceId::HardCurrency)};
    });
    WaitForReplies();
    ASSERT_TRUE(walletAtEnd.has_value());
    ASSERT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted[0].quantity, 1000);
    // Local: debit at once, the granted coins after the callbacks.
    EXPECT_EQ(Count(GameResourceId::SoftCurrency), 1000);
    EXPECT_EQ(Count(GameResourceId::HardCurrency), 30);
    // The short refresh the purchase started has arrived and changed nothing.
    EXPECT_EQ(shortUpdates, 1);
    Refresh();
    EXPECT_EQ(Count(GameResourceId::SoftCurrency), 1000);
    EXPECT_EQ(Count(GameResourceId::HardCurrency), 30);
    // The inventory gained the pack and nothing for the coins.
    std::vector<GameBackend::ItemInstance> after = Inventory();
    ASSERT_EQ(after.size(), itemsBefore + purchased.size());
    for (const auto& item : purchased) {
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const auto& held) { return held.ItemId == item; }))
            << item;
    }
}

TEST_F(CommandsStandinTest, AnEndMatchReportWithTheCredentialLandsAndTheNextRefreshShowsTheGrants) {
    SignIn("endmatch");
    Refresh();
    int coins = Count(GameResourceId::SoftCurrency);
    int xp = User().ProgressContainer().ProgressData.XP;
    int executed = 0;
    std::string session = "session-" + std::to_string(::getpid());
    ASSERT_NO_FATAL_FAILURE(OpenMatch(session));
    EndMatchCommand command(Report(12, 40, 150), [&] { ++executed; }, session);
    command.Execute();
    WaitForReplies();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(command.FailCount(), 0);
    Refresh();
    EXPECT_EQ(Count(GameResourceId::SoftCurrency), coins + 150);
    EXPECT_EQ(User().ProgressContainer().ProgressData.XP, xp + 40);

    // Without the credential the report is refused and nothing more is granted.
    Marvane::AppConfig config = Marvane::AppConfig::Current();
    config.ServerCredential = "not-the-credential";
    Marvane::AppConfig::SetCurrent(config);
    EndMatchCommand forged(Report(12, 40, 150), [&] { ++executed; }, session);
    forged.Execute();
    WaitForReplies();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(forged.FailCount(), 1);
}

TEST_F(CommandsStandinTest, RetriesAcrossAStandinRestartDeliverTheReportOnce) {
    SignIn("restart");
    Refresh();
    int coins = Count(GameResourceId::SoftCurrency);
    int executed = 0;
    std::string session = "session-restart-" + std::to_string(::getpid());
    StopStandin();
    EndMatchCommand command(Report(5, 10, 100), [&] { ++executed; }, session);
    command.Execute();
    WaitForReplies();
    ASSERT_EQ(command.FailCount(), 1);
    EXPECT_TRUE(logs->Contains("EndMatch function failed, but will try again in 2s (1/5)"));

    StartStandin();  // same port, same database; the client's addresses still point at it
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(OpenMatch(session));
    Simulate(2.1, 0.05f);
    WaitForReplies();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(command.FailCount(), 1);

    // The same report again for the same match grants nothing more.
    EndMatchCommand again(Report(5, 10, 100), [&] { ++executed; }, session);
    again.Execute();
    WaitForReplies();
    EXPECT_EQ(executed, 2);
    Refresh();  // the player's token is kept across the restart
    EXPECT_EQ(Count(GameResourceId::SoftCurrency), coins + 100);
}

}  // namespace
}  // namespace MarvaneTest
