/*
 * Keeps a map from kart to its perks, rebuilt from the kart items in the inventory and edited
 * locally between updates. AddPerkFromItem gives each recognised kart an entry, empty if need be,
 * and the local edits and queries rely on that entry being there. The editing methods raise
 * OnChanged even when nothing differed, so listeners should expect repeats.
 */
#include "backend/model/UserPerksDataContainer.h"

#include <string>

#include "platform/engine/Log.h"

namespace Model {

namespace {

constexpr const char KART_ITEM_CLASS[] = "Kart";
constexpr const char PERKS_MEMBER[] = "perks";

void LogNoPerks(Marvane::Enumerators::KartId kartId) {
    Engine::Debug::Log("No perks for " + std::string(Marvane::Enumerators::EnumName(kartId)) + " available");
}

}  // namespace

void UserPerksDataContainer::Update(const GameBackend::UserDataMap&,
                                    const std::vector<GameBackend::ItemInstance>& inventory) {
    userPerkDatas.clear();
    for (const auto& item : inventory) {
        if (item.ItemClass == KART_ITEM_CLASS) AddPerkFromItem(item);
    }
    // Raised once for the whole rebuild, which is why AddPerkFromItem stays silent; a direct
    // caller of that method has to notify listeners itself.
    OnChanged.Raise();
}

void UserPerksDataContainer::AddPerkFromItem(const GameBackend::ItemInstance& item) {
    auto kart = Marvane::Enumerators::ParseEnum<KartId>(item.ItemId);
    if (!kart) {
        Engine::Debug::LogWarning("Kart item '" + item.ItemId + "' names no kart; its perks are skipped");
        return;
    }
    UserKartPerksData record;
    if (item.CustomData) {
        auto it = item.CustomData->find(PERKS_MEMBER);
        if (it != item.CustomData->end()) {
            // Parsed into a separate object so that a read failing halfway leaves `record` empty,
            // not partly filled.
            UserKartPerksData parsed;
            std::string error;
            if (JsonRecords::ReadText(it->second, parsed, error)) {
                record = parsed;
            } else {
                Engine::Debug::LogWarning("Perks of kart item '" + item.ItemId + "' do not parse: " + error);
            }
        }
    }
    // Stored even without perks, since AddPerkLocal ignores karts that have no entry. If two items
    // name the same kart, the later one wins.
    userPerkDatas[*kart] = record;
}

// Unlike AddPerkLocal, this creates the entry when the kart has none.
void UserPerksDataContainer::UpdatePerk(KartId kartId, const UserKartPerksData& record) {
    userPerkDatas[kartId] = record;
    OnChanged.Raise();
}

void UserPerksDataContainer::AddPerkLocal(KartId kartId, Perk perk) {
    auto it = userPerkDatas.find(kartId);
    if (it != userPerkDatas.end()) it->second.purchasedPerks.insert(perk);
    OnChanged.Raise();
}

void UserPerksDataContainer::RemovePerkLocal(KartId kartId, Perk perk) {
    auto it = userPerkDatas.find(kartId);
    if (it != userPerkDatas.end()) it->second.purchasedPerks.erase(perk);
    OnChanged.Raise();
}

// Removes the entry itself, so a later AddPerkLocal for this kart has no effect until UpdatePerk
// or an inventory item restores it.
void UserPerksDataContainer::RemoveKartPerksLocal(KartId kartId) {
    userPerkDatas.erase(kartId);
    OnChanged.Raise();
}

bool UserPerksDataContainer::CheckKartContainsPerk(KartId kartId, Perk perk) const {
    auto it = userPerkDatas.find(kartId);
    return it != userPerkDatas.end() && it->second.purchasedPerks.count(perk) != 0;
}

bool UserPerksDataContainer::TryGetPerksDataForKart(KartId kartId, UserKartPerksData& record) const {
    auto it = userPerkDatas.find(kartId);
    if (it == userPerkDatas.end()) {
        LogNoPerks(kartId);
        // Overwrites whatever the caller passed in, so no perks of another kart remain after a
        // failed lookup.
        record = UserKartPerksData{};
        return false;
    }
    record = it->second;
    return true;
}

bool UserPerksDataContainer::TryGetArrayOfPerksForKart(KartId kartId, std::vector<std::int32_t>& perks) const {
    perks.clear();
    auto it = userPerkDatas.find(kartId);
    if (it == userPerkDatas.end()) {
        LogNoPerks(kartId);
        return false;
    }
    for (Perk perk : it->second.purchasedPerks) perks.push_back(static_cast<std::int32_t>(perk));
    return true;
}

}  // namespace Model
