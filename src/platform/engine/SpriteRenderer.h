#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Engine {

// A picture drawn in the world at its object's place, tinted by `color`.
class SpriteRenderer : public Component {
public:
    UI::SpriteRef sprite;
    Color color = Color::White();

    bool WantsUpdate() const override { return false; }
};

}  // namespace Engine
