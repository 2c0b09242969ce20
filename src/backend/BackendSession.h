#pragma once

#include <string>

namespace Marvane {

// What the backend clients need to know of the player's session with the hosted backend: who is
// signed in and with which entity token. The sign-in sets it and logout forgets it; nothing here
// is ever logged.
class BackendSession {
public:
    static bool IsSignedIn();
    // The current entity token; empty when none.
    static const std::string& EntityToken();
    static const std::string& PlayerId();

    static void SignIn(std::string playerId, std::string entityToken);
    // A refreshed token of the same player.
    static void UpdateEntityToken(std::string entityToken);
    // Forgets all credentials.
    static void ForgetAllCredentials();
};

}  // namespace Marvane
