/*
 * Gathers the game's static records in one object and hands out references to them.
 * StaticDataLoader::LoadFolder writes the public fields directly, file by file, and readers then
 * go through the accessors, most of which return const references. Run-time changes can come in
 * through the non-const kart and driver overloads, GamePlayProcess() and the camera setter. The
 * references point into this object, so none may outlive it.
 */
#pragma once

#include <memory>
#include <vector>

#include "app/dialogs/CommonSpritesData.h"
#include "backend/staticdata/AISettingsContainer.h"
#include "backend/staticdata/AchievementsDescriptions.h"
#include "backend/staticdata/CalendarEventsContainer.h"
#include "backend/staticdata/CameraVariationContainer.h"
#include "backend/staticdata/ControlsContainer.h"
#include "backend/staticdata/CustomizeDialogSettingsObject.h"
#include "backend/staticdata/DailyQuestsDescriptions.h"
#include "backend/staticdata/DailyRewardItemSettingObject.h"
#include "backend/staticdata/DeathRecapSettings.h"
#include "backend/staticdata/DriverStaticDataContainer.h"
#include "backend/staticdata/GamePlayProcessStaticData.h"
#include "backend/staticdata/InfoPanelContainer.h"
#include "backend/staticdata/KartStaticDataContainer.h"
#include "backend/staticdata/LeaderboardStaticData.h"
#include "backend/staticdata/LevelProgressDataContainer.h"
#include "backend/staticdata/LootboxOpeningDataContainer.h"
#include "backend/staticdata/PerksSettings.h"
#include "backend/staticdata/ShopItemSettingObject.h"
#include "backend/staticdata/SkinBoxesSettingsObject.h"
#include "backend/staticdata/SeasonEventsContainer.h"
#include "backend/staticdata/HUDSettingObject.h"
#include "backend/staticdata/PowerupIconsContainer.h"
#include "backend/staticdata/StaticDataAssets.h"
#include "backend/staticdata/VFXStaticDataContainer.h"
#include "backend/staticdata/WZStationSettingsObject.h"

namespace Model::StaticDatas {

// The asset that holds the menus' common pictures.
struct CommonSpritesAsset {
    // The loader fills this inner record, and StaticData::CommonSpritesData() returns it without
    // the wrapper.
    Marvane::CommonSpritesData data;
};

// The root of the editor-authored static data, through which every subsystem reaches its
// records. Read-only for the program, except where the catalogue and the title data overwrite
// kart, skin, driver and gameplay values at run time.
class StaticData {
public:
    StaticData();
    // With copying deleted there is no implicit move either, so a StaticData stays at one address
    // and references to its fields hold for its whole life. A copy would also split the state: a
    // kart value overwritten in one object would stay old in the other.
    StaticData(const StaticData&) = delete;
    StaticData& operator=(const StaticData&) = delete;

    // The record fields are public because the loader passes each of them by reference to its
    // reading functions. A new record needs a field here, an accessor below and a line in
    // LoadFolder; without that line it keeps its defaults.
    Marvane::StaticDatas::Karts::KartStaticDataContainer kartStaticData;
    ::Model::StaticDatas::AISettingsContainer aiSettingsContainer;
    Marvane::StaticDatas::Drivers::DriverStaticDataContainer driverStaticData;
    ::Model::StaticDatas::VFXStaticDataContainer vfxStaticData;
    ::Model::StaticDatas::PowerupIconsContainer powerupIcons;
    ::Model::StaticDatas::LootboxOpeningDataContainer lootboxOpeningData;
    ::Model::StaticDatas::CustomizeDialogSettingsObject customizeDialogData;
    ::Model::StaticDatas::DailyRewardItemSettingObject dailyRewardsData;
    ::Model::StaticDatas::HUDSettingObject hudSettingData;
    ::Model::StaticDatas::DeathRecapSettings deathRecapSettings;
    ::Model::StaticDatas::WZStationSettingsObject wzStationData;
    ::Model::StaticDatas::LeaderboardSettingsStaticData leaderboardSettingsStaticData;
    ::Model::StaticDatas::DailyQuestsDescriptions dailyQuestsDescriptions;
    ::Model::StaticDatas::AchievementsDescriptions achievementsDescriptions;
    ::Model::StaticDatas::CommonSpritesAsset _commonSpritesData;
    ::Model::StaticDatas::AnalyticsSettings analyticsData;
    ::Model::StaticDatas::PerksSettings perksData;
    ::Model::StaticDatas::ShopItemSettingObject shopStaticData;
    ::Model::StaticDatas::LevelProgressDataContainer levelProgressStaticData;
    ::Model::StaticDatas::SkinBoxesSettingsObject _skinBoxesSettingsContainer;
    // Filled from "cameras.json" at load and replaceable as a whole later through
    // SetCameraVariationsStaticData.
    Marvane::StaticDatas::CameraVariationContainer cameraVariationsStaticData;
    ::Model::StaticDatas::CalendarEventsContainer calendarEventsData;
    ::Model::StaticDatas::SeasonEventsContainer seasonEventsData;
    ::Model::StaticDatas::ControlsContainer controlsContainer;
    ::Model::StaticDatas::InfoPanelContainer infoPanelContainer;
    // A plain object inside the asset with its own defaults.
    std::unique_ptr<GamePlayProcess::GamePlayProcessStaticData> gamePlayProcessStaticData;
    // Loading replaces the whole vector, so pointers to single givers don't survive a reload.
    std::vector<::Model::StaticDatas::ItemGiver> powerupGivers;

    // Karts and drivers have two overloads each. A non-const StaticData gives the writable one,
    // through which run-time values can be stored; a const one gives the read-only view.
    Marvane::StaticDatas::Karts::KartStaticDataContainer& KartsData() { return kartStaticData; }
    const Marvane::StaticDatas::Karts::KartStaticDataContainer& KartsData() const { return kartStaticData; }
    // This record comes from two files: "botnames.csv" gives its botNames text and
    // "aisettings.json" its settings.
    const ::Model::StaticDatas::AISettingsContainer& AISettings() const { return aiSettingsContainer; }
    Marvane::StaticDatas::Drivers::DriverStaticDataContainer& DriverData() { return driverStaticData; }
    const Marvane::StaticDatas::Drivers::DriverStaticDataContainer& DriverData() const { return driverStaticData; }
    const ::Model::StaticDatas::VFXStaticDataContainer& VFXData() const { return vfxStaticData; }
    const ::Model::StaticDatas::PowerupIconsContainer& PowerupIcons() const { return powerupIcons; }
    const ::Model::StaticDatas::LootboxOpeningDataContainer& LootboxOpeningData() const { return lootboxOpeningData; }
    const ::Model::StaticDatas::CustomizeDialogSettingsObject& CustomizeDialogData() const { return customizeDialogData; }
    const ::Model::StaticDatas::DailyRewardItemSettingObject& DailyRewardsData() const { return dailyRewardsData; }
    const ::Model::StaticDatas::HUDSettingObject& HUDSettingsData() const { return hudSettingData; }
    // Has the same name as its return type, so the type is written with its full path: inside the
    // class the bare name means the method. The same holds for the leaderboard settings, daily
    // quest and achievement accessors.
    const ::Model::StaticDatas::DeathRecapSettings& DeathRecapSettings() const { return deathRecapSettings; }
    const ::Model::StaticDatas::WZStationSettingsObject& WZStationSettingsData() const { return wzStationData; }
    // Refers to the record loaded from "leaderboards.json", whereas Leaderboards() builds a
    // default one for each call and reads nothing from this object.
    const ::Model::StaticDatas::LeaderboardSettingsStaticData& LeaderboardSettingsStaticData() const {
        return leaderboardSettingsStaticData;
    }
    const ::Model::StaticDatas::DailyQuestsDescriptions& DailyQuestsDescriptions() const { return dailyQuestsDescriptions; }
    const ::Model::StaticDatas::AchievementsDescriptions& AchievementsDescriptions() const {
        return achievementsDescriptions;
    }
    // Skips the asset wrapper, so callers depend only on the inner record.
    const Marvane::CommonSpritesData& CommonSpritesData() const { return _commonSpritesData.data; }
    const ::Model::StaticDatas::AnalyticsSettings& AnalyticsData() const { return analyticsData; }
    const ::Model::StaticDatas::PerksSettings& PerksData() const { return perksData; }
    const ::Model::StaticDatas::ShopItemSettingObject& ShopSettings() const { return shopStaticData; }
    const ::Model::StaticDatas::LevelProgressDataContainer& LevelProgressContainer() const {
        return levelProgressStaticData;
    }
    // Pointers got from this record's GetData lead into this object and share its lifetime.
    const ::Model::StaticDatas::SkinBoxesSettingsObject& SkinBoxesSettingsContainer() const {
        return _skinBoxesSettingsContainer;
    }
    const Marvane::StaticDatas::CameraVariationContainer& CameraVariationsStaticData() const {
        return cameraVariationsStaticData;
    }
    // Takes the container by value and moves it in, so a caller can hand over a temporary. The
    // assignment happens in place: a reference got earlier from CameraVariationsStaticData() now
    // shows the new presets, but pointers to things inside the old container should not be kept.
    void SetCameraVariationsStaticData(Marvane::StaticDatas::CameraVariationContainer value) {
        cameraVariationsStaticData = std::move(value);
    }
    const ::Model::StaticDatas::CalendarEventsContainer& CalendarEventsData() const { return calendarEventsData; }
    const ::Model::StaticDatas::SeasonEventsContainer& SeasonEventsData() const { return seasonEventsData; }
    const ::Model::StaticDatas::ControlsContainer& ControlsData() const { return controlsContainer; }
    const ::Model::StaticDatas::InfoPanelContainer& InfoPanelData() const { return infoPanelContainer; }
    // Dereferences without a null check, relying on the constructor having made the object;
    // whoever touches the public pointer must keep it non-null. The method is not const, so a
    // const StaticData can't reach the gameplay values this way.
    GamePlayProcess::GamePlayProcessStaticData& GamePlayProcess() { return *gamePlayProcessStaticData; }
    const std::vector<::Model::StaticDatas::ItemGiver>& PowerupGivers() const { return powerupGivers; }
    // A new leaderboard-definitions record at each read.
    ::Model::StaticDatas::LeaderboardContainerStaticData Leaderboards() const { return {}; }
};

}  // namespace Model::StaticDatas
