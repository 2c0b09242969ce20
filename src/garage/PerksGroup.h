#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "platform/binding/MonoContext.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {
struct PerkData;
}
namespace Engine {
class GameObject;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Marvane {
class DataManager;
class LocalizationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Marvane::Contexts {

class KartCardsContainerContext;
class KartCartItemContext;

// One perk slot of the perks group: the perk's picture in white, or a transparent locked slot.
class PerkGroupItemContext : public MonoContext {
public:
    Engine::GameObject* _locked = nullptr;

    bool IsActive() const { return _isActive; }
    const Engine::Color& PerkColor() const { return _perkColor; }
    const Engine::UI::SpriteRef& PerkSprite() const { return _perkSprite; }

    void Init(const ::Model::StaticDatas::PerkData* data, bool perkUnlocked, std::function<void()> onClick);
    void SetIsActive(bool value);
    void OnClickPerk();

protected:
    void DeclareProperties(Binding::PropertyTable& table) override;

private:
    bool _isActive = true;
    Engine::Color _perkColor = Engine::Color::White();
    Engine::UI::SpriteRef _perkSprite;
    std::function<void()> _onClick;
};

// The previewed kart's perk slots on the current-kart screen: bought perks open the perks info
// screen, locked slots show a bubble that explains how to unlock one. Redraws with every change
// of the player's perks.
class PerksGroup : public Engine::Component {
public:
    int descriptionDisplayDuration = 3;
    Engine::GameObject* descriptionObject = nullptr;
    Engine::UI::Text* descriptionText = nullptr;
    std::vector<PerkGroupItemContext*> perkItems;

    void Init();
    void UpdateView(KartCardsContainerContext* container);
    void UpdateUI();
    void OnPerksInfoClick();
    void ShowCallToAction();
    void ShowDescription(const std::string& text);
    void HideDescription();
    bool DescriptionShown() const;

    void Start() override { Init(); }
    void Update() override;
    void OnDestroy() override;

private:
    KartCartItemContext* PreviewedCard() const;

    DataManager* _dataManager = nullptr;
    // The player whose perks the group follows; unsubscribed only while still the current one.
    const void* _perksUser = nullptr;
    Dialogs::DialogManager* _dialogManager = nullptr;
    LocalizationManager* _localizationManager = nullptr;
    Engine::Ref<KartCardsContainerContext> _container;
    bool _initialised = false;
    // Seconds left before the bubble hides itself; below 0 when no timer runs.
    float _descriptionLeft = -1;
};

}  // namespace Marvane::Contexts
