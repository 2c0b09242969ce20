/*
 * Answers game-services calls on a platform without an account, and holds the client that may take
 * over. The slot starts empty, and Current() falls back to a static desktop client while it is, so
 * callers always get a usable object. A reference from Current() should not be kept across
 * SetCurrent, which gives up the slot's ownership of the previous client.
 */
#include "platform/mobile/GameServices.h"

#include "platform/engine/Log.h"

namespace Mobile {

namespace {

std::shared_ptr<IGameServices>& Slot() {
    static std::shared_ptr<IGameServices> services;
    return services;
}

}  // namespace

std::string_view ToString(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::Canceled: return "Canceled";
        case SignInStatus::NotAvailable: return "NotAvailable";
        case SignInStatus::InternalError: return "InternalError";
    }
    // Reached only by a value outside the enumerators.
    return "InternalError";
}

void DesktopGameServices::Activate(bool debugLogging) {
    _debugLogging = debugLogging && GameServices::DebugLoggingAllowed();
    DebugLog("activated; no game-services account on this platform");
}

// The callback runs before this returns, so a caller must have its own state ready first.
void DesktopGameServices::Authenticate(SignInInteractivity, std::function<void(SignInStatus)> onResult) {
    DebugLog("sign-in asked: not available");
    if (onResult) onResult(SignInStatus::NotAvailable);
}

void DesktopGameServices::RequestServerSideAccess(bool, std::function<void(const std::string&)> onCode) {
    DebugLog("server auth code asked: no account signed in");
    if (onCode) onCode(std::string());
}

void DesktopGameServices::SignOut() { DebugLog("sign-out: no account signed in"); }

void DesktopGameServices::DebugLog(std::string_view message) const {
    if (_debugLogging) Engine::Debug::Log(std::string("[GameServices] ") + std::string(message));
}

IGameServices& GameServices::Current() {
    static DesktopGameServices desktop;
    if (auto& services = Slot()) return *services;
    return desktop;
}

void GameServices::SetCurrent(std::shared_ptr<IGameServices> services) { Slot() = std::move(services); }

}  // namespace Mobile
