#pragma once

#include <chrono>

#include "platform/engine/Event.h"
#include "platform/engine/Time.h"

namespace Marvane {
class UserAuthenticationManager;
}

namespace Marvane::Model {

// Re-fetches all player data when the game regains focus or is paused, at most once per five
// minutes and never during a match.
class AppFocusHandler {
public:
    AppFocusHandler();
    ~AppFocusHandler();
    AppFocusHandler(const AppFocusHandler&) = delete;
    AppFocusHandler& operator=(const AppFocusHandler&) = delete;

    const std::chrono::minutes FETCH_INTERVAL;

    void Init();
    void OnFocus(bool hasFocus);
    void OnPause(bool paused);
    void FetchAllData();

    Engine::WallTime PreviousFetchDate() const { return _previousFetchDate; }

private:
    Engine::WallTime _previousFetchDate{};
    UserAuthenticationManager* _authManager = nullptr;
    Engine::EventToken _focusToken = 0;
    Engine::EventToken _pauseToken = 0;
};

}  // namespace Marvane::Model
