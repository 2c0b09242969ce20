#pragma once

#include <string>

#include "app/Enumerators.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI
namespace Model {
class User;
}
namespace Marvane::StaticDatas::Karts {
struct KartSkinStaticData;
}
namespace Marvane {
class CalendarEventsManager;
class DataManager;
class LocalizationManager;
class NotificationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

// What the skins screen's button offers for the previewed skin.
enum class SkinActionState : int {
    Select = 0,
    Selected = 1,
    Buy = 2,
    CannotAfford = 3,
    Unavailable = 4,
};

// The skins screen's one button: select an owned skin, buy one behind the purchase confirmation,
// send a short player to the shop of the missing currency, or say why a skin cannot be had. A
// price shows in the currency the skin is priced in: hard currency when its hard amount is above
// 0, else soft. The button only reacts for a kart the player owns.
class SkinDialogActionButtonContext : public MonoContext {
public:
    // Editor data.
    Engine::UI::SpriteRef buttonNotSelectedImage, buttonSelectedImage, buttonCanBuyImage, buttonCannotBuyImage;
    Engine::UI::SpriteRef buttonHardCurrencyIcon, buttonSoftCurrencyIcon;
    Engine::Ref<Engine::UI::Text> _text;
    Engine::Ref<Engine::UI::Text> _priceText;
    Engine::Ref<Engine::UI::Image> _priceIcon;
    Engine::Ref<Engine::GameObject> _priceGroup;

    // Bound properties.
    const Engine::UI::SpriteRef& BackgroundImage() const { return _backgroundImage; }
    bool Interactable() const { return _interactable; }

    SkinActionState State() const { return _state; }

    // Once, by the screen: looks up the services.
    void Init();
    // Stores the three and redraws; `skinStaticData` may be none (a skin the static data lacks).
    void UpdateView(Enumerators::KartId kartId, int skinId, const StaticDatas::Karts::KartSkinStaticData* skinStaticData);
    // Redraws with the stored values, when there are any.
    void Refresh();
    SkinActionState GetState(::Model::User& user, const StaticDatas::Karts::KartSkinStaticData* skinStaticData) const;
    void OnButtonClicked();
    // Opens the purchase confirmation of the previewed skin.
    void BuySkin();
    // The not-enough popup for the currency the skin is priced in.
    void OpenShopPopUp();

    // The currency a skin's price is shown and asked in.
    static Enumerators::GameResourceId PriceCurrency(const StaticDatas::Karts::KartSkinStaticData& skin);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void ConfirmPurchase();
    void OnBought(Enumerators::KartId kartId, int skinId);
    void OnBuyError();
    std::string UnavailableLabel() const;
    ::Model::User* CurrentUser() const;

    bool _hasView = false;
    Enumerators::KartId _currentKartId = Enumerators::KartId::SportKart1;
    int _currentSkinId = 0;
    const StaticDatas::Karts::KartSkinStaticData* _skinStaticData = nullptr;
    SkinActionState _state = SkinActionState::Unavailable;

    DataManager* _dataManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    NotificationManager* _notificationManager = nullptr;
    CalendarEventsManager* _calendarEventsManager = nullptr;

    Engine::UI::SpriteRef _backgroundImage;
    bool _interactable = false;
};

}  // namespace Marvane::Contexts
