/*
 * Answers a request to change a display name in two stages. The request, the name and the coupon's
 * catalogue entry are checked first, before a transaction is opened. One transaction then settles
 * price, uniqueness and balance and does the writing, so those checks and the writes belong
 * together. Inside it a refusal travels out through `refused` and a storage fault through `error`,
 * because both end the transaction by returning false.
 */
#include "standin/StandinNickname.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "backend/Constants.h"
#include "standin/StandinLedger.h"

namespace Standin {

namespace {

using Marvane::Constants;

std::string Lower(std::string text) {
    // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

Envelope NameRefused(const std::string& reason) {
    Envelope envelope = Refusal(EconomyError::NameNotAvailable, "NameNotAvailable");
    envelope.data["ErrorDetails"] = {{"name", nlohmann::ordered_json::array({reason})}};
    return envelope;
}

}  // namespace

// The first rule broken decides the answer. Lengths are counted in bytes. The word list is matched
// by exact lookup of lower-cased text, not by substring, so its entries only match when they are
// stored in lower case.
std::optional<std::string> StandinNickname::NameRefusal(const std::string& name, const std::set<std::string>& profanity) {
    if (name.size() < static_cast<std::size_t>(Constants::PLAYER_NAME_LENGTH_MIN)) return std::string("TooShort");
    if (name.size() > static_cast<std::size_t>(Constants::PLAYER_NAME_LENGTH_MAX)) return std::string("TooLong");
    bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
    if (!plain) return std::string("InvalidCharacters");
    std::string rest;
    for (char c : name) {
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') rest.push_back(c);
    }
    // A name of digits alone, such as "12345", leaves nothing to look up and passes.
    if (rest.empty()) return std::nullopt;
    if (profanity.contains(Lower(rest))) return std::string("NotAllowed");
    // "XxBadWord" hides a listed word among capitalised parts.
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // "BadWord" splits into "Bad" and "Word". The test for i > 0 keeps a leading capital from
        // leaving an empty first part behind.
        if (i > 0 && rest[i] >= 'A' && rest[i] <= 'Z') parts.emplace_back();
        parts.back().push_back(rest[i]);
    }
    for (const auto& part : parts) {
        if (profanity.contains(Lower(part))) return std::string("NotAllowed");
    }
    return std::nullopt;
}

Envelope StandinNickname::ChangeNickname(const FunctionCall& call) {
    std::string why;
    auto request = ReadPurchaseRequest(call.body, why);
    if (!request || request->itemId != Constants::ITEM_ID_CHANGE_NAME) {
        return Refusal(EconomyError::InvalidParams, "InvalidParams");
    }
    auto name = request->customTags.find("name");
    // A missing name gets the same answer as an empty one.
    if (name == request->customTags.end()) return NameRefused("TooShort");
    if (auto reason = NameRefusal(name->second, _rules.ProfaneWords())) return NameRefused(*reason);
    const nlohmann::ordered_json* coupon = _catalog.CatalogItem(request->catalogVersion, Constants::ITEM_ID_CHANGE_NAME);
    if (coupon == nullptr) return Refusal(EconomyError::ItemNotFound, "ItemNotFound");
    std::string couponCurrency;
    std::int64_t couponPrice = 0;
    // Only the first price entry counts; ordered_json keeps the catalogue's own order, so "first"
    // is well defined.
    if (auto prices = coupon->find("VirtualCurrencyPrices");
        prices != coupon->end() && prices->is_object() && !prices->empty() && prices->begin()->is_number_integer()) {
        couponCurrency = prices->begin().key();
        couponPrice = prices->begin()->get<std::int64_t>();
    }

    StandinLedger ledger(_database, _catalog);
    std::optional<Envelope> refused;
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    std::string error;
    bool ok = _database.Transaction(
        [&](std::string& err) {
            auto held = ledger.Items(call.playerId, Constants::ITEM_ID_CHANGE_NAME, err);
            if (!held) return false;
            bool free = held->empty();
            std::int64_t price = free ? 0 : couponPrice;
            // The client must state the price it expects to pay. With a coupon priced at 500, the
            // first change must say 0 and a later one 500; a client that still says 0 gets
            // WrongPrice instead of an unexpected charge.
            if (request->price != price) {
                refused = Refusal(EconomyError::WrongPrice, "WrongPrice");
                return false;
            }
            if (price > 0 && request->virtualCurrency != couponCurrency) {
                refused = Refusal(EconomyError::WrongVirtualCurrency, "WrongVirtualCurrency");
                return false;
            }
            // Leaving out the player's own row lets "bob" become "Bob". NOCASE folds ASCII letters
            // only, which is enough because NameRefusal admits no others.
            auto taken = _database.Query(
                "SELECT 1 FROM accounts WHERE display_name = ?1 COLLATE NOCASE AND player_id <> ?2",
                {name->second, call.playerId}, err);
            if (!taken) return false;
            if (!taken->empty()) {
                refused = NameRefused("InUse");
                return false;
            }
            if (price > 0) {
                auto balance = ledger.Balance(call.playerId, couponCurrency, err);
                if (!balance) return false;
                if (*balance < price) {
                    refused = Refusal(EconomyError::InsufficientFunds, "InsufficientFunds");
                    return false;
                }
                if (!ledger.AddCurrency(call.playerId, couponCurrency, -price, err)) return false;
            }
            if (!_database.Execute("UPDATE accounts SET display_name = ?1 WHERE player_id = ?2",
                                   {name->second, call.playerId}, err)) {
                return false;
            }
            // Holding the coupon is what marks the free change as used, so it is granted here
            // along with the new name. A change made while one is held grants no second one.
            if (free) {
                return ledger.GrantItem(call.playerId, request->catalogVersion, *coupon, 1, couponCurrency, 0,
                                        EconomyNowUnix(), listed, err);
            }
            // Not free means `held` has at least one entry, so front() exists.
            auto entry = ledger.Listed(held->front().instanceId, std::nullopt, err);
            if (!entry) return false;
            listed.push_back(std::move(*entry));
            return true;
        },
        error);
    // Tested before `ok`, since a refusal also makes the transaction report failure and would
    // otherwise be answered as a storage fault.
    if (refused) return *refused;
    if (!ok) return StorageFailure("ChangeNickname", error);
    return Envelope::Ok(nlohmann::ordered_json{{"Items", std::move(listed)}});
}

}  // namespace Standin
