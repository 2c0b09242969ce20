#include "backend/UserAuthenticationManager.h"

#include "platform/engine/Log.h"

namespace Marvane {

void UserAuthenticationManager::TryLogin() { Engine::Debug::Log("CONDITIONS->TryLogin"); }

void UserAuthenticationManager::FetchAllData() {}

void UserAuthenticationManager::CheckEntityTokenAndDoAction(std::function<void()> action) {
    if (action) action();
}

}  // namespace Marvane
