#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/InfoNotificationDialogState.h"
#include "backend/ShopItemPrice.h"
#include "menus/InfoItemBaseContext.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine
namespace Engine::UI {
class HorizontalLayoutGroup;
}
namespace Core::Managers {
class ShopManager;
}

namespace Marvane {
class DataManager;
class NotificationManager;
class ResourcePanelManager;
}  // namespace Marvane

namespace Marvane::Dialogs {

// Makes the item-info popup's rows: one copy of the plain or the kart-parts row template per
// row data, under the row container, each filled by its Construct.
class InfoItemCreator {
public:
    InfoItemCreator(std::shared_ptr<InfoNotificationDialogState> state, std::string simpleTemplate,
                    std::string kartPartsTemplate, Engine::Transform* container);
    // In the data's order; an entry of another kind (or none) gets no row.
    std::vector<Contexts::InfoItemBaseContext*> Create(const std::vector<Contexts::ViewDataPtr>& data) const;

private:
    std::shared_ptr<InfoNotificationDialogState> _state;
    std::string _simpleTemplate;
    std::string _kartPartsTemplate;
    Engine::Transform* _container;
};

// The item-info popup: one catalogue item as a row of info cards under a title, either to
// confirm a purchase (price button; the caller runs the purchase and closes the popup) or only
// to inform (close button). While it is open the resource panel's buttons do not react.
class InfoNotificationDialogContext : public BaseDialogContext {
public:
    // Seconds of game time after confirming before the close button is offered.
    static constexpr float WAITING_RESPONSE_TIME = 40;
    // How far the price text moves right to make room for the currency icon.
    static constexpr float PriceIconOffset = 45;
    static constexpr const char* SimpleItemTemplate = "SimpleInfoItem";
    static constexpr const char* KartPartsItemTemplate = "KartPartsInfoItem";

    // Editor data.
    // The row template's rectangle, measured for the panel width.
    Engine::Ref<Engine::RectTransform> shopItemPref;
    Engine::Ref<Engine::RectTransform> infoPanel;
    Engine::Ref<Engine::UI::HorizontalLayoutGroup> shopItemsContainer;
    Engine::UI::SpriteRef coinsSprite;
    Engine::UI::SpriteRef keysCurrencySprite;
    float panelSpacing = 50;
    float minWidthInfoPanel = 900;
    // The tint of the item name in a purchase title.
    Engine::Color _confirmationTextColor = Engine::Color(1, 0.8f, 0, 1);
    Engine::Ref<Engine::GameObject> _loaderImage;
    std::string simpleItemPref = SimpleItemTemplate;
    std::string kartPartsItemPref = KartPartsItemTemplate;

    std::string TitleLabel() const { return _titleLabel; }
    bool IsActiveConfirmButtons() const { return _isActiveConfirmButtons; }
    bool ButtonsInteractable() const { return _buttonsInteractable; }
    std::string PriceButtonText() const { return _priceButtonText; }
    Engine::Vector2 PriceOffset() const { return _priceOffset; }
    Engine::UI::SpriteRef PriceSprite() const { return _priceSprite; }
    bool IsPriceImageNeeded() const { return _isPriceImageNeeded; }
    bool IsActiveCloseButton() const { return _isActiveCloseButton; }

    // The created rows, in order.
    const std::vector<Contexts::InfoItemBaseContext*>& Rows() const { return _items; }
    const std::optional<ShopItemPrice>& Price() const { return _price; }

    // Shows the loader in place of the buttons and runs the caller's confirm action once.
    void OnConfirmClick();
    // Leaves without confirming; the close button does the same.
    void OnDeclineClick();

    // Each enable (a popup above closed) switches the panel's buttons off again.
    void Enable() override;
    // Switches the panel's buttons back on.
    void Destroy() override;

    // The panel width for n rows (see the source); exposed for the views' layout checks.
    float ComputePanelWidth(int rows, float rowWidth, float spacing, float ownWidth) const;

    // Registers this popup's view template and the two row templates.
    static void RegisterTemplates();

protected:
    void InitImpl(DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetTitleLabel(const std::string& v);
    void SetIsActiveConfirmButtons(bool v);
    void SetPriceButtonText(const std::string& v);
    void SetPriceOffset(Engine::Vector2 v);
    void SetPriceSprite(const Engine::UI::SpriteRef& v);
    void SetIsPriceImageNeeded(bool v);
    void SetIsActiveCloseButton(bool v);

    void SetTitleAndPrice();
    std::optional<ShopItemPrice> GetPrice() const;
    void ChangeWidthPanel();
    void SetPanelButtonsInteractable(bool value);
    Engine::Routine WaitResponse();

    std::string _titleLabel;
    bool _isActiveConfirmButtons = true;
    bool _buttonsInteractable = true;
    std::string _priceButtonText;
    Engine::Vector2 _priceOffset;
    Engine::UI::SpriteRef _priceSprite;
    bool _isPriceImageNeeded = false;
    bool _isActiveCloseButton = false;

    std::shared_ptr<InfoNotificationDialogState> _state;
    std::function<void()> _onConfirm;
    std::optional<ShopItemPrice> _price;
    std::vector<Contexts::InfoItemBaseContext*> _items;
    Engine::RoutineHandle _waitingRoutine;
    Core::Managers::ShopManager* _shopManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    DataManager* _dataManager = nullptr;
};

}  // namespace Marvane::Dialogs
