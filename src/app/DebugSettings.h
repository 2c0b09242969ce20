#pragma once

namespace Marvane {

// The remotely tunable debug, disconnect and matchmaking switches; one instance owned by the
// application root. Its fields and their title-data source come with the debug tools.
class DebugSettings {
public:
    void Initialize() {}
};

}  // namespace Marvane
