#pragma once

#include <optional>
#include <set>
#include <string>

#include "standin/StandinCatalog.h"
#include "standin/StandinDatabase.h"
#include "standin/StandinRules.h"
#include "standin/StandinServer.h"

namespace Standin {

// The backend function ChangeNickname: sets the account's title display name. The name must be 3
// to 12 characters of [A-Za-z0-9], pass the profanity list (the whole name without digits and
// hyphens, and each of its capitalised parts) and belong to no other account (letter case aside);
// a refused name is answered with error 1058. The change is free while the inventory holds no
// "ChangeNameCoupon"; later ones cost the coupon's first catalogue price, which the request must
// name. The first change grants the coupon; the reply lists the player's coupon either way.
class StandinNickname {
public:
    StandinNickname(StandinDatabase& database, const StandinCatalog& catalog, const StandinRules& rules)
        : _database(database), _catalog(catalog), _rules(rules) {}

    Envelope ChangeNickname(const FunctionCall& call);

    // Why a name is refused ("TooShort", "TooLong", "InvalidCharacters", "NotAllowed"); none when it passes.
    static std::optional<std::string> NameRefusal(const std::string& name, const std::set<std::string>& profanity);

private:
    StandinDatabase& _database;
    const StandinCatalog& _catalog;
    const StandinRules& _rules;
};

}  // namespace Standin
