/*
 * Holds the player's controls, camera view and interface options in memory and moves them to and
 * from three separate stored records. Update starts from defaults and lays each readable record
 * over them, so one bad record does not affect the others. The Change methods alter the held
 * values and raise the matching event; of these, only ChangeControls also stores the result. The
 * Send methods turn the held values into JSON text and pass it through Save to PlayerDataWriter.
 */
#include "backend/model/UserSettingsDataContainer.h"

#include <exception>
#include <string>

#include "backend/BackendSession.h"
#include "backend/model/PlayerDataWriter.h"
#include "backend/staticdata/CameraDefaults.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"

namespace Model {

namespace {

// Null without static data; callers then use the default controls or leave out the consistency
// check.
const ::Model::StaticDatas::ControlsContainer* ControlPresets() {
    auto* data = ::Model::StaticDatas::StaticDataLoader::Current();
    return data != nullptr ? &data->ControlsData() : nullptr;
}

// A stored record's JSON: none (with a warning naming the key) when it does not parse.
const GameBackend::UserDataRecord* FindRecord(const GameBackend::UserDataMap& data, const char* key,
                                              GameBackend::Json& json, bool& present) {
    auto it = data.find(key);
    // Null is returned both for a missing and for an unparsable record; present tells them apart,
    // so Update logs its "doesn't contain" warning only for a missing one.
    present = it != data.end();
    if (!present) return nullptr;
    json = BoundedJson::Parse(it->second.Value);
    if (json.is_discarded()) {
        Engine::Debug::LogWarning(std::string("Stored record '") + key + "' does not parse; read as missing");
        return nullptr;
    }
    return &it->second;
}

// Reads into a fresh value and copies it only on success, so a record that does not fit leaves out
// untouched.
template <typename T>
bool ReadRecord(const GameBackend::Json& json, const char* key, T& out) {
    T parsed;
    std::string error;
    if (!JsonRecords::Read(json, parsed, error)) {
        Engine::Debug::LogWarning(std::string("Stored record '") + key + "' does not parse; read as missing (" +
                                  error + ")");
        return false;
    }
    out = parsed;
    return true;
}

// "settings_camera" holds the view type's name as a JSON string; a number is read too.
bool ReadViewType(const GameBackend::Json& json, Marvane::Enumerators::CameraViewType& out) {
    if (json.is_string()) {
        return Marvane::Enumerators::TryParseEnum(json.get<std::string>(), true, out);
    }
    if (json.is_number_integer()) {
        auto value = static_cast<Marvane::Enumerators::CameraViewType>(json.get<int>());
        // The cast accepts numbers that name no view, so they are rejected before out is written.
        if (!Marvane::Enumerators::IsDefined(value)) return false;
        out = value;
        return true;
    }
    return false;
}

// The text is built inside the try because producing JSON can throw; on failure the error is
// logged and nothing is written, which leaves the stored record as it was.
void Save(const char* key, const std::function<std::string()>& text) {
    std::string json;
    try {
        json = text();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(e.what());
        return;
    }
    PlayerDataWriter::Save(key, json);
}

}  // namespace

UserSettingsDataContainer::UserSettingsDataContainer() {
    Engine::Debug::Log("New UserSettingsDataContainer");
    // The presets are kept as this object's own copy. Without static data the container stays
    // empty, and the default camera config is derived from that.
    if (auto* data = ::Model::StaticDatas::StaticDataLoader::Current()) _cameraVariations = data->CameraVariationsStaticData();
    _currCameraConfig = Marvane::StaticDatas::DefaultCameraConfig(_cameraVariations);
    ChangeControlsData(DefaultControls());
}

// Everything goes back to defaults first, so a missing or unreadable record yields the default and
// not the value held before.
void UserSettingsDataContainer::Update(const GameBackend::UserDataMap& userData) {
    _controls = DefaultControls();
    _currCameraConfig = Marvane::StaticDatas::DefaultCameraConfig(_cameraVariations);
    _cameraViewType = _currCameraConfig.cameraType;
    // SetDefault turns both options on, unlike the member initialisers, which are false; a player
    // without the record therefore gets both on.
    AdditionalSettings.SetDefault();

    bool corrected = false;
    GameBackend::Json json;
    bool present = false;
    if (FindRecord(userData, CONTROLS_KEY, json, present)) {
        ControlsData stored = DefaultControls();
        if (ReadRecord(json, CONTROLS_KEY, stored)) {
            _controls = stored;
            // Without presets the stored controls are taken as read, and corrected stays false.
            if (const auto* presets = ControlPresets()) {
                auto [checked, changed] = presets->ConsistencyCheck(_controls);
                _controls = checked;
                corrected = changed;
            }
        }
    } else if (!present) {
        Engine::Debug::LogWarning("UserData doesn't contain settings_controls key ");
    }

    if (FindRecord(userData, CAMERA_KEY, json, present)) {
        CameraViewType viewType = CameraViewType::None;
        if (ReadViewType(json, viewType)) {
            // Goes through the change method so that a stored view without a preset gets the same
            // fallback as a chosen one, and listeners hear of it.
            ChangeCameraViewType(viewType);
        } else {
            Engine::Debug::LogWarning(std::string("Stored record '") + CAMERA_KEY +
                                      "' names no camera view; read as missing");
        }
    } else if (!present) {
        Engine::Debug::LogWarning("UserData doesn't contain settings_camera key ");
    }

    if (FindRecord(userData, ADDITIONAL_KEY, json, present)) {
        AdditionalSettingsData stored;
        if (ReadRecord(json, ADDITIONAL_KEY, stored)) {
            AdditionalSettings = stored;
            OnAdditionalSettingsChanged.Raise(AdditionalSettings);
        }
    } else if (!present) {
        Engine::Debug::LogWarning("UserData doesn't contain settings_additional key ");
    }

    // Without this write the stored record would need the same correction again at the next
    // Update.
    if (corrected) SendControlsToServer();
}

void UserSettingsDataContainer::ChangeControlsData(const ControlsData& controlsData) {
    _controls = controlsData;
    OnControlsDataChanged.Raise(_controls);
}

// The new controls must be in place before sending, because SendControlsToServer writes the held
// ones. Without presets the default controls are used whatever the type.
void UserSettingsDataContainer::ChangeControls(Marvane::ControlType type) {
    const auto* presets = ControlPresets();
    ChangeControlsData(presets != nullptr ? presets->GetDefaultControlsData(type) : DefaultControls());
    SendControlsToServer();
}

void UserSettingsDataContainer::ChangeCameraViewType(CameraViewType cameraViewType) {
    const CameraConfig* preset = _cameraVariations.Get(cameraViewType);
    if (preset == nullptr) {
        Engine::Debug::LogWarning("No camera preset for view " +
                                  std::string(Marvane::Enumerators::EnumName(cameraViewType)) +
                                  "; the Closer view is used");
        // Replaced only after the warning has named the requested view.
        cameraViewType = CameraViewType::Closer;
        preset = _cameraVariations.Get(cameraViewType);
    }
    // If even the Closer preset is missing, the default config is used and the view type is taken
    // from it, so the held type and config stay in step.
    _currCameraConfig = preset != nullptr ? *preset : Marvane::StaticDatas::DefaultCameraConfig(_cameraVariations);
    _cameraViewType = preset != nullptr ? cameraViewType : _currCameraConfig.cameraType;
    OnCameraViewTypeChanged.Raise(_currCameraConfig);
}

// Changes memory only; SendAdditionalSettingsDataToServer does the storing.
void UserSettingsDataContainer::ChangeUseKm(bool useKmIsOn) {
    AdditionalSettings.useKm = useKmIsOn;
    OnAdditionalSettingsChanged.Raise(AdditionalSettings);
}

void UserSettingsDataContainer::ChangeShowBattleNotifications(bool showOnlyMyRacePopups) {
    AdditionalSettings.showAllBattleNotifications = showOnlyMyRacePopups;
    OnAdditionalSettingsChanged.Raise(AdditionalSettings);
}

// Call it once per tutorial: a second call before switching back would keep the defaults in place
// of the player's controls. Nothing is stored here.
void UserSettingsDataContainer::ResetForTutorial() {
    _keptControls = _controls;
    NeedToUsePrevControls = true;
    ChangeControlsData(DefaultControls());
}

void UserSettingsDataContainer::SwitchBackAfterTutorial() {
    // Without a preceding ResetForTutorial there are no kept controls to restore, so the current
    // ones stay; repeated calls do nothing.
    if (!NeedToUsePrevControls) return;
    NeedToUsePrevControls = false;
    ChangeControlsData(_keptControls);
}

std::string UserSettingsDataContainer::ControlsJson(const ControlsData& controls) {
    auto json = JsonRecords::Write(controls);
    // Set after Write, so the names are what ends up under these two keys.
    json["controlType"] = std::string(Marvane::Enumerators::EnumName(controls.controlType));
    json["driftOption"] = std::string(Marvane::Enumerators::EnumName(controls.driftOption));
    return json.dump();
}

void UserSettingsDataContainer::SendControlsToServer() {
    // Lets Update and ChangeControls call this without checking for a session themselves.
    if (!Marvane::BackendSession::IsSignedIn()) return;
    Save(CONTROLS_KEY, [this] { return ControlsJson(_controls); });
}

void UserSettingsDataContainer::SendCameraDataToServer() {
    // Wrapping the name in a Json value makes dump add the quotes, giving the string form that
    // ReadViewType reads back.
    Save(CAMERA_KEY, [this] { return GameBackend::Json(std::string(Marvane::Enumerators::EnumName(_cameraViewType))).dump(); });
}

void UserSettingsDataContainer::SendAdditionalSettingsDataToServer() {
    Save(ADDITIONAL_KEY, [this] { return JsonRecords::Write(AdditionalSettings).dump(); });
}

}  // namespace Model
