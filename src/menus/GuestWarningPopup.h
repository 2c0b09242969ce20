#pragma once

#include <functional>
#include <set>

#include "app/Enumerators.h"

namespace Marvane {

// Reminds a guest (an account bound to this device) that progress can be lost, and offers to
// link an account. A player signed in with an outside account never sees it.
class GuestWarningPopup {
public:
    GuestWarningPopup() = delete;

    // The starter karts after whose assembly no warning is offered.
    static const std::set<Enumerators::KartId> EXCLUDED_KARTS;

    // For a guest (saved kind None or DeviceId): the confirmation popup; confirming runs
    // `acceptCallback`, cancelling runs `declineCallback`, each after the popup has closed.
    // Anyone else: `declineCallback` at once. Either callback may be missing.
    static void TryShowWarning(std::function<void()> acceptCallback, std::function<void()> declineCallback);
};

}  // namespace Marvane
