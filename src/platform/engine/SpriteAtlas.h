#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/Sprite.h"

namespace Engine {

// A named sheet of sprites, loaded as one asset. Its object name is what late-binding requests
// are matched against.
class SpriteAtlas {
public:
    std::string name;
    std::vector<UI::SpriteRef> sprites;

    int spriteCount() const { return static_cast<int>(sprites.size()); }
    // The sprite of that name, or none.
    UI::SpriteRef GetSprite(const std::string& spriteName) const;

    // Content form: {"name": "CommonAtlas", "sprites": [{"name": "icon_coin", "width": 64, "height": 64}]}.
    // None (with `error`) for malformed text.
    static std::shared_ptr<SpriteAtlas> FromJson(const std::string& text, std::string& error);
};

using SpriteAtlasRef = std::shared_ptr<const SpriteAtlas>;

// Late binding of atlases: interface pictures that name an atlas not built into the program ask
// for it by tag, and whoever listens answers through the callback (or never).
class SpriteAtlasManager {
public:
    using Answer = std::function<void(SpriteAtlasRef)>;
    static Event<const std::string&, Answer>& atlasRequested();
    // Raises a request; false when nobody listens.
    static bool RequestAtlas(const std::string& tag, Answer answer);
};

}  // namespace Engine
