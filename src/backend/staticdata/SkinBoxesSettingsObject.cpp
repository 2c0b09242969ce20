/*
 * Leads from a catalogue item to its skin box record: the custom data string is parsed as JSON,
 * its "boxType" name becomes a ShopSpriteId, and that id is searched for in skinBoxDatas.
 */
#include "backend/staticdata/SkinBoxesSettingsObject.h"

#include <nlohmann/json.hpp>

#include "platform/json/BoundedJson.h"

namespace Marvane::Contexts::DailyRewards {

Engine::UI::SpriteRef SkinBoxesSettingsObject::GetBoxSpite(std::optional<Enumerators::ShopSpriteId> boxType) const {
    if (!boxType) return nullptr;
    for (const auto& data : skinBoxDatas)
        if (data.boxType == *boxType) return data.boxSprite;
    return nullptr;
}

std::optional<SkinBoxCustomData> SkinBoxesSettingsObject::GetSkinBoxCustomData(const GameBackend::CatalogItem& item) {
    if (item.CustomData.empty()) return std::nullopt;
    nlohmann::json custom = BoundedJson::Parse(item.CustomData);
    if (!custom.is_object()) return std::nullopt;
    auto type = custom.find("boxType");
    // The string test must precede get<std::string>, which throws on a number or other non-string
    // value.
    if (type == custom.end() || !type->is_string() || type->get<std::string>().empty()) return std::nullopt;
    SkinBoxCustomData data;
    if (!Enumerators::TryParseEnum(type->get<std::string>(), false, data.boxType)) return std::nullopt;
    return data;
}

const SkinBoxData* SkinBoxesSettingsObject::GetData(const GameBackend::CatalogItem& item) const {
    auto custom = GetSkinBoxCustomData(item);
    if (!custom) return nullptr;
    // The first record of the type wins. The pointer leads into skinBoxDatas and lasts only while
    // that vector is unchanged.
    for (const auto& data : skinBoxDatas)
        if (data.boxType == custom->boxType) return &data;
    return nullptr;
}

}  // namespace Marvane::Contexts::DailyRewards
