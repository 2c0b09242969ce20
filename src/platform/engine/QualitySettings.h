#pragma once

#include <string>

namespace Engine {

// The renderer's quality switches. Headless nothing is drawn, so the render-pipeline preset is
// only the name of the preset in force; tests and logs read it.
class QualitySettings {
public:
    // Frames between buffer swaps; 0 lets the target frame rate pace the loop.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // Name of the active render-pipeline preset; empty for the built-in default.
    static const std::string& renderPipeline();
    static void SetRenderPipeline(std::string preset);
    static void ResetForTests();
};

}  // namespace Engine
