#include "platform/ui/RenderTexture.h"

#include <nlohmann/json.hpp>

namespace Engine::UI {

std::shared_ptr<RenderTexture> RenderTexture::FromJson(const std::string& text, std::string& error) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "a render texture must be a JSON object";
        return nullptr;
    }
    auto texture = std::make_shared<RenderTexture>();
    if (auto it = json.find("name"); it != json.end() && it->is_string()) texture->name = it->get<std::string>();
    if (texture->name.empty()) {
        error = "a render texture needs a name";
        return nullptr;
    }
    for (auto [key, field] : {std::pair{"width", &texture->width}, std::pair{"height", &texture->height}}) {
        auto it = json.find(key);
        if (it == json.end()) continue;
        if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 8192) {
            error = std::string("\"") + key + "\" must be a whole number in 1..8192";
            return nullptr;
        }
        *field = it->get<int>();
    }
    return texture;
}

}  // namespace Engine::UI
