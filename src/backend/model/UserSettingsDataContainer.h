#pragma once

#include <cstddef>
#include <functional>

#include "backend/staticdata/CameraVariationContainer.h"
#include "backend/staticdata/ControlsContainer.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"
#include "platform/json/JsonRecord.h"

namespace Model {

// Two interface options: speeds in km/h, and battle notifications of every player (not only the
// player's own).
struct AdditionalSettingsData {
    bool useKm = false;
    bool showAllBattleNotifications = false;

    void SetDefault() {
        useKm = true;
        showAllBattleNotifications = true;
    }
    bool operator==(const AdditionalSettingsData&) const = default;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("useKm", &AdditionalSettingsData::useKm),
                               Field("showAllBattleNotifications", &AdditionalSettingsData::showAllBattleNotifications));
    }
};

// The player's controls, camera view and interface options ("settings_controls",
// "settings_camera", "settings_additional"), stored so they follow the player to any device.
class UserSettingsDataContainer {
public:
    using ControlsData = ::Model::StaticDatas::ControlsData;
    using CameraConfig = Marvane::StaticDatas::CameraConfig;
    using CameraViewType = Marvane::Enumerators::CameraViewType;

    static constexpr const char CONTROLS_KEY[] = "settings_controls";
    static constexpr const char CAMERA_KEY[] = "settings_camera";
    static constexpr const char ADDITIONAL_KEY[] = "settings_additional";

    // Takes the camera presets from the static data in use; default controls, view type None.
    UserSettingsDataContainer();

    Engine::Event<const ControlsData&> OnControlsDataChanged;
    Engine::Event<const CameraConfig&> OnCameraViewTypeChanged;
    Engine::Event<const AdditionalSettingsData&> OnAdditionalSettingsChanged;

    const ControlsData& Controls() const { return _controls; }
    CameraViewType CurrentCameraViewType() const { return _cameraViewType; }
    const CameraConfig& CurrCameraConfig() const { return _currCameraConfig; }
    AdditionalSettingsData AdditionalSettings;
    bool NeedToUsePrevControls = false;

    // Replaces everything from the stored records; the only write it causes is the stored
    // controls corrected against the control presets (never a default record).
    void Update(const GameBackend::UserDataMap& userData);
    // Replaces the controls (not stored).
    void ChangeControlsData(const ControlsData& controlsData);
    // The preset controls of a scheme, then stored.
    void ChangeControls(Marvane::ControlType type);
    // Takes the view type's camera preset (not stored). A view type without a preset falls back
    // to the Closer preset and view type, so the kart camera always gets one.
    void ChangeCameraViewType(CameraViewType cameraViewType);
    void ChangeUseKm(bool useKmIsOn);
    void ChangeShowBattleNotifications(bool showOnlyMyRacePopups);
    // Keeps the controls aside and uses the defaults while the tutorial runs.
    void ResetForTutorial();
    void SwitchBackAfterTutorial();

    // Stores the controls, enumerations by name; only while signed in.
    void SendControlsToServer();
    // Stores the view type as a JSON string holding its name.
    void SendCameraDataToServer();
    void SendAdditionalSettingsDataToServer();

    // The stored text of controls, enumerations by name.
    static std::string ControlsJson(const ControlsData& controls);

private:
    static ControlsData DefaultControls() { return ControlsData{}; }

    ControlsData _controls;
    ControlsData _keptControls;
    CameraViewType _cameraViewType = CameraViewType::None;
    Marvane::StaticDatas::CameraVariationContainer _cameraVariations;
    CameraConfig _currCameraConfig;
};

}  // namespace Model

template <>
struct std::hash<Model::AdditionalSettingsData> {
    std::size_t operator()(const Model::AdditionalSettingsData& data) const noexcept {
        return (std::hash<bool>{}(data.useKm) * 397) ^ std::hash<bool>{}(data.showAllBattleNotifications);
    }
};
