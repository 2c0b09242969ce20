#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace Standin {

// The authored catalogues and stores (content/backend/catalogs/*.json, content/backend/stores/*.json),
// read once at start and served as written, the order of every object's members kept.
class StandinCatalog {
public:
    // Reads both folders (a missing folder holds nothing). False with `error` when a file does not read, names its version or store
    // twice, lists an item without an id, or a store sells an item its catalogue lacks.
    bool Load(const std::filesystem::path& backendFolder, std::string& error);

    // The items of a catalogue version (a JSON list); none for an unknown version.
    const nlohmann::ordered_json* Catalog(const std::string& version) const;
    // A store of a catalogue version: {"CatalogVersion", "StoreId", "Store": [...], "MarketingData"}.
    const nlohmann::ordered_json* Store(const std::string& version, const std::string& storeId) const;

    // The first item of a catalogue version with that id; none when either is unknown.
    const nlohmann::ordered_json* CatalogItem(const std::string& version, const std::string& itemId) const;
    // The first entry of a store selling that item id; none when the store or the item is unknown.
    const nlohmann::ordered_json* StoreItem(const std::string& version, const std::string& storeId,
                                            const std::string& itemId) const;

    std::size_t CatalogCount() const { return _catalogs.size(); }
    std::size_t StoreCount() const { return _stores.size(); }

private:
    std::map<std::string, nlohmann::ordered_json> _catalogs;
    std::map<std::pair<std::string, std::string>, nlohmann::ordered_json> _stores;
};

}  // namespace Standin
