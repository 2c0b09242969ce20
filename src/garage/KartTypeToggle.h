#pragma once

#include "app/widgets/InterfaceWidgets.h"
#include "backend/staticdata/StaticDataEnumerators.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

namespace Marvane::UI {

// What both kart-type filter toggles show: a background and a kart picture, each with an active
// and a default sprite, and the type's text.
class KartTypeToggleBase : public CustomToggle {
public:
    Enumerators::KartTypeId KartTypeId = Enumerators::KartTypeId::Sport;
    Engine::UI::Image* backgroundImage = nullptr;
    Engine::UI::SpriteRef backgroundActiveSprite, backgroundDefaultSprite;
    Engine::UI::Image* kartImage = nullptr;
    Engine::UI::SpriteRef kartActiveSprite, kartDefaultSprite;
    Engine::UI::Text* kartText = nullptr;

protected:
    void ShowPictures(bool isOn);
};

// The current-kart screen's toggle: the type's text only while on, and a wider sliced background
// when a layout group holds it.
class KartTypeToggle : public KartTypeToggleBase {
public:
    Engine::UI::HorizontalLayoutGroup* horizontalGroup = nullptr;

protected:
    void OnSwitch(bool isOn) override;
    void VisualizeToggleChanges(bool isOn) override;
};

// The garage's kart-type toggle: a short bounce of its handle, the look switching mid-way, and no
// input until the bounce ends.
class KartTypeToggleInGarage : public KartTypeToggleBase {
public:
    Engine::Color kartActiveTextColor = Engine::Color::White();
    Engine::Color kartDefaultTextColor = Engine::Color(0.6f, 0.6f, 0.6f, 1);

    void OnDisable() override;

protected:
    void OnSwitch(bool isOn) override;
    void VisualizeToggleChanges(bool isOn) override;

private:
    Tweening::SequenceHandle _sequence;
};

}  // namespace Marvane::UI
