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

    // Publishes the driver suit (its number in decimals) as the backend profile's avatar address,
    // so other players' lists can show the player's helmet. A failure is logged; the next sign-in
    // or suit change sends it again.
    static void UpdatePlayerAvatarHelmet(int suit, std::function<void()> onSuccess = {},
                                         std::function<void()> onFailed = {});
};

}  // namespace Marvane
