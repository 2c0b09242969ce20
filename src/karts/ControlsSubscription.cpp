/*
 * Ties one handler to the controls event of the current player's settings, looked up through the
 * service locator. Join remembers the manager, the settings and the token; Leave uses them to
 * decide whether the event can still be reached.
 */
#include "karts/ControlsSubscription.h"

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "backend/model/User.h"
#include "backend/model/UserSettingsDataContainer.h"

namespace TarnwellKartPhysics {

namespace {
Model::UserSettingsDataContainer* SettingsOf(Marvane::DataManager* data) {
    return data && data->CurrentUser() ? &data->CurrentUser()->SettingsDataContainer() : nullptr;
}
}  // namespace

const ControlsSubscription::ControlsData* ControlsSubscription::CurrentControls() {
    auto* settings = SettingsOf(Marvane::ServiceLocator::TryGet<Marvane::DataManager>());
    return settings ? &settings->Controls() : nullptr;
}

const ControlsSubscription::ControlsData* ControlsSubscription::Join(std::function<void(const ControlsData&)> handler) {
    // Joining again drops the earlier subscription, so one object holds one at most.
    Leave();
    _dataManager = Marvane::ServiceLocator::TryGet<Marvane::DataManager>();
    _settings = SettingsOf(_dataManager);
    if (_settings == nullptr) return nullptr;
    _token = _settings->OnControlsDataChanged.Subscribe(std::move(handler));
    return &_settings->Controls();
}

void ControlsSubscription::Leave() {
    // The stored pointers may outlive their objects, so they are compared with the live ones
    // first; _settings is followed only after both match.
    if (_token != 0 && _settings != nullptr && Marvane::ServiceLocator::TryGet<Marvane::DataManager>() == _dataManager &&
        SettingsOf(_dataManager) == _settings)
        _settings->OnControlsDataChanged.Unsubscribe(_token);
    _token = 0;
    _settings = nullptr;
    _dataManager = nullptr;
}

}  // namespace TarnwellKartPhysics
