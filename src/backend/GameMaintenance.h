#pragma once

#include <string>

#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"

namespace Marvane {

// The maintenance switch, with the web-site link shown during maintenance. Read only by the
// maintenance check, from the member "GameMaintenance" of "MaintenanceMode_PROD1".
class GameMaintenance : public Core::Managers::TitleDataConfigurable<GameMaintenance> {
public:
    bool IsMaintenance = false;
    // The game's web site with its scheme, opened by the popup's link; a deployment setting.
    std::string MainWebsiteUrlFull;
    // The same site's bare domain, the text the popup shows; a deployment setting.
    std::string MainWebsiteUrlShort;

    GameMaintenance();

    // Only takes the title-data service: the record is read when the maintenance check asks.
    void Initialize() override;
    void DeserializeFromTitleData(const TitleDataMap* titleData) override;
    // Re-reads the record from the current title data.
    void Refresh();

    static const JsonOverrideTable<GameMaintenance>& OverrideMembers();
};

}  // namespace Marvane
