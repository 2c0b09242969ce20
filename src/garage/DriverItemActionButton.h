#pragma once

#include <memory>

#include "app/Enumerators.h"
#include "garage/DialogActionButton.h"
#include "platform/engine/Event.h"

namespace Marvane::Contexts {

class DriverCustomizationItem;
class DriverMoveItem;
class DriverSuitItem;

// The buy/equip button under the driver tiles. It follows the tile last given to UpdateState:
// equip a bought suit, show the worn one, buy one for sale (behind the confirm-purchase popup),
// offer the shop when the wallet falls short, or read the season for a season reward not for
// sale. The host screen does the equipping on OnSuitSelected and OnSuitBought.
class DriverItemActionButton : public DialogActionButton {
public:
    DriverItemActionButton(Engine::Transform* button, DialogActionButtonSprites sprites);
    ~DriverItemActionButton() override;

    Engine::Event<DriverSuitItem*> OnSuitBought;
    Engine::Event<DriverSuitItem*> OnSuitSelected;
    // Move tiles share the button; nothing raises these yet.
    Engine::Event<DriverMoveItem*> OnMoveBought;
    Engine::Event<DriverMoveItem*> OnMoveSelected;

    // The remembered suit tile, while it lives.
    DriverSuitItem* Suit() const;

    void UpdateState(DriverCustomizationItem* item);
    void OnClickHandler() override;
    void BuyItem();
    // The not-enough-resources popup for the currency the remembered suit is priced in.
    void OpenShopPopUp();

private:
    void ConfirmPurchase();
    // After the confirm popups closed.
    void OnBought();
    static void CloseConfirmPopups();

    std::weak_ptr<DriverCustomizationItem> _suit;
    // Lets backend answers and popups that outlive the button find it gone.
    std::shared_ptr<DriverItemActionButton*> _self;
};

}  // namespace Marvane::Contexts
