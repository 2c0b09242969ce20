/*
 * Turns JSON text into an atlas of named sprites and looks them up by name. FromJson hands out an
 * atlas only when the whole text passes, so one bad entry discards the sprites read before it.
 * Requests are separate: RequestAtlas passes a tag and a callback to the subscribers of one shared
 * event.
 */
#include "platform/engine/SpriteAtlas.h"

#include <nlohmann/json.hpp>

namespace Engine {

// Linear search: null entries are skipped and the first of two equal names wins.
UI::SpriteRef SpriteAtlas::GetSprite(const std::string& spriteName) const {
    for (const auto& sprite : sprites)
        if (sprite && sprite->name == spriteName) return sprite;
    return nullptr;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromJson(const std::string& text, std::string& error) {
    // With exceptions off, a syntax error yields a discarded value, which the next check catches.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "a sprite atlas must be a JSON object";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    if (auto it = json.find("name"); it != json.end() && it->is_string()) atlas->name = it->get<std::string>();
    if (atlas->name.empty()) {
        error = "a sprite atlas needs a name";
        return nullptr;
    }
    if (auto it = json.find("sprites"); it != json.end()) {
        if (!it->is_array()) {
            error = "\"sprites\" must be an array";
            return nullptr;
        }
        for (const auto& entry : *it) {
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
                error = "every sprite needs a name";
                return nullptr;
            }
            // A missing or non-numeric size becomes 100, so {"name": "a", "width": 64} gives 64 by
            // 100.
            auto size = [&entry](const char* key) {
                auto found = entry.find(key);
                return found != entry.end() && found->is_number() ? found->get<float>() : 100.0f;
            };
            float width = size("width");
            float height = size("height");
            atlas->sprites.push_back(UI::MakeSprite(entry["name"].get<std::string>(), width, height));
        }
    }
    return atlas;
}

Event<const std::string&, SpriteAtlasManager::Answer>& SpriteAtlasManager::atlasRequested() {
    static Event<const std::string&, Answer> e;
    return e;
}

bool SpriteAtlasManager::RequestAtlas(const std::string& tag, Answer answer) {
    // Without a subscriber the callback is dropped uncalled, so false is the caller's only signal.
    if (!atlasRequested().HasSubscribers()) return false;
    atlasRequested().Raise(tag, std::move(answer));
    return true;
}

}  // namespace Engine
