/*
 * Hands out sprites by name, building one the first time its name is asked for and reusing it from
 * a process-wide map afterwards.
 */
#include <map>

#include "backend/staticdata/StaticDataJson.h"

namespace Model::StaticDatas {

Engine::UI::SpriteRef StaticSprites::Named(const std::string& name) {
    if (name.empty()) return nullptr;
    static std::map<std::string, Engine::UI::SpriteRef> sprites;
    auto& sprite = sprites[name];
    if (!sprite) sprite = Engine::UI::MakeSprite(name);
    return sprite;
}

}  // namespace Model::StaticDatas
