/*
 * Lets the player choose one of the camera presets and stores the choice when the screen goes
 * away. InitImpl reads the stored view type, pairs the usable presets with the view's items by
 * position and wires each shown item's pick event to OnPicked. Picks change only the dialog's own
 * field. OnDestroy then compares that field with the user's settings and, on a difference, applies
 * it, sends it and announces it.
 */
#include "menus/CameraSettingsDialogContext.h"

#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/SceneManager.h"
#include "app/dialogs/BackGroundContext.h"
#include "app/dialogs/DialogManager.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "menus/CameraSettingsItemContext.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/ui/LayoutGroup.h"

namespace Marvane::Contexts::CameraSettings {

// The items are authored in the view; with fewer presets than items the surplus ones are hidden,
// and presets beyond the last item are not offered.
void CameraSettingsDialogContext::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    _dialogManager = OptionalService<Dialogs::DialogManager>();
    _sceneManager = OptionalService<SceneManager>();
    _dataManager = OptionalService<DataManager>();
    ::Model::User* user = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    // Without a user the type is None. None presets are filtered out below, so no item starts
    // picked in that case.
    _currCameraViewType = user != nullptr ? user->SettingsDataContainer().CurrentCameraViewType() : CameraViewType::None;
    _initialised = true;

    std::vector<StaticDatas::CameraConfig> presets;
    for (const auto& config : cameraVariationContainer.cameraVariations)
        if (config.cameraType != CameraViewType::None) presets.push_back(config);
    if (presets.size() != settingItems.size()) Engine::Debug::LogError("useInGameCameraConfigs.Length!= settingItems.Length");

    Engine::Ref<CameraSettingsDialogContext> self(this);
    for (size_t i = 0; i < settingItems.size(); ++i) {
        CameraSettingsItemContext* item = settingItems[i];
        if (item == nullptr) continue;
        if (i >= presets.size()) {
            item->gameObject()->SetActive(false);
            continue;
        }
        item->Init(cameraVariationContainer, presets[i]);
        item->SetToggleGroup(toggleGroup);
        item->OnPicked.Subscribe([self](CameraViewType type) {
            if (CameraSettingsDialogContext* dialog = self.Get()) dialog->OnPicked(type);
        });
        // Must follow Init and the subscription above: the toggle's change runs through the item's
        // own handler and comes back here as a pick.
        if (_currCameraViewType == presets[i].cameraType) item->PickToggle();
    }
}

void CameraSettingsDialogContext::OnPicked(CameraViewType type) {
    _currCameraViewType = type;
    if (content != nullptr)
        if (auto* rect = dynamic_cast<Engine::RectTransform*>(content->transform()))
            Engine::UI::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void CameraSettingsDialogContext::OnExitButtonClick() {
    const bool inMatch = _sceneManager != nullptr && _sceneManager->CurrentScene() == SceneType::Gameplay;
    // Copied before CloseLast, because closing can destroy this dialog together with its fields.
    const Engine::Color color = backGroundClr;
    if (_dialogManager != nullptr) _dialogManager->CloseLast();
    if (inMatch) BackGroundContext::onImageChanged.Raise(color, nullptr);
}

void CameraSettingsDialogContext::OnDestroy() {
    BaseDialogContext::OnDestroy();
    // Before InitImpl the field still holds its default None, which is no choice of the player's.
    if (_initialised) CheckCameraViewTypeChanges();
}

void CameraSettingsDialogContext::CheckCameraViewTypeChanges() {
    ::Model::User* user = _dataManager != nullptr ? _dataManager->CurrentUser() : nullptr;
    if (user == nullptr) return;
    auto& settings = user->SettingsDataContainer();
    if (_currCameraViewType == settings.CurrentCameraViewType()) return;
    settings.ChangeCameraViewType(_currCameraViewType);
    settings.SendCameraDataToServer();
    // Raised last, so that listeners find the new type already in the user's settings.
    OnCameraViewChanged.Raise(_currCameraViewType);
}

}  // namespace Marvane::Contexts::CameraSettings
