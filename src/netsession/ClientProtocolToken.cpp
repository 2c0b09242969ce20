/*
 * Moves the token's fields through a stream, compares two tokens and prints one for the log. The
 * three methods each list the fields by hand, so a new field has to be added in all of them.
 */
#include "netsession/ClientProtocolToken.h"

#include <sstream>

namespace Marvane {

// The && chain stops at the first field the stream refuses and returns false, leaving the later
// fields untouched. Both ends need the same field order.
bool ClientProtocolToken::Serialize(Net::TokenStream& stream) {
    return stream.SerializeInt32(continentCode) && stream.SerializeInt32(playerId) && stream.SerializeInt32(kartId) &&
           stream.SerializeInt32(skinId) && stream.SerializeInt32(buildNumber) && stream.SerializeText(name) &&
           stream.SerializeText(backendClientSessionTicket) && stream.SerializeText(backendId) &&
           stream.SerializeText(environment) && stream.SerializeInt32(suit) && stream.SerializeText(expectedBots) &&
           stream.SerializeInt32Array(perks);
}

bool ClientProtocolToken::operator==(const ClientProtocolToken& other) const {
    return continentCode == other.continentCode && playerId == other.playerId && kartId == other.kartId &&
           skinId == other.skinId && buildNumber == other.buildNumber && name == other.name &&
           backendClientSessionTicket == other.backendClientSessionTicket && backendId == other.backendId &&
           environment == other.environment && suit == other.suit && expectedBots == other.expectedBots &&
           perks == other.perks;
}

std::string ClientProtocolToken::ToLogString() const {
    std::ostringstream out;
    out << "continentCode=" << continentCode << ", playerId=" << playerId << ", kartId=" << kartId
        << ", skinId=" << skinId << ", buildNumber=" << buildNumber << ", name=" << name
        << ", backendClientSessionTicket=<ticket: " << backendClientSessionTicket.size() << " bytes>"
        << ", backendId=" << backendId << ", environment=" << environment << ", suit=" << suit
        << ", expectedBots=" << expectedBots << ", perks=[";
    // The separator goes before each element but the first, so perks 3 and 7 print as [3,7] and an
    // empty list as [].
    for (std::size_t i = 0; i < perks.size(); ++i) out << (i == 0 ? "" : ",") << perks[i];
    out << "]";
    return out.str();
}

}  // namespace Marvane
