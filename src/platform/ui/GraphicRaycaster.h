#pragma once

#include "platform/engine/Component.h"

namespace Engine::UI {

// Marks a canvas whose graphics take pointer hits; a nested canvas added at run time carries
// one so that its graphics stay pressable. Hit tests already reach every canvas, so it holds
// no state of its own.
class GraphicRaycaster : public Component {
public:
    bool WantsUpdate() const override { return false; }
};

}  // namespace Engine::UI
