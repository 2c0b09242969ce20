#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/dto/FunctionResults.h"
#include "platform/binding/MemberBinding.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/ui/Sprite.h"

namespace Model {
class UserPerksDataContainer;
}
namespace Model::StaticDatas {
class PerksSettings;
}

namespace Marvane::Enumerators {
enum class UpgradeState : int { None = 0, CannotUpgrade = 1, CanUpgrade = 2, CompletelyUpgraded = 3 };
}

namespace Marvane::Contexts {

class KartCartItemContext;

// The perk-progress bar on a kart card's view: parts held beyond the assembly count towards the
// next perk (step = unlock parts / 2), its colour, a glow when a perk can be bought, and how many
// perks the kart has. The current-kart screen reads the upgrade state through the card.
class KartCardUpgraderContext : public MonoContext {
public:
    // Editor data: the card view's template, whose view model is the card. Found above this
    // object when not set.
    Engine::Ref<Binding::TemplateContext> _template;

    Enumerators::UpgradeState UpgradePossibilityState = Enumerators::UpgradeState::None;
    DTO::UserKartPerksData UserKartPerksData;
    std::vector<Enumerators::Perk> PurchasedPerks;

    bool IsShowFillBar() const { return _isShowFillBar; }
    bool IsShowGlow() const { return _isShowGlow; }
    float FilledPercent() const { return _filledPercent; }
    const std::string& BarLabel() const { return _barLabel; }
    Engine::Color FillColor() const { return _fillColor; }
    bool IsActiveUpgradedIndicator() const { return _isActiveUpgradedIndicator; }
    const Engine::UI::SpriteRef& UpgradeIndicator() const { return _upgradeIndicator; }
    void SetIsShowFillBar(bool value);
    void SetIsShowGlow(bool value);
    void SetFilledPercent(float value);
    void SetBarLabel(const std::string& value);
    void SetFillColor(Engine::Color value);
    void SetIsActiveUpgradedIndicator(bool value);
    void SetUpgradeIndicator(const Engine::UI::SpriteRef& value);

    // The card, none once it is gone.
    KartCartItemContext* Card() const { return _cardAlive.expired() ? nullptr : _card; }
    int UpgradePriceParts() const { return _upgradePriceParts; }
    int UserUpgradeParts() const { return _userUpgradeParts; }

    // Recomputes everything; also runs on every change of the player's perks. Cards that cannot
    // be assembled yet (states 4 to 6) get nothing.
    void DefineKartCardStateId();
    int GetPurchasedPerksCount() const;
    bool IsAllPerksBought() const;
    void DefinePerks();
    void CalculateUpgradeParts();
    void DefineUpgradePossibility();
    void UpdateUI();
    void UpdateBarLabel();
    // After every card refresh: the bar gives way to the squad button on the previewed card and
    // disappears once every perk is bought.
    void OnUpdateHandler();
    // While the card can be bought: once it has been assembled, recompute and stop listening.
    void OnUpdateCanBuyKartHadnler();

    void Awake() override;
    void OnDestroy() override;

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    int Step() const;
    void Unsubscribe();

    KartCartItemContext* _card = nullptr;
    std::weak_ptr<void> _cardAlive;
    ::Model::UserPerksDataContainer* _perks = nullptr;
    const ::Model::StaticDatas::PerksSettings* _perksSettings = nullptr;
    int _upgradePriceParts = 0;
    int _userUpgradeParts = 0;
    int _purchasedPerksCount = 0;
    Engine::EventToken _updateToken = 0, _canBuyToken = 0, _perksToken = 0;

    bool _isShowFillBar = false;
    bool _isShowGlow = false;
    float _filledPercent = 0;
    std::string _barLabel;
    Engine::Color _fillColor = Engine::Color::White();
    bool _isActiveUpgradedIndicator = false;
    Engine::UI::SpriteRef _upgradeIndicator;
};

}  // namespace Marvane::Contexts
