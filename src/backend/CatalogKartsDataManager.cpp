/*
 * Brings two sources into the kart records: the store's catalogue supplies kart and skin values,
 * and title data supplies the parts table and vehicle stats. Both arrive through events subscribed
 * in Init, in whichever order they are raised. The two paths meet in _unlockParts, which title
 * data replaces and each kart update from the catalogue reads. Text that cannot be read is logged
 * and leaves the earlier values in place.
 */
#include "backend/CatalogKartsDataManager.h"

#include <string>

#include "app/ServiceLocator.h"
#include "app/extensions/EnumeratorsUtils.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/TitleDataManager.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"
#include "platform/json/JsonRecord.h"

namespace Core::Managers {

using Marvane::Enumerators::KartRarity;
using Marvane::StaticDatas::Karts::KartVehicleStats;

// These counts apply until a readable table arrives, so a catalogue that loads before the title
// data still has numbers to work with.
CatalogKartsDataManager::CatalogKartsDataManager()
    : _unlockParts{{KartRarity::Common, 100}, {KartRarity::Rare, 50}, {KartRarity::Epic, 25}} {}

void CatalogKartsDataManager::Init() {
    // Kept for Entry, which finds nothing while this is null; title data handed directly to the
    // handler is then ignored as well.
    _titleDataManager = Marvane::ServiceLocator::Get<Marvane::TitleDataManager>();
    if (_titleDataManager != nullptr) {
        _titleDataManager->OnGetTitleData.Subscribe(
            [this](const Marvane::TitleDataMap* data) { OnGetTitleDataHandler(data); }, this);
    }
    if (auto* shop = Marvane::ServiceLocator::Get<ShopManager>()) {
        shop->OnGetCatalogItems.Subscribe(
            [this](const std::vector<GameBackend::CatalogItem>& items) { OnGetCatalogItems(items); }, this);
    }
}

::Model::StaticDatas::StaticData& CatalogKartsDataManager::Data() {
    return _staticData != nullptr ? *_staticData : *::Model::StaticDatas::StaticDataLoader::Current();
}

void CatalogKartsDataManager::OnGetCatalogItems(const std::vector<GameBackend::CatalogItem>& items) {
    UpdateCatalogKartStaticData(items);
    UpdateKartSkinsData(items);
    // Raised last, so listeners find both karts and skins already updated.
    OnDataUpdatedFromCatalog.Raise();
}

void CatalogKartsDataManager::UpdateCatalogKartStaticData(const std::vector<GameBackend::CatalogItem>& items) {
    // Holds addresses into the caller's items, valid for this call only.
    std::vector<const GameBackend::CatalogItem*> karts;
    for (const auto& item : items) {
        if (item.ItemClass == Marvane::Constants::ITEM_CLASS_KART) karts.push_back(&item);
    }
    for (auto& record : Data().KartsData().KartsCollection()) {
        std::string name(Marvane::Enumerators::EnumName(record.id));
        const GameBackend::CatalogItem* found = nullptr;
        for (const auto* item : karts) {
            // The first item with the kart's name wins; a later duplicate is not reached.
            if (item->ItemId == name) {
                found = item;
                break;
            }
        }
        if (found == nullptr) {
            Engine::Debug::LogError("Can't find kart with id " + name);
            // The record keeps the values it had, and the remaining karts are still updated.
            continue;
        }
        // Passes the table as it stands now. Replacing the table does not run this update again;
        // that waits for the next catalogue.
        record.UpdateInfo(*found, &_unlockParts);
    }
}

void CatalogKartsDataManager::UpdateKartSkinsData(const std::vector<GameBackend::CatalogItem>& items) {
    std::vector<const GameBackend::CatalogItem*> skins;
    for (const auto& item : items) {
        if (item.ItemClass == Marvane::Constants::ITEM_CLASS_KART_SKIN) skins.push_back(&item);
    }
    for (auto& record : Data().KartsData().KartsCollection()) {
        for (const auto* item : skins) {
            Marvane::Enumerators::KartId kart{};
            // The order of the two tests matters: kart holds a meaningful id only after the parse
            // succeeds. An item whose id does not parse is passed over without a log line.
            if (!Marvane::EnumeratorsUtils::TryPartIdToKartId(item->ItemId, kart) || kart != record.id) continue;
            int skinId = Marvane::EnumeratorsUtils::SkinIdToInt(item->ItemId);
            auto* skin = record.FindSkin(skinId);
            // Reached only when the item belongs to this kart, so the error means that the kart is
            // known but has no skin of that number.
            if (skin == nullptr) {
                Engine::Debug::LogError("Can't find skin with id " + item->ItemId);
                continue;
            }
            skin->UpdateInfo(*item);
        }
    }
}

const std::string* CatalogKartsDataManager::Entry(const Marvane::TitleDataMap& titleData, const char* key) const {
    // Both conditions must hold: the service reports the key, and the map handed in contains it.
    // The result points into that map, so it must not outlive it.
    if (_titleDataManager == nullptr || !_titleDataManager->ContainsKey(key)) return nullptr;
    auto entry = titleData.find(key);
    return entry != titleData.end() ? &entry->second : nullptr;
}

void CatalogKartsDataManager::OnGetTitleDataHandler(const Marvane::TitleDataMap* titleData) {
    if (titleData == nullptr) {
        Engine::Debug::LogError("TITLE DATA == NULL!!!");
        return;
    }
    if (const std::string* text = Entry(*titleData, Marvane::Constants::TITLEDATA_RARITY_PARTS_COUNTS)) {
        std::map<KartRarity, int> parts;
        std::string error;
        // Read into a local map first, so text that fails to parse cannot leave _unlockParts half
        // filled. Success replaces the whole table: if the text lists only Common, the entries for
        // Rare and Epic are gone rather than kept at 50 and 25.
        if (JsonRecords::ReadText(*text, parts, error)) {
            _unlockParts = std::move(parts);
        } else {
            Engine::Debug::LogError(std::string(Marvane::Constants::TITLEDATA_RARITY_PARTS_COUNTS) +
                                    " could not be read: " + error);
        }
    }
    // Runs whether or not the parts table was present or readable; the two entries do not depend
    // on each other.
    UpdateKartsVehiceStats(titleData);
}

void CatalogKartsDataManager::UpdateKartsVehiceStats(const Marvane::TitleDataMap* titleData) {
    // Checked again because this method is public and can be called without the handler above.
    if (titleData == nullptr) return;
    const std::string* text = Entry(*titleData, Marvane::Constants::TITLEDATA_KARTS_VEHICLE_STATS);
    if (text == nullptr) return;
    std::map<std::string, KartVehicleStats> stats;
    std::string error;
    if (!JsonRecords::ReadText(*text, stats, error)) {
        Engine::Debug::LogError(std::string(Marvane::Constants::TITLEDATA_KARTS_VEHICLE_STATS) +
                                " could not be read: " + error);
        // Leaving here keeps every record's vehicle stats as they were.
        return;
    }
    // The text is parsed once above, and the same map is handed over with each record's id.
    for (auto& record : Data().KartsData().KartsCollection()) {
        TitleDataConfigurableVehicleStats::DeserializeStasFromTitleData(record.id, record.vehicleStats, &stats);
    }
}

}  // namespace Core::Managers
