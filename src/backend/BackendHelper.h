#pragma once

#include <functional>

namespace Marvane {

// The guard through which every hosted-backend call made for the player runs.
class BackendHelper {
public:
    // When the hosted backend client is signed in, or this process hosts the match, hands the
    // action to the sign-in service's token check (which runs it); otherwise warns "Client isn't
    // logged in!!!" and drops it.
    static void CheckEntityTokenAndDoAction(std::function<void()> action);
};

}  // namespace Marvane
