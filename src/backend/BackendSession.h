#pragma once

#include <optional>
#include <string>

#include "platform/engine/Time.h"

namespace Marvane {

// What the backend clients need to know of the player's session with the hosted backend: who is
// signed in, with which entity token (and until when), and the session ticket the match server
// checks. The sign-in sets it and logout forgets it; nothing here is ever logged.
class BackendSession {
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

}  // namespace Marvane
