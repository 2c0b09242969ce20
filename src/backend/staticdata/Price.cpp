/*
 * Checks a price against a user's wallet first and kart parts last, stopping at the first
 * shortfall.
 */
#include "backend/staticdata/Price.h"

#include "backend/model/User.h"

namespace Marvane::Model::Prices {

bool Price::EnoughOn(::Model::User& user) const {
    const auto& wallet = user.GameResourceContainer();
    if (wallet.GetCount(Enumerators::GameResourceId::SoftCurrency) < softCurrency) return false;
    if (wallet.GetCount(Enumerators::GameResourceId::HardCurrency) < hardCurrency) return false;
    if (!parts) return true;
    for (const PartPrice& row : *parts) {
        // A row asking for zero parts is skipped before the lookup, so its kart need not be found.
        if (row.count == 0) continue;
        const auto* kart = user.KartsDataContainer().Find(row.kartId);
        if (kart == nullptr) return false;
        return kart->partsCount >= row.count;
    }
    return true;
}

}  // namespace Marvane::Model::Prices
