#pragma once

#include <memory>
#include <string>

#include "app/Enumerators.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
class Image;
}  // namespace UI
}  // namespace Engine
namespace Model::StaticDatas {
struct KartRarityItem;
}

namespace Marvane {

// One kart card of the station dialog: a kart of the squad the player may switch to.
class WZStationKart {
public:
    // Finds the children "Icon", "Border", "Platform", "Disabled", "UpgradeIcon" and "Checkmark"
    // and the card's own image and button; `disabledMaterial` greys the icon of a disabled card.
    WZStationKart(Engine::GameObject* card, std::string disabledMaterial);
    virtual ~WZStationKart();
    WZStationKart(const WZStationKart&) = delete;
    WZStationKart& operator=(const WZStationKart&) = delete;

    Engine::Event<WZStationKart*> OnSelected;

    Engine::GameObject* SelfObject() const { return _selfObject.Get(); }
    bool IsDisabled = false;
    bool IsSelected = false;
    Enumerators::KartId Id = Enumerators::KartId::SportKart1;

    // The kart and its picture (none keeps the template's); the perk badge from the player's perks.
    void Init(Enumerators::KartId id, const Engine::UI::SpriteRef& icon);
    void UpdateBorder(const Engine::UI::SpriteRef& border, const Engine::UI::SpriteRef& fill,
                      const ::Model::StaticDatas::KartRarityItem* rarity);
    // Cards are only ever disabled: the overlay, the grey icon, no platform, no press, the
    // inactive badge.
    void SetDisabled(bool value);
    void SetSelected(bool value);
    virtual void OnClickHandler();
    virtual void Reset();

    // The material the icon is drawn with; empty for none.
    const std::string& IconMaterial() const { return _iconMaterial; }
    int KartPerksLevel() const { return _kartPerksLevel; }

private:
    Engine::Ref<Engine::GameObject> _selfObject;
    Engine::Ref<Engine::UI::Button> _selfBtn;
    Engine::Ref<Engine::UI::Image> _icon;
    Engine::Ref<Engine::UI::Image> _border;
    Engine::Ref<Engine::UI::Image> _fill;
    Engine::Ref<Engine::UI::Image> _platform;
    Engine::Ref<Engine::UI::Image> _disabled;
    Engine::Ref<Engine::UI::Image> upgradeIcon;
    Engine::Ref<Engine::GameObject> _checkmark;
    std::string _disabledMaterial;
    std::string _iconMaterial;
    int _kartPerksLevel = 0;
    Engine::EventToken _clickToken = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Marvane
