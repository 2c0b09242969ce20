/*
 * Keeps descriptions of render textures and the bookkeeping around them, without pixel data.
 * FromJson builds a checked record from text, while GetTemporary and ReleaseTemporary maintain a
 * program-wide tally of temporaries. The shared active texture is what Texture2D::ReadPixels notes
 * as its source. Records are held by shared_ptr, so releasing a temporary adjusts the tally and
 * active but leaves the object to its remaining holders.
 */
#include "platform/ui/RenderTexture.h"

#include <nlohmann/json.hpp>

namespace Engine::UI {

std::shared_ptr<RenderTexture> RenderTexture::FromJson(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check reports through error.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "a render texture must be a JSON object";
        return nullptr;
    }
    auto texture = std::make_shared<RenderTexture>();
    // A name that is not a string is passed over and ends in the same error as a missing one.
    if (auto it = json.find("name"); it != json.end() && it->is_string()) texture->name = it->get<std::string>();
    if (texture->name.empty()) {
        error = "a render texture needs a name";
        return nullptr;
    }
    for (auto [key, field] : {std::pair{"width", &texture->width}, std::pair{"height", &texture->height}}) {
        auto it = json.find(key);
        if (it == json.end()) continue;
        // The type test comes first, so get is not called on text or other non-numbers; 256.0 is
        // refused as well, being a float. Reading as long long lets a value too large for int
        // reach the range check unwrapped.
        if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 8192) {
            error = std::string("\"") + key + "\" must be a whole number in 1..8192";
            return nullptr;
        }
        *field = it->get<int>();
    }
    if (auto it = json.find("depth"); it != json.end()) {
        const bool valid = it->is_number_integer() && (it->get<int>() == 0 || it->get<int>() == 16 ||
                                                       it->get<int>() == 24 || it->get<int>() == 32);
        if (!valid) {
            error = "\"depth\" must be 0, 16, 24 or 32";
            return nullptr;
        }
        texture->depth = it->get<int>();
    }
    if (auto it = json.find("antiAliasing"); it != json.end()) {
        const bool valid = it->is_number_integer() && (it->get<int>() == 1 || it->get<int>() == 2 ||
                                                       it->get<int>() == 4 || it->get<int>() == 8);
        if (!valid) {
            error = "\"antiAliasing\" must be 1, 2, 4 or 8";
            return nullptr;
        }
        texture->antiAliasing = it->get<int>();
    }
    return texture;
}

namespace {
int& Temporaries() {
    static int count = 0;
    return count;
}
int& TemporaryNumber() {
    static int number = 0;
    return number;
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::active;

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth, int antiAliasing, bool sRGB) {
    auto texture = std::make_shared<RenderTexture>();
    // The number only goes up, even after releases, so a later temporary does not repeat an
    // earlier name.
    texture->name = "TempRT_" + std::to_string(++TemporaryNumber());
    texture->width = width;
    texture->height = height;
    texture->depth = depth;
    texture->antiAliasing = antiAliasing;
    texture->sRGB = sRGB;
    ++Temporaries();
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture || texture->name.rfind("TempRT_", 0) != 0 || Temporaries() == 0) return;
    --Temporaries();
    // Otherwise active would keep the released texture alive and later reads would still name it.
    if (active == texture) active = nullptr;
}

int RenderTexture::TemporaryCount() { return Temporaries(); }

void Texture2D::ReadPixels(Rect source, int, int) {
    readRect = source;
    // Stores the name rather than the pointer, so this texture does not prolong the source's life.
    readFrom = RenderTexture::active ? RenderTexture::active->name : "";
}

}  // namespace Engine::UI
