/*
 * Keeps a single player session for the whole process in the four variables below, which the
 * static methods read and write. SignIn replaces all four, a token refresh replaces two, and
 * ForgetAllCredentials empties them.
 */
#include "backend/BackendSession.h"

namespace Marvane {

namespace {
std::string g_playerId;
std::string g_entityToken;
std::string g_sessionTicket;
std::optional<Engine::WallTime> g_tokenExpiration;
}  // namespace

// Only the presence of the token counts: the expiry is not consulted, so a token past its time
// still reads as signed in.
bool BackendSession::IsSignedIn() { return !g_entityToken.empty(); }
// The reference follows later sign-ins and sign-outs; copy the string to keep the present value.
const std::string& BackendSession::EntityToken() { return g_entityToken; }
const std::string& BackendSession::PlayerId() { return g_playerId; }
const std::string& BackendSession::SessionTicket() { return g_sessionTicket; }
std::optional<Engine::WallTime> BackendSession::EntityTokenExpiration() { return g_tokenExpiration; }

void BackendSession::SignIn(std::string playerId, std::string entityToken,
                            std::optional<Engine::WallTime> tokenExpiration, std::string sessionTicket) {
    g_playerId = std::move(playerId);
    g_entityToken = std::move(entityToken);
    g_tokenExpiration = tokenExpiration;
    g_sessionTicket = std::move(sessionTicket);
}

// The player id and session ticket stay, so a refresh continues the same session.
void BackendSession::UpdateEntityToken(std::string entityToken, std::optional<Engine::WallTime> tokenExpiration) {
    g_entityToken = std::move(entityToken);
    g_tokenExpiration = tokenExpiration;
}

void BackendSession::ForgetAllCredentials() {
    g_playerId.clear();
    g_entityToken.clear();
    g_sessionTicket.clear();
    g_tokenExpiration.reset();
}

}  // namespace Marvane
