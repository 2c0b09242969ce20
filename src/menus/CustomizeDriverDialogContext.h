#pragma once

#include <memory>
#include <string>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/DialogStates.h"
#include "app/Enumerators.h"
#include "app/dialogs/DialogTypeId.h"
#include "garage/DriverItemActionButton.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class Text;
}
namespace Model {
class CustomizationSettingsContainer;
}
namespace Marvane {
class DataManager;
}
namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane::Contexts {

class Driver3DRendererContext;
class DriverItemsPanel;
class DriverMoveItem;
class DriverSuitItem;

// Browsing, buying and equipping the driver's suits while the lobby's 3D driver wears the
// focused one. Only an equip changes the stored selection; the selection is sent to the backend
// once, when the screen closes, and the driver is dressed in it again then, so a suit only
// looked at never stays on the lobby's driver.
class CustomizeDriverDialogContext : public Dialogs::BaseDialogContext {
public:
    // The finger sits this far right of the middle of the suit list, never past its authored place.
    static constexpr float FingerOffset = 50;
    // The suit tab's index among the screen's tabs.
    static constexpr int SuitsTabIndex = 1;

    // Set by the view before Init.
    Engine::Ref<DriverItemsPanel> itemsPanel;
    Engine::RectTransform* fingerRect = nullptr;
    Engine::UI::Text* itemNameText = nullptr;
    Engine::Transform* actionButton = nullptr;
    DialogActionButtonSprites actionButtonSprites;

    // The current player's customisation; none without a player.
    ::Model::CustomizationSettingsContainer* Customization() const;
    DriverItemActionButton* ActionButton() const { return _actionButton.get(); }
    float MaxFingerPositionX() const { return _maxFingerPositionX; }

    void Enable() override;
    void Refresh(Dialogs::DialogStatePtr state) override;
    void Destroy() override;
    void OnDestroy() override;

    // Bound by the view.
    void TabSelectedHandler(int index);
    void MoveFocusedHandler(DriverMoveItem* item);
    void UpdateEquipButtonState(DriverSuitItem* item);
    void UpdateEquipButtonState(DriverMoveItem* item);
    std::string GetLocalizationForItem(const std::string& name) const;
    void OnDragToDialogHandler(Dialogs::DialogTypeId dialog);

    // Fires `trigger` on the animator of the suit the 3D driver shows, when there is one.
    void PlayDriverAnimation(const std::string& trigger);

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void SuitFocusedHandler(DriverSuitItem* suit);
    void SuitBoughtHandler(DriverSuitItem* suit);
    void SuitSelectedHandler(DriverSuitItem* suit);
    void CustomizationChangedHandler();
    void ChangeSuit(Enumerators::DriverSuit suit);
    void PlaceFinger();
    void UnsubscribeCustomization();
    void ShowItemName(const std::string& nameKey);
    Engine::Routine FocusLater(Enumerators::DriverSuit suit);

    Dialogs::DialogManager* _dialogManager = nullptr;
    DataManager* _dataManager = nullptr;
    Engine::Ref<Driver3DRendererContext> _driverRenderer;
    std::unique_ptr<DriverItemActionButton> _actionButton;
    ::Model::CustomizationSettingsContainer* _subscribedCustomization = nullptr;
    float _maxFingerPositionX = 0;
};

}  // namespace Marvane::Contexts
