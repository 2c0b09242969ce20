/*
 * Looks up suit and move records by linear search, returning pointers into the container's own
 * vectors, which adding or removing records can invalidate. Only the suit lookup replaces an
 * undefined value; an unknown move simply finds nothing.
 */
#include "backend/staticdata/DriverStaticDataContainer.h"

#include <string>

#include "platform/engine/Log.h"

namespace Marvane::StaticDatas::Drivers {

const DriverSuitStaticData* DriverStaticDataContainer::Get(Enumerators::DriverSuit suit) const {
    if (!Enumerators::IsDefined(suit)) {
        Engine::Debug::LogError("suit = " + std::to_string(static_cast<int>(suit)) +
                                " not defined in the Enum! Falling back to the default value.");
        suit = Enumerators::DriverSuit::Suit1;
    }
    for (const auto& record : suits) {
        if (record.suit == suit) return &record;
    }
    return nullptr;
}

DriverSuitStaticData* DriverStaticDataContainer::Get(Enumerators::DriverSuit suit) {
    // The cast to const picks the other overload, without which this would call itself forever;
    // dropping const again is allowed because this object is not const here.
    return const_cast<DriverSuitStaticData*>(static_cast<const DriverStaticDataContainer*>(this)->Get(suit));
}

const DriverMoveStaticData* DriverStaticDataContainer::Get(Enumerators::DriverMove move) const {
    for (const auto& record : moves) {
        if (record.move == move) return &record;
    }
    return nullptr;
}

}  // namespace Marvane::StaticDatas::Drivers
