/*
 * Holds one player session for the whole process in four file-local variables, so one player at
 * most is signed in. Signing in replaces the four together, a token refresh replaces two, and
 * forgetting empties them.
 */
#include "platform/gamebackend/PlayerSession.h"

namespace GameBackend {

namespace {
std::string g_playerId;
std::string g_entityToken;
std::string g_sessionTicket;
std::optional<Engine::WallTime> g_tokenExpiration;
}  // namespace

// The entity token alone decides; player id and ticket are not consulted.
bool PlayerSession::IsSignedIn() { return !g_entityToken.empty(); }
const std::string& PlayerSession::EntityToken() { return g_entityToken; }
const std::string& PlayerSession::PlayerId() { return g_playerId; }
const std::string& PlayerSession::SessionTicket() { return g_sessionTicket; }
std::optional<Engine::WallTime> PlayerSession::EntityTokenExpiration() { return g_tokenExpiration; }

void PlayerSession::SignIn(std::string playerId, std::string entityToken,
                            std::optional<Engine::WallTime> tokenExpiration, std::string sessionTicket) {
    g_playerId = std::move(playerId);
    g_entityToken = std::move(entityToken);
    g_tokenExpiration = tokenExpiration;
    g_sessionTicket = std::move(sessionTicket);
}

// Player id and session ticket stay as they were; an omitted expiration replaces the old one with
// none.
void PlayerSession::UpdateEntityToken(std::string entityToken, std::optional<Engine::WallTime> tokenExpiration) {
    g_entityToken = std::move(entityToken);
    g_tokenExpiration = tokenExpiration;
}

void PlayerSession::ForgetAllCredentials() {
    g_playerId.clear();
    g_entityToken.clear();
    g_sessionTicket.clear();
    g_tokenExpiration.reset();
}

}  // namespace GameBackend
