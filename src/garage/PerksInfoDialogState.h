#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/IDialogState.h"
#include "backend/BackendEnumerators.h"

namespace Marvane::Dialogs {

// Opens the perks info screen on a kart: the kart and the perks it already has.
class PerksInfoDialogState : public IDialogState {
public:
    PerksInfoDialogState(Enumerators::KartId kartId, std::vector<Enumerators::Perk> purchasedPerks)
        : KartId(kartId), PurchasedPerks(std::move(purchasedPerks)) {}

    Enumerators::KartId KartId;
    std::vector<Enumerators::Perk> PurchasedPerks;
};

}  // namespace Marvane::Dialogs
