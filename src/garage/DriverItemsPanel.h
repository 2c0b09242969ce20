#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "garage/KartCardSetup.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace Model {
class CustomizationSettingsContainer;
class User;
namespace StaticDatas {
struct CustomizeDialogSettingsObject;
}
}  // namespace Model
namespace Marvane::StaticDatas::Drivers {
struct DriverStaticDataContainer;
}

namespace Marvane {
class DataManager;
}

namespace Marvane::Contexts {

class DriverCustomizationItem;
class DriverMoveItem;
class DriverSuitItem;

using CardBackgroundStyleId = KartCardBackgroundStyleId;

// Every driver suit as a tile, in the static data's order, the sprite sets alternating by the
// background style. At most one tile is focused (the one looked at) and at most one selected
// (the one worn, which is also focused); selecting stores the suit in the player's mirror, and
// SentDataToServer saves it. The tiles redraw their price badges on every wallet change.
class DriverItemsPanel : public Engine::Component {
public:
    CardBackgroundStyleId backgroundStyleId = CardBackgroundStyleId::EachThree;
    std::string grayscaleMaterial;
    // The suit tab's object; optional.
    Engine::GameObject* suitTab = nullptr;
    Engine::Transform* suitContainer = nullptr;
    std::string tileTemplate;

    Engine::Event<DriverSuitItem*> OnSuitFocused;

    void Init();
    void FillSuits();
    void SetActiveSuitsTab(bool state);
    DriverSuitItem* GetFocusedSuit() const;
    DriverMoveItem* GetFocusedMove() const;
    void FocusOn(DriverSuitItem* item);
    void FocusOn(Enumerators::DriverSuit suit);
    void SelectFocusedSuit();
    void SentDataToServer();
    Engine::Transform* GetActiveTabContainer() const { return suitContainer; }
    // The sprite set of tile `i`: 0 or 1.
    int PickEvenOrOdd(int i) const;

    const std::vector<std::shared_ptr<DriverSuitItem>>& Suits() const { return _suits; }
    bool Initialized() const { return _initialized; }

    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    void OnUserResourcesChangedHandler();
    ::Model::User* CurrentUser() const;
    ::Model::CustomizationSettingsContainer* Customization() const;
    const StaticDatas::Drivers::DriverStaticDataContainer* DriverData() const;
    const ::Model::StaticDatas::CustomizeDialogSettingsObject* CustomizeDialogData() const;

    std::vector<std::shared_ptr<DriverSuitItem>> _suits;
    std::vector<std::shared_ptr<DriverMoveItem>> _moves;
    bool _initialized = false;
    DataManager* _dataManager = nullptr;
    // The mirror whose wallet is listened to; a logout replaces it with its events.
    ::Model::User* _subscribedUser = nullptr;
};

}  // namespace Marvane::Contexts
