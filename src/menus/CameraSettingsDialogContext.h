#pragma once

#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "backend/staticdata/CameraVariationContainer.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace Engine::UI {
class HorizontalLayoutGroup;
class ToggleGroup;
}  // namespace Engine::UI

namespace Marvane {
class DataManager;
class SceneManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts::CameraSettings {

class CameraSettingsItemContext;

// The camera settings screen: one item per selectable preset. The pick is applied, stored and
// announced only when the screen is destroyed, and only when it differs from the stored one.
class CameraSettingsDialogContext : public Dialogs::BaseDialogContext {
public:
    using CameraViewType = Enumerators::CameraViewType;

    // After a changed choice has been applied.
    static inline Engine::Event<CameraViewType> OnCameraViewChanged;

    // The dialog background put back when the screen closes in a match.
    Engine::Color backGroundClr = Engine::Color(0, 0, 0, 0.85f);
    StaticDatas::CameraVariationContainer cameraVariationContainer;
    Engine::UI::ToggleGroup* toggleGroup = nullptr;
    Engine::UI::HorizontalLayoutGroup* content = nullptr;
    std::vector<CameraSettingsItemContext*> settingItems;

    CameraViewType PickedViewType() const { return _currCameraViewType; }
    void OnExitButtonClick();
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void OnPicked(CameraViewType type);
    void CheckCameraViewTypeChanges();

    CameraViewType _currCameraViewType = CameraViewType::None;
    bool _initialised = false;
    Dialogs::DialogManager* _dialogManager = nullptr;
    SceneManager* _sceneManager = nullptr;
    DataManager* _dataManager = nullptr;
};

}  // namespace Marvane::Contexts::CameraSettings
