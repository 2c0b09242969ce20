#pragma once

#include <cstdint>
#include <memory>

#include "netsession/DisconnectReason.h"
#include "platform/net/ProtocolToken.h"

namespace Marvane {

// The token with which the host tells a client why it was dropped: one int32, the reason.
class DisconnectProtocolToken final : public Net::IProtocolToken {
public:
    // The raw number as received; a peer may send a number outside DisconnectReason.
    std::int32_t disconnectCode = 0;

    // Stores the reason and returns the token, ready for the runtime's disconnect call.
    static std::shared_ptr<DisconnectProtocolToken> Init(DisconnectReason reason);

    DisconnectReason GetDisconnectReason() const { return static_cast<DisconnectReason>(disconnectCode); }

    bool Serialize(Net::TokenStream& stream) override { return stream.SerializeInt32(disconnectCode); }
};

}  // namespace Marvane
