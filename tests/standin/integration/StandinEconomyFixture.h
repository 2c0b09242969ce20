#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/StandinDatabase.h"
#include "support/StandinFixture.h"

namespace MarvaneTest {

// A stand-in over a database and a content folder of the test's own. Before Start the test writes
// the database directly (accounts, wallets, items, read-only records), as an operator would fund
// an account; after Start it talks to the stand-in over HTTP only. Stop and Start again reuse the
// port and the file. The content is the authored one plus an XP table, so levels count.
class StandinEconomyTest : public ::testing::Test {
protected:
    struct Account {
        std::string customId;
        std::string playerId;
        std::string entityToken;
        std::string sessionTicket;
    };

    void SetUp() override;
    void TearDown() override;

    // Before Start: an account signed in later by its custom id.
    Account& AddAccount(const std::string& name);
    void SetWallet(const Account& account, const std::string& currency, std::int64_t amount);
    void AddItem(const Account& account, const std::string& itemId, const std::string& itemClass,
                 std::optional<std::int64_t> remainingUses = std::nullopt, const std::string& customData = {});
    void SetReadOnly(const Account& account, const std::string& key, const std::string& jsonText);
    void SetXp(const Account& account, std::int64_t xp);

    // Starts the stand-in (port 0 picks a free one; later starts reuse the first port) and signs
    // every added account in.
    void Start();
    void Stop();
    StandinProcess& Standin() { return *_standin; }

    // One backend function called for the account; the envelope.
    nlohmann::json Call(const std::string& function, const nlohmann::json& body, Account& account);
    // Makes `sessionId` a match as the match server sees it: the hosting agent allocates the
    // session to a server registered by hand, and the server checks in each player's ticket.
    void OpenMatch(const std::string& sessionId, const std::vector<const Account*>& players);
    // EndMatch from the match server (with its credential unless `withCredential` is false).
    nlohmann::json EndMatch(const nlohmann::json& body, const std::string& sessionId, bool withCredential = true);
    nlohmann::json Wallet(Account& account);
    nlohmann::json Inventory(Account& account);
    // The instances of one item id in the inventory.
    std::vector<nlohmann::json> Items(Account& account, const std::string& itemId);
    // The read-only records {key: parsed value} and the set's version.
    nlohmann::json ReadOnly(Account& account, std::uint32_t* version = nullptr);
    nlohmann::json Post(const std::string& path, const nlohmann::json& body, Account& account);

    std::filesystem::path folder;
    // Arguments every later Start adds (such as "--test-now").
    std::vector<std::string> extraArgs;

private:
    Standin::StandinDatabase& Database();

    std::unique_ptr<Standin::StandinDatabase> _database;
    std::unique_ptr<StandinProcess> _standin;
    std::vector<std::unique_ptr<Account>> _owned;
    int _port = 0;
};

// The error message of a refused envelope ("" for a success).
std::string Refused(const nlohmann::json& envelope);

}  // namespace MarvaneTest
