#pragma once

namespace Engine::UI {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// The device's orientation. Unless a test or the platform sets it, it follows the screen's
// shape: landscape-left when wider than high, portrait otherwise.
class Display {
public:
    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);
    // Back to following the screen's shape.
    static void ClearOrientation();
};

}  // namespace Engine::UI
