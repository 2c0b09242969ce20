#include "backend/UserAuthenticationManager.h"

#include "platform/engine/Log.h"

namespace Marvane {

void UserAuthenticationManager::TryLogin() { Engine::Debug::Log("CONDITIONS->TryLogin"); }

void UserAuthenticationManager::FetchAllData() {}

}  // namespace Marvane
