#include "backend/BackendSession.h"

namespace Marvane {

namespace {
std::string g_playerId;
std::string g_entityToken;
}  // namespace

bool BackendSession::IsSignedIn() { return !g_entityToken.empty(); }
const std::string& BackendSession::EntityToken() { return g_entityToken; }
const std::string& BackendSession::PlayerId() { return g_playerId; }

void BackendSession::SignIn(std::string playerId, std::string entityToken) {
    g_playerId = std::move(playerId);
    g_entityToken = std::move(entityToken);
}

void BackendSession::UpdateEntityToken(std::string entityToken) { g_entityToken = std::move(entityToken); }

void BackendSession::ForgetAllCredentials() {
    g_playerId.clear();
    g_entityToken.clear();
}

}  // namespace Marvane
