#pragma once

#include <cstdint>

#include "platform/net/ProtocolToken.h"

namespace Marvane {

// The attach token of a spawned projectile entity: the packed network id of the kart that fired.
class ProjectileProtocolToken final : public Net::IProtocolToken {
public:
    std::uint64_t casterNetworkId = 0;

    bool Serialize(Net::TokenStream& stream) override { return stream.SerializeUInt64(casterNetworkId); }
};

}  // namespace Marvane
