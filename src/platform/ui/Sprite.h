#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Math.h"

namespace Engine::UI {

// A picture as the interface sees it headless: its id (atlas entry or asset name) and its size
// in pixels. Pictures are shared and compared by identity.
struct Sprite {
    std::string name;
    Rect rect;

    float width() const { return rect.width; }
    float height() const { return rect.height; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, float width = 100, float height = 100) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), Rect(0, 0, width, height)});
}

}  // namespace Engine::UI
