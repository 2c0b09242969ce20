#pragma once

#include <cstdint>
#include <string>

#include "app/Enumerators.h"
#include "app/widgets/FlyingResourceElementAnimator.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {
class Transform;
}
namespace Model {
class UserGameResourceContainer;
}  // namespace Model
namespace Core::Managers {
class ShopManager;
}
namespace Marvane::Dialogs {
class DialogManager;
}

namespace Marvane {

class DataManager;
class TutorialManager;
class UserAuthenticationManager;

// The currency bar of the menus: both balances with a shop button beside each, a settings and
// a back button. A scene component below the menu scene's "ResourcePanelCanvas", outside both
// dialog stacks; screens reach it through ResourcePanelManager. The balances follow the current
// player's wallet, also while the bar is hidden; flying reward icons land on its two currency
// icons and never change the numbers.
class ResourcePanelContext : public MonoContext {
public:
    using SenderType = Widgets::FlyingSenderType;

    // Editor data: the targets of flying coins and keys.
    Engine::Ref<Engine::Transform> softCurrencyIcon;
    Engine::Ref<Engine::Transform> hardCurrencyIcon;

    int SoftCurrency() const { return _softCurrency; }
    int HardCurrency() const { return _hardCurrency; }
    // The back button is shown.
    bool BackButtonEnable() const { return _backButtonEnable; }
    // The settings button is shown.
    bool SettingsButtonEnable() const { return _settingsButtonEnable; }
    // The bar's buttons react to touches.
    bool IsInteractableButtons() const { return _isInteractableButtons; }

    // Each setter notifies, also when the value is unchanged.
    void SetSoftCurrency(int value);
    void SetHardCurrency(int value);
    void SetBackButtonEnable(bool value);
    void SetSettingsButtonEnable(bool value);
    void SetIsInteractableButtons(bool value);

    // Shows the whole bar.
    void Enable();
    // Hides the whole bar (its subscriptions go on).
    void Disable();
    // Shows or hides every direct child; the bar's own object keeps its state.
    void EnableChildren(bool value);

    // Opens the settings screen, except during the tutorial.
    void OnSettingsButtonClick();
    void OnSoftCurrencyAddClicked() { OpenShop(); }
    void OnHardCurrencyAddClicked() { OpenShop(); }
    // Closes the top screen.
    void OnBackButtonClicked();

    // Coins and keys of a catalogue item's bundle fly to their icons, one burst per currency in
    // the bundle's order. Nothing without the item, bundle currencies or a panel grandparent.
    void ActivateFlyingAnimation(Engine::Vector2 startPoint, const std::string& catalogItemId, SenderType sender);
    // `amount` of one currency flies to its icon.
    void ActivateFlyingAnimation(Engine::Vector2 startPoint, int amount, Enumerators::GameResourceId type, SenderType sender);
    // `amount` of a content (e.g. XP) flies to `target`.
    void ActivateFlyingAnimation(Engine::Vector2 startPoint, Engine::Transform* target, int amount,
                                 Enumerators::StoreItemContentType type, SenderType sender);

    // Where a reward from a lobby button starts: that button's picture while the lobby is open,
    // else the panel's grandparent (or (0, 0) without one).
    Engine::Vector2 GetEndPositionBySender(SenderType sender) const;
    // SoftCurrency for "SC", HardCurrency for "HC", 0 for any other code.
    static Enumerators::GameResourceId GetResourceIdByCurrencyType(const std::string& code);
    // The hard-currency icon for HardCurrency, the soft-currency icon for anything else.
    Engine::Transform* GetTransformIconByCurrencyId(Enumerators::GameResourceId id) const;

    Widgets::IFlyingElementAnimator<Widgets::ItemDataBase>* Animator() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void OpenShop();
    void OnDialogsChanged();
    void OnLogout();
    void OnLogin();
    void SubscribeWallet();
    void UnsubscribeWallet();
    void OnUserGameResourcesChanged();
    Engine::Transform* Grandparent() const;
    void Launch(const Widgets::ItemDataPtr& item, Engine::Vector2 startPoint, Engine::Transform* target,
                std::optional<int> amount, SenderType sender);

    int _softCurrency = 0;
    int _hardCurrency = 0;
    bool _backButtonEnable = false;
    bool _settingsButtonEnable = true;
    bool _isInteractableButtons = true;

    DataManager* _dataManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    Core::Managers::ShopManager* _shopManager = nullptr;
    TutorialManager* _tutorialManager = nullptr;
    UserAuthenticationManager* _authManager = nullptr;
    Engine::Ref<Widgets::FlyingResourceElementAnimator> _animator;

    Engine::EventToken _dialogsToken = 0;
    Engine::EventToken _logoutToken = 0;
    Engine::EventToken _loginToken = 0;
    // The wallet followed now; none between sign-out and sign-in.
    ::Model::UserGameResourceContainer* _wallet = nullptr;
    Engine::EventToken _walletToken = 0;
};

}  // namespace Marvane
