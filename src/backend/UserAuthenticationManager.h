#pragma once

#include "app/IService.h"
#include "backend/BackendSession.h"
#include "platform/engine/Event.h"

namespace Marvane {

// Sign-in to the hosted game backend and the backend session. Sign-in itself comes with its own
// flow; until then TryLogin takes only its first step.
class UserAuthenticationManager : public IService {
public:
    void Init() override {}
    void Dispose() override {}

    // Starts the client's sign-in (the terms gate, then silent or interactive sign-in).
    void TryLogin();
    // Reloads the whole player when signed in.
    void FetchAllData();
    // True while the hosted backend client holds an entity token.
    bool HasBackendSession() const { return !BackendSession::EntityToken().empty(); }

    // Raised when the player logs out, before the session's credentials are forgotten.
    Engine::Event<> OnLogout;
};

}  // namespace Marvane
