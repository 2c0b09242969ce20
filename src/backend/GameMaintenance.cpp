/*
 * Holds the maintenance flag and web links, and re-reads them from one title-data entry when
 * asked. Initialize must run before Refresh, since it fetches the service that Refresh reads from;
 * until then Refresh logs an error and changes nothing.
 */
#include "backend/GameMaintenance.h"

#include "app/AppConfig.h"
#include "app/ServiceLocator.h"
#include "backend/Constants.h"
#include "backend/TitleDataManager.h"
#include "platform/engine/Log.h"

namespace Marvane {

GameMaintenance::GameMaintenance() {
    MainWebsiteUrlFull = AppConfig::Current().MainWebsiteUrlFull;
    MainWebsiteUrlShort = AppConfig::Current().MainWebsiteUrlShort;
}

const JsonOverrideTable<GameMaintenance>& GameMaintenance::OverrideMembers() {
    static const auto table = JsonOverrideTable<GameMaintenance>("GameMaintenance")
                                  .Member("IsMaintenance", &GameMaintenance::IsMaintenance)
                                  .Member("MainWebsiteUrlFull", &GameMaintenance::MainWebsiteUrlFull)
                                  .Member("MainWebsiteUrlShort", &GameMaintenance::MainWebsiteUrlShort);
    return table;
}

void GameMaintenance::Initialize() { _titleDataManager = ServiceLocator::Get<::Marvane::TitleDataManager>(); }

// The map argument is not used: the entry is reached through CheckKeyContains and EntryObject.
void GameMaintenance::DeserializeFromTitleData(const TitleDataMap*) {
    if (!CheckKeyContains(Constants::TITLEDATA_MAINTENANCE_MODE)) return;
    auto object = EntryObject(Constants::TITLEDATA_MAINTENANCE_MODE);
    // An entry that yields no object is passed on as null, which logs warnings and leaves the
    // fields as they were.
    JsonOverrides::OverrideObjectByPath(*this, object ? &*object : nullptr, "GameMaintenance");
}

void GameMaintenance::Refresh() {
    if (_titleDataManager == nullptr) {
        Engine::Debug::LogError("TitleDataManager is null, cannot refresh GameMaintenance");
        return;
    }
    DeserializeFromTitleData(_titleDataManager->TitleData());
}

}  // namespace Marvane
