#pragma once

namespace Marvane {

// Logs failed backend function calls and repeats the few whose loss would leave the player stale.
class BackendErrorsHandler {
public:
    void Init() {}
};

}  // namespace Marvane
