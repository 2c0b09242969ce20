#pragma once

#include "platform/net/ProtocolToken.h"

namespace Marvane {

// The attach token of an item-giver entity made for a dropped weapon.
class PowerupProtocolToken final : public Net::IProtocolToken {
public:
    // The pickup was dropped by a kart.
    bool droppedOnDeath = false;
    // Seconds until the pickup expires; -1, or any value not above 0, means it never expires.
    float lifetime = -1.0f;

    bool HasLifetime() const { return lifetime > 0.0f; }

    bool Serialize(Net::TokenStream& stream) override {
        return stream.SerializeBool(droppedOnDeath) && stream.SerializeFloat(lifetime);
    }
};

}  // namespace Marvane
