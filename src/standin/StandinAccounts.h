#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/StandinDatabase.h"

namespace Standin {

struct SignInResult {
    std::string playerId;
    bool newlyCreated = false;
    // The previous sign-in; none for a new account.
    std::optional<std::int64_t> lastLoginUnix;
    std::string entityToken;
    std::string sessionTicket;
    std::int64_t expiresUnix = 0;
};

enum class SignInOutcome { SignedIn, AccountNotFound, Failed };

// The credential a sign-in names the account by. Each kind has its own ids: the same text as a
// custom id and as a device id names two accounts.
enum class LoginKind { CustomId, AndroidDevice, IosDevice };

// The accounts of the stand-in: sign-in by custom id or device id (each sign-in opens a fresh session with
// its own entity token and session ticket) and each account's inventory. The custom and device
// ids, the tokens and the tickets are stored only as digests.
class StandinAccounts {
public:
    explicit StandinAccounts(StandinDatabase& database) : _database(database) {}

    // Signs in the account of `customId`, creating it when missing and asked to. Sessions of the
    // account that have expired are dropped.
    SignInOutcome SignInWithCustomId(const std::string& customId, bool createAccount, std::int64_t nowUnix,
                                     std::int64_t tokenLifetimeSeconds, SignInResult& out, std::string& error);
    // Signs in by any credential kind and stores `customTags` (an object of texts) as the
    // account's latest tags with the time they were sent, in the same transaction.
    SignInOutcome SignIn(LoginKind kind, const std::string& id, bool createAccount,
                         const nlohmann::ordered_json& customTags, std::int64_t nowUnix,
                         std::int64_t tokenLifetimeSeconds, SignInResult& out, std::string& error);
    // The player's inventory as a list of item instances (an empty list when it holds nothing).
    std::optional<nlohmann::ordered_json> Inventory(const std::string& playerId, std::string& error);

private:
    StandinDatabase& _database;
};

}  // namespace Standin
