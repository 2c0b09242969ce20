/*
 * Packs a disconnect reason into a token as its raw int32 and turns a reason back into printable
 * text. The number is cast back unchecked on receipt, so the name lookup also has to answer for
 * values that match no enumerator.
 */
#include "netsession/DisconnectProtocolToken.h"

namespace Marvane {

std::shared_ptr<DisconnectProtocolToken> DisconnectProtocolToken::Init(DisconnectReason reason) {
    auto token = std::make_shared<DisconnectProtocolToken>();
    token->disconnectCode = static_cast<std::int32_t>(reason);
    return token;
}

const char* DisconnectReasonName(DisconnectReason reason) {
    switch (reason) {
        case DisconnectReason::Unknown: return "Unknown";
        case DisconnectReason::VersionMismatch: return "VersionMismatch";
        case DisconnectReason::HighPing: return "HighPing";
        case DisconnectReason::MatchStarted: return "MatchStarted";
        case DisconnectReason::NotLoaded: return "NotLoaded";
        case DisconnectReason::NotReady: return "NotReady";
    }
    return "Unknown";
}

}  // namespace Marvane
