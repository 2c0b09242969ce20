#pragma once

#include <optional>
#include <string>

#include "platform/json/JsonRecord.h"

namespace GameBackend {

// The match server's check of a connecting player's session ticket. With PlayerId set, a ticket
// of another player is refused as well.
struct AuthenticateSessionTicketRequest {
    std::string SessionTicket;
    std::optional<std::string> PlayerId;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = AuthenticateSessionTicketRequest;
        return std::make_tuple(Field("SessionTicket", &T::SessionTicket), Field("PlayerId", &T::PlayerId));
    }
};

struct AuthenticateSessionTicketResult {
    // The backend player id the ticket belongs to.
    std::string PlayerId;
    // The player's leaderboard continent as its two-letter code ("EU"); empty without one.
    std::string Continent;

    // The continent's number (AF 0, AN 1, AS 2, EU 3, NA 4, OC 5, SA 6); none for an empty or
    // unknown code.
    std::optional<int> ContinentNumber() const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = AuthenticateSessionTicketResult;
        return std::make_tuple(Field("PlayerId", &T::PlayerId), Field("Continent", &T::Continent));
    }
};

// The match server's read of a player's inventory (what the player owns), for a player whose
// ticket it checked for the match session.
struct ServerGetUserInventoryRequest {
    std::string PlayerId;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("PlayerId", &ServerGetUserInventoryRequest::PlayerId));
    }
};

}  // namespace GameBackend
