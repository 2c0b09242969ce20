#pragma once

namespace Marvane {

// Screens narrower than 1.6 : 1 count as tablets; evaluated anew on every call.
class TabletsAdapterHelper {
public:
    static constexpr float TABLET_THRESHOLD = 1.6f;
    static bool IsTablet();
};

}  // namespace Marvane
