#pragma once

#include <optional>
#include <string>

#include "platform/engine/Time.h"

namespace GameBackend {

// The player's session with the hosted backend: who is signed in, with which entity token (and
// until when), and the session ticket the match server checks. The client's sign-in sets it and
// logout forgets it; every player call carries its token. Nothing here is ever logged.
class PlayerSession {
public:
    static bool IsSignedIn();
    // The current entity token; empty when none.
    static const std::string& EntityToken();
    static const std::string& PlayerId();
    // The session ticket of the last sign-in; empty when none.
    static const std::string& SessionTicket();
    // When the entity token expires (UTC); none when unknown or nobody is signed in.
    static std::optional<Engine::WallTime> EntityTokenExpiration();

    static void SignIn(std::string playerId, std::string entityToken,
                       std::optional<Engine::WallTime> tokenExpiration = std::nullopt, std::string sessionTicket = {});
    // A refreshed token of the same player.
    static void UpdateEntityToken(std::string entityToken,
                                  std::optional<Engine::WallTime> tokenExpiration = std::nullopt);
    // Forgets all credentials.
    static void ForgetAllCredentials();
};

}  // namespace GameBackend
