#pragma once

#include <functional>

namespace Marvane {

// Captures what the screen shows into "RaceResult.png" in the temporary cache folder (each
// capture replaces the last) and opens the share sheet with it. Without state: every share
// makes a new one.
class ScreenshotMaker {
public:
    static constexpr const char* FileName = "RaceResult.png";

    // Returns at once. The capture waits for the end of the next frame, so what the caller
    // changed just before the call is in the picture; `callback` runs when the sheet closes.
    void TakeAndShareScreenshot(std::function<void()> callback);
};

}  // namespace Marvane
