#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/ProtocolToken.h"

namespace Marvane {

// The connect token a client hands over when it joins a session, and the attach token of every
// kart entity. Fields travel in the order below; texts are UTF-8 with a 16-bit byte count.
class ClientProtocolToken final : public Net::IProtocolToken {
public:
    // The player's leaderboard continent as the backend's continent code (AF 0 .. SA 6).
    std::int32_t continentCode = 0;
    // The match player id; set only in a kart's attach token, 0 in a connect token.
    std::int32_t playerId = 0;
    // Enumerators::KartId number of the selected kart.
    std::int32_t kartId = 0;
    // Skin id of that kart's current skin.
    std::int32_t skinId = 0;
    // ApplicationExtensions::BuildNumber of the sender.
    std::int32_t buildNumber = 0;
    std::string name;
    // The player's session ticket of the hosted backend. Secret: never log it (see ToLogString).
    std::string backendClientSessionTicket;
    // The player's backend player id.
    std::string backendId;
    // The sender's environment label, "PROD1".
    std::string environment;
    // Enumerators::DriverSuit number of the selected driver suit.
    std::int32_t suit = 0;
    // The bot roster text (MatchmakingHelper::Convert).
    std::string expectedBots;
    // Enumerators::Perk numbers bought for the selected kart; empty when there are none.
    std::vector<std::int32_t> perks;

    bool Serialize(Net::TokenStream& stream) override;

    // Every field for a log line, the session ticket replaced by its length ("<ticket: 32 bytes>").
    std::string ToLogString() const;

    bool operator==(const ClientProtocolToken& other) const;
};

}  // namespace Marvane
