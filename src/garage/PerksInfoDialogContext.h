#pragma once

#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "backend/BackendEnumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Model::StaticDatas {
struct PerkData;
}
namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Button;
class Image;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Marvane::Dialogs {
class PerksInfoDialogState;
}

namespace Marvane::Contexts {

// One row of the perks screen: the perk's icon (grey while the kart lacks it) and name; a tap
// offers to buy or to unequip it.
class PerksInfoItemView : public Engine::Component {
public:
    Engine::UI::Image* _icon = nullptr;
    std::string _grayscaleMat = "grayscale";
    Engine::UI::Text* _title = nullptr;
    Engine::UI::Button* _button = nullptr;

    // The perk and whether the kart now holds it.
    Engine::Event<Enumerators::Perk, bool> OnUpdated;

    void Init(const ::Model::StaticDatas::PerkData& data, const std::string& title, Enumerators::KartId kartId);
    void OnClick();
    void SetAsActive(bool value, bool moveToTop);
    void OnBoughtCallback() { OnUpdated.Raise(_perkId, true); }
    void OnUnequipCallback() { OnUpdated.Raise(_perkId, false); }
    Enumerators::Perk PerkId() const { return _perkId; }
    bool IsActive() const { return _isActive; }
    // The icon's material: none in colour, the grey one otherwise.
    const std::string& IconMaterial() const { return _iconMaterial; }
    bool WantsUpdate() const override { return false; }

private:
    bool _isActive = false;
    Enumerators::Perk _perkId = Enumerators::Perk::None;
    Enumerators::KartId _kartId = Enumerators::KartId::SportKart1;
    std::string _iconMaterial;
    bool _listening = false;
};

// The perks screen of one kart: its own perks first in colour, then every other perk in grey in
// the editor's order. It changes only through the upgrade popup's confirmations.
class PerksInfoDialogContext : public Dialogs::BaseDialogContext {
public:
    static constexpr const char* RowTemplate = "PerksInfoItemView";

    Engine::Transform* _perksParent = nullptr;
    const std::vector<PerksInfoItemView*>& Items() const { return _perksItems; }

    void OnBackBtnClick();
    void OnDestroy() override;

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;

private:
    void InitItems();
    PerksInfoItemView* InitPerksInfoItemView(const ::Model::StaticDatas::PerkData& data);
    void Keep(PerksInfoItemView* row, bool active);
    void OnPerkUpdateHandler(Enumerators::Perk perk, bool purchased);

    std::shared_ptr<Dialogs::PerksInfoDialogState> _state;
    std::vector<PerksInfoItemView*> _perksItems;
};

}  // namespace Marvane::Contexts
