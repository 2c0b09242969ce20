#pragma once

#include <string>

#include "app/IService.h"
#include "backend/JsonOverrides.h"
#include "backend/TitleDataConfigurableBase.h"

namespace Marvane {
class GameMaintenance;
}

namespace Core::Managers {

// Match-wide tunable numbers and the store-page links, all overridable by the member
// "GameConfigManager" of "settings_PROD1"; and the two gates that can stop a client from
// playing: the minimum-build check and the maintenance check.
class GameConfigManager : public TitleDataConfigurable<GameConfigManager>, public Marvane::IService {
public:
    // Participants of a match.
    static constexpr int MaxMatchPlayers = 20;
    static constexpr bool IsDriftCooldownEnabled = false;
    // The terms-of-use page (a deployment setting).
    static std::string TERMS_URL();

    // When above 0, every bot kart's health is replaced by this value (a test switch).
    int BotsHPOverride = 0;
    // Seconds between the networked kart's health consistency fixes.
    float HealthFixInterval = 0.3f;
    bool HealthFixEnabled = true;
    // Seconds before a killed kart respawns.
    int KartRespawnTime = 6;
    // Seconds of invincibility after a revive.
    int KartInvincibilityDuration = 5;
    // Common objective zones of a match.
    int MaxCommonZones = 3;
    // Store pages of the game; the update popup opens AndroidProductionStoreUrl. Defaults from the settings.
    std::string IOSTestingStoreUrl;
    std::string IOSProductionStoreUrl;
    std::string AndroidTestingStoreUrl;
    std::string AndroidProductionStoreUrl;

    GameConfigManager();
    void Init() override { Initialize(); }
    void Dispose() override { UnsubscribeFromTitleData(); }

    // Without fetching, runs the build check at once; with fetching, after a full title-data fetch.
    void CheckUpdates(bool fetchTitleData);
    // True when this build is below the minimum and must be updated; the running tutorial then
    // stops, every screen closes and the update popup opens.
    bool CheckUpdatesInternal();
    // Reads the maintenance record and, when maintenance is on, closes every screen and opens the
    // maintenance popup.
    void CheckMaintenanceMode();

    // The maintenance record the check reads: the application root's, unless one is given here.
    void UseGameMaintenance(Marvane::GameMaintenance* maintenance) { _gameMaintenance = maintenance; }
    // That record; none while there is neither a given one nor an application root.
    Marvane::GameMaintenance* Maintenance() const;

    static const Marvane::JsonOverrideTable<GameConfigManager>& OverrideMembers();

private:
    Marvane::GameMaintenance* _gameMaintenance = nullptr;
};

}  // namespace Core::Managers
