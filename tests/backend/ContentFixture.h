#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ProjectPaths.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/gamebackend/GameBackendRecords.h"
#include "platform/json/JsonRecord.h"

namespace MarvaneTest {

// The authored content as the game and the stand-in read it: the static data, the catalogue
// "PROD1" and the store "MainStore".
struct AuthoredContent {
    static std::filesystem::path Folder() { return std::filesystem::path(MARVANE_SOURCE_DIR) / "content"; }

    static std::string Text(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A fresh static data root read from content/staticdata; `error` says why it failed.
    static std::unique_ptr<Model::StaticDatas::StaticData> StaticData(std::string& error) {
        auto data = std::make_unique<Model::StaticDatas::StaticData>();
        if (!Model::StaticDatas::StaticDataLoader::LoadFolder(Folder() / "staticdata", *data, error)) return nullptr;
        return data;
    }

    static bool Catalog(GameBackend::GetCatalogItemsResult& out, std::string& error) {
        return JsonRecords::ReadOrderedText(Text(Folder() / "backend" / "catalogs" / "PROD1.json"), out, error);
    }

    static bool Store(GameBackend::GetStoreItemsResult& out, std::string& error) {
        return JsonRecords::ReadOrderedText(Text(Folder() / "backend" / "stores" / "MainStore.json"), out, error);
    }

    // One catalogue item from JSON text (read in order, as replies are).
    static GameBackend::CatalogItem Item(const std::string& json) {
        GameBackend::CatalogItem item;
        std::string error;
        JsonRecords::ReadOrderedText(json, item, error);
        return item;
    }
};

}  // namespace MarvaneTest
