#pragma once

#include <vector>

#include "backend/staticdata/StaticDataEnumerators.h"

namespace Marvane::Contexts {

// What a card list shows: the kart types (none listed: every type) and whether only the squad,
// with its empty places, is shown.
struct KartCardsFilter {
    std::vector<Enumerators::KartTypeId> kartTypeIds;
    bool isFavourite = false;
};

}  // namespace Marvane::Contexts
