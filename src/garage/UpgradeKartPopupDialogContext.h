#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"
#include "backend/BackendEnumerators.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Model {
class User;
namespace StaticDatas {
struct PerkData;
class PerksSettings;
}  // namespace StaticDatas
}  // namespace Model
namespace Engine {
class GameObject;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Marvane {
class DataManager;
class LoadingButton;
class NotificationManager;
class PerksManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Dialogs {

// Opens the kart upgrade popup on one perk of one kart: buying it, or unequipping it.
class UpgradeKartPopupDialogState : public IDialogState {
public:
    UpgradeKartPopupDialogState(Enumerators::KartId kart, Enumerators::Perk perk, bool purchasing,
                                std::function<void()> onConfirm = nullptr)
        : kartId(kart), selectedPerk(perk), isPurchasing(purchasing), OnConfirm(std::move(onConfirm)) {}

    Enumerators::KartId kartId;
    Enumerators::Perk selectedPerk;
    bool isPurchasing;
    // Run after a successful buy or unequip.
    std::function<void()> OnConfirm;
};

}  // namespace Marvane::Dialogs

namespace Marvane::Contexts {

// The perk the upgrade popup is about: its picture, name and description with its value.
class PerkItemContext : public MonoContext {
public:
    Enumerators::Perk PerkId() const { return _perkId; }
    const std::string& PerkLabel() const { return _perkLabel; }
    const std::string& DescriptionLabel() const { return _descriptionLabel; }
    const Engine::UI::SpriteRef& PerkSprite() const { return _perkSprite; }

    void Init(const ::Model::StaticDatas::PerkData& data, const LocalizationManager* localization);

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    Enumerators::Perk _perkId = Enumerators::Perk::None;
    std::string _perkLabel, _descriptionLabel;
    Engine::UI::SpriteRef _perkSprite;
};

// The kart upgrade popup: buys a perk for soft currency, or unequips one for free, through the
// backend's upgrade call. When the kart's parts do not open another slot, or the kart already
// carries the most perks allowed, it only explains (info texts, no buy objects); unequipping
// stays possible then.
class UpgradeKartPopupDialogContext : public Dialogs::BaseDialogContext {
public:
    Engine::Ref<PerkItemContext> perkItem;
    Engine::Color disableClr = Engine::Color(0.5f, 0.5f, 0.5f, 1);
    Engine::UI::Text* title = nullptr;
    Engine::UI::Text* warning = nullptr;
    std::vector<Engine::GameObject*> purchaseObjects;
    std::vector<Engine::GameObject*> unequipObjects;
    std::vector<LoadingButton*> loadingButtons;

    const std::string& PriceLabel() const { return _priceLabel; }
    bool IsPossibleToUpgrade() const { return _isPossibleToUpgrade; }
    const Engine::Color& ConfirmClr() const { return _confirmClr; }
    bool IsActiveDeclineBtn() const { return true; }
    // False once the slot rule or the perk limit refuses another perk for the kart.
    bool CanBuyMore() const { return _canBuyMore; }

    void OnConfirmButtonClick();
    void OnUnequipButtonClick();
    void OnDeclineButtonClick();

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    void SetPerks();
    void UpdateUI();
    void SetState();
    void ShowInfoTexts();
    // Adds (or removes) the selected perk through the backend, the buttons locked meanwhile.
    void SendUpgrade(bool adding);
    void LockButtons();
    void UnlockButtons();
    void OnPerkBoughtHandler();
    void OnPerkUnequippedHandler();
    ::Model::User* CurrentUser() const;
    void SetText(Engine::UI::Text* text, const std::string& key);

    std::shared_ptr<Dialogs::UpgradeKartPopupDialogState> _state;
    NotificationManager* _notificationManager = nullptr;
    DataManager* _dataManager = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    PerksManager* _perksManager = nullptr;
    const ::Model::StaticDatas::PerksSettings* _perksSettings = nullptr;
    bool _hasPerkView = false;
    bool _canBuyMore = true;
    std::string _priceLabel;
    bool _isPossibleToUpgrade = false;
    Engine::Color _confirmClr = Engine::Color::White();
};

}  // namespace Marvane::Contexts
