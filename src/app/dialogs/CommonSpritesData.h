#pragma once

#include <vector>

#include "app/Enumerators.h"
#include "platform/ui/Sprite.h"

namespace Marvane {

struct FlyingCurrencyItemIcon {
    Enumerators::GameResourceId Type{};
    Engine::UI::SpriteRef Icon;
};

struct FlyingResourceItemIcon {
    Enumerators::StoreItemContentType Type{};
    Engine::UI::SpriteRef Icon;
};

// The common pictures of the menus: the default background and the flying-icon pictures.
struct CommonSpritesData {
    Engine::UI::SpriteRef backgroundMain;
    std::vector<FlyingCurrencyItemIcon> FlyingCurrencyItemIcons;
    std::vector<FlyingResourceItemIcon> FlyingResourceItemIcons;

    Engine::UI::SpriteRef GetBackground() const { return backgroundMain; }
    // The icon of the first entry of that type; none when no entry matches.
    Engine::UI::SpriteRef GetCurrencyItemSprite(Enumerators::GameResourceId type) const {
        for (const auto& e : FlyingCurrencyItemIcons)
            if (e.Type == type) return e.Icon;
        return nullptr;
    }
    Engine::UI::SpriteRef GetResourceItemSprite(Enumerators::StoreItemContentType type) const {
        for (const auto& e : FlyingResourceItemIcons)
            if (e.Type == type) return e.Icon;
        return nullptr;
    }
};

}  // namespace Marvane
