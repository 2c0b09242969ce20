#include "backend/BackendHelper.h"

#include "app/ServiceLocator.h"
#include "backend/BackendSession.h"
#include "backend/UserAuthenticationManager.h"
#include "netschema/INetworkRuntime.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {

UserAuthenticationManager* AuthenticationService() {
    if (!ServiceLocator::Exists()) return nullptr;
    try {
        return ServiceLocator::Get<UserAuthenticationManager>();
    } catch (const std::exception&) {
        return nullptr;  // a registry without the sign-in service (tests)
    }
}

}  // namespace

void BackendHelper::CheckEntityTokenAndDoAction(std::function<void()> action) {
    const INetworkRuntime* runtime = CurrentNetworkRuntime();
    bool isHost = runtime != nullptr && runtime->IsServer();
    if (!BackendSession::IsSignedIn() && !isHost) {
        Engine::Debug::LogWarning("Client isn't logged in!!!");
        return;
    }
    if (UserAuthenticationManager* manager = AuthenticationService()) {
        manager->CheckEntityTokenAndDoAction(std::move(action));
    } else if (action) {
        action();
    }
}

}  // namespace Marvane
