/*
 * Loads the authored catalogues and stores from JSON files, checks them against each other and
 * answers lookups from memory. Load reads both folders first, then takes the catalogues while
 * gathering the item ids of each version, and last the stores, whose versions and items are
 * checked against those ids. The lookups return pointers into the two maps, or null when nothing
 * matches. Load clears neither map, so it has to run once per object: a second run over the same
 * files would stop at the first catalogue as written twice.
 */
#include "standin/StandinCatalog.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace Standin {

namespace {

using nlohmann::ordered_json;

bool ReadFolder(const std::filesystem::path& folder, std::vector<std::pair<std::string, ordered_json>>& files,
                std::string& error) {
    // A content folder without catalogues or stores serves none.
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return true;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder.string() + " is not a folder";
        return false;
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    // When the folder cannot be opened the loop above runs zero times, so `ec` is what tells that
    // apart from an empty folder.
    if (ec) {
        error = "cannot read " + folder.string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the files load, and the first faulty one be
    // reported, in the same order on every run.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Parses without exceptions. A file that could not be opened leaves an empty text, which
        // fails here too and gets the same message.
        ordered_json json = ordered_json::parse(text.str(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            error = path.string() + ": not a JSON object";
            return false;
        }
        files.emplace_back(path.filename().string(), std::move(json));
    }
    return true;
}

// Null when the member is missing or not a string; otherwise points to the text inside `object`,
// not to a copy.
const std::string* TextMember(const ordered_json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Every element is an object with a non-empty "ItemId"; collects the ids.
bool ItemIds(const ordered_json& list, const std::string& file, std::set<std::string>& ids, std::string& error) {
    if (!list.is_array()) {
        error = file + ": the item list is not a list";
        return false;
    }
    for (const auto& item : list) {
        const std::string* id = item.is_object() ? TextMember(item, "ItemId") : nullptr;
        if (id == nullptr || id->empty()) {
            error = file + ": an item has no \"ItemId\"";
            return false;
        }
        if (!ids.insert(*id).second) {
            error = file + ": the item " + *id + " is listed twice";
            return false;
        }
    }
    return true;
}

}  // namespace

bool StandinCatalog::Load(const std::filesystem::path& backendFolder, std::string& error) {
    std::vector<std::pair<std::string, ordered_json>> catalogs;
    std::vector<std::pair<std::string, ordered_json>> stores;
    if (!ReadFolder(backendFolder / "catalogs", catalogs, error) || !ReadFolder(backendFolder / "stores", stores, error)) {
        return false;
    }
    // The ids by version, kept only during Load: they let the stores be checked by a set lookup
    // instead of a scan of the item list.
    std::map<std::string, std::set<std::string>> catalogIds;
    for (auto& [file, json] : catalogs) {
        const std::string* version = TextMember(json, "CatalogVersion");
        if (version == nullptr || version->empty()) {
            error = file + ": no \"CatalogVersion\"";
            return false;
        }
        if (_catalogs.contains(*version)) {
            error = file + ": the catalogue " + *version + " is written twice";
            return false;
        }
        ordered_json items = json.contains("Catalog") ? json["Catalog"] : ordered_json::array();
        if (!ItemIds(items, file, catalogIds[*version], error)) return false;
        // An item may name its own version; only one that does not gets the file's.
        for (auto& item : items) {
            if (!item.contains("CatalogVersion")) item["CatalogVersion"] = *version;
        }
        _catalogs[*version] = std::move(items);
    }
    for (auto& [file, json] : stores) {
        const std::string* version = TextMember(json, "CatalogVersion");
        const std::string* storeId = TextMember(json, "StoreId");
        // An empty version passes here but still fails below, since no catalogue is stored under
        // an empty version.
        if (version == nullptr || storeId == nullptr || storeId->empty()) {
            error = file + ": no \"CatalogVersion\" or \"StoreId\"";
            return false;
        }
        auto catalog = catalogIds.find(*version);
        if (catalog == catalogIds.end()) {
            error = file + ": no catalogue " + *version;
            return false;
        }
        if (!json.contains("Store")) json["Store"] = ordered_json::array();
        std::set<std::string> sold;
        if (!ItemIds(json["Store"], file, sold, error)) return false;
        for (const auto& id : sold) {
            if (!catalog->second.contains(id)) {
                error = file + ": the store sells " + id + ", which the catalogue " + *version + " lacks";
                return false;
            }
        }
        // The key is the pair, so one StoreId may occur again under another version.
        auto key = std::make_pair(*version, *storeId);
        if (_stores.contains(key)) {
            error = file + ": the store " + *storeId + " is written twice";
            return false;
        }
        // Rebuilt with four members in a fixed order; other members of the file are dropped.
        // "Store" is thus present in every stored entry, which StoreItem relies on, as at() throws
        // for a missing member.
        ordered_json store = ordered_json::object();
        store["CatalogVersion"] = *version;
        store["StoreId"] = *storeId;
        store["Store"] = json["Store"];
        store["MarketingData"] = json.contains("MarketingData") ? json["MarketingData"] : ordered_json(nullptr);
        _stores[key] = std::move(store);
    }
    return true;
}

const nlohmann::ordered_json* StandinCatalog::Catalog(const std::string& version) const {
    auto it = _catalogs.find(version);
    return it != _catalogs.end() ? &it->second : nullptr;
}

const nlohmann::ordered_json* StandinCatalog::Store(const std::string& version, const std::string& storeId) const {
    auto it = _stores.find({version, storeId});
    return it != _stores.end() ? &it->second : nullptr;
}

namespace {

// Scans the list in order, so the cost grows with its length. A null list is accepted, so that
// CatalogItem can pass on the result for an unknown version unchecked.
const nlohmann::ordered_json* FindItem(const nlohmann::ordered_json* list, const std::string& itemId) {
    if (list == nullptr || !list->is_array()) return nullptr;
    for (const auto& item : *list) {
        auto id = item.find("ItemId");
        if (id != item.end() && id->is_string() && id->get<std::string>() == itemId) return &item;
    }
    return nullptr;
}

}  // namespace

const nlohmann::ordered_json* StandinCatalog::CatalogItem(const std::string& version, const std::string& itemId) const {
    return FindItem(Catalog(version), itemId);
}

const nlohmann::ordered_json* StandinCatalog::StoreItem(const std::string& version, const std::string& storeId,
                                                        const std::string& itemId) const {
    const nlohmann::ordered_json* store = Store(version, storeId);
    return store == nullptr ? nullptr : FindItem(&store->at("Store"), itemId);
}

}  // namespace Standin
