#pragma once

#include <string>
#include <vector>

#include "app/devtools/DevSettingsWindow.h"
#include "app/widgets/InterfaceWidgets.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Sprite.h"

namespace Engine {
struct RaycastHit;
}
namespace Engine::UI {
class Button;
class Text;
}  // namespace Engine::UI

namespace Marvane {
class GameplayManager;

// A slider that sets one shader float property: the one its child "Text_Title" names.
class ShaderSlider : public LabeledSlider {
public:
    // The text naming the property; found at start.
    Engine::UI::Text* property = nullptr;
    float defaultValue = 0;

    void Start() override;
    // The property's name; empty without a title.
    std::string PropertyName() const;
};

// Material and shader experiments on what lies ahead of the own kart: a ray from the kart's roof
// weapon slot, 3 units up, 100 units along the slot's forward direction, against
// environmentMask, collecting every hit.
class DevToolsShaderSettings : public DevSettingsWindow {
public:
    static constexpr float ProbeHeight = 3.0f;
    static constexpr float ProbeLength = 100.0f;

    int environmentMask = 0;
    std::vector<Engine::Material> materials;
    Engine::UI::Button* materialButton = nullptr;
    Engine::UI::Text* materialName = nullptr;
    Engine::UI::Text* materialCounter = nullptr;

    void Init() override;
    // The next material (the first press takes index 1, wrapping to 0) on every probed object's
    // renderer, its parent's when it has none, and every renderer below it; shows the count.
    void SwitchMaterial();
    // Every slider back to its default; with throwEvent each is applied too.
    void ResetSettings(bool throwEvent);

    int MaterialIndex() const { return _materialIndex; }
    int MaterialApplyCounter() const { return _materialApplyCounter; }
    const std::vector<ShaderSlider*>& Sliders() const { return _sliders; }

    // The 3D scene shows through while the window is open.
    void OnEnable() override;
    void OnDisable() override;

    // The window under `parent`, hidden: "MaterialButton", "MaterialName", "MaterialCounter"
    // and a "Sliders" container for the editor's shader sliders.
    static DevToolsShaderSettings* Build(Engine::Transform* parent);

private:
    // The probe's hits; false (after the error "Car not found!") without an own kart or roof slot.
    bool Probe(std::vector<Engine::RaycastHit>& hits) const;
    void Apply(ShaderSlider& slider);
    template <typename Change>
    void ForEachRenderer(const std::vector<Engine::RaycastHit>& hits, Change change);

    std::vector<ShaderSlider*> _sliders;
    GameplayManager* _gameplayManager = nullptr;
    Engine::Color _prevColor = Engine::Color::White();
    Engine::UI::SpriteRef _prevImage;
    int _materialIndex = 0;
    int _materialApplyCounter = 0;
    bool _backgroundTaken = false;
};

}  // namespace Marvane
