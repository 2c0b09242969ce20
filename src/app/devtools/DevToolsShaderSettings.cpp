/*
 * Changes material floats, or swaps whole materials, on whatever a ray from the own kart's roof
 * slot hits. Init gathers the sliders below the window and subscribes to them and to the material
 * button. Each slider change or button press then casts a fresh ray through Probe and walks the
 * hits with ForEachRenderer. Slider values go into the MaterialFloats store beside each renderer.
 * While the window is enabled the background is cleared, and disabling it raises the saved colour
 * and image again.
 */
#include "app/devtools/DevToolsShaderSettings.h"

#include <string>

#include "app/OptionalService.h"
#include "app/devtools/MaterialFloats.h"
#include "app/dialogs/BackGroundContext.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Marvane {

// Until this has run, or when there is no "Text_Title" child, PropertyName returns an empty
// string.
void ShaderSlider::Start() {
    if (Engine::Transform* title = transform()->Find("Text_Title"))
        property = title->gameObject()->GetComponent<Engine::UI::Text>();
}

// Read from the title at every call, so editing the title's text changes which property the slider
// sets.
std::string ShaderSlider::PropertyName() const { return property != nullptr ? property->text : std::string(); }

void DevToolsShaderSettings::OnEnable() {
    if (BackGroundContext* background = BackGroundContext::Instance()) {
        // Saved before the raise below, so that OnDisable gets the look from before the window
        // opened. Without a background the members keep their earlier values, at first white and
        // no saved sprite.
        _prevColor = background->BackgroundColor();
        _prevImage = background->BackGroundSprite();
    }
    _backgroundTaken = true;
    BackGroundContext::onImageChanged.Raise(Engine::Color::Clear(), Engine::UI::SpriteRef{});
}

void DevToolsShaderSettings::OnDisable() {
    // Restores only after a matching OnEnable; a second disable in a row raises nothing.
    if (!_backgroundTaken) return;
    _backgroundTaken = false;
    BackGroundContext::onImageChanged.Raise(_prevColor, _prevImage);
}

void DevToolsShaderSettings::Init() {
    if (_isInited) return;
    _isInited = true;
    _gameplayManager = OptionalService<GameplayManager>();
    // The list is taken once: a slider added below the window after Init is neither reset nor
    // listened to.
    _sliders = gameObject()->GetComponentsInChildren<ShaderSlider>(true);
    // Runs before the subscriptions and with throwEvent false, so setting the defaults changes no
    // material.
    ResetSettings(false);
    for (ShaderSlider* slider : _sliders) {
        // The handler looks the slider up through the Ref on every change and does nothing once it
        // is gone.
        Engine::Ref<ShaderSlider> ref(slider);
        slider->OnValueChanged.Subscribe([this, ref](float) {
            if (ShaderSlider* live = ref.Get()) Apply(*live);
        });
    }
    if (materialButton != nullptr) materialButton->onClick.Subscribe([this] { SwitchMaterial(); });
    _materialIndex = 0;
}

void DevToolsShaderSettings::ResetSettings(bool throwEvent) {
    for (ShaderSlider* slider : _sliders) {
        if (slider->_slider != nullptr) slider->_slider->SetValueWithoutNotify(slider->defaultValue);
        // Every Apply casts its own ray, so without an own kart the error is logged once per
        // slider.
        if (throwEvent) Apply(*slider);
    }
}

bool DevToolsShaderSettings::Probe(std::vector<Engine::RaycastHit>& hits) const {
    auto* karts = OptionalService<KartManager>();
    TarnwellKartPhysics::Kart* own = karts != nullptr ? karts->MyKart() : nullptr;
    Engine::GameObject* slot = own != nullptr ? own->weaponSlotRoof.Get() : nullptr;
    if (slot == nullptr) {
        Engine::Debug::LogError("Car not found!");
        return false;
    }
    // The offset is along the world's y axis, not the slot's own up: a slot at (10, 1, 5) gives an
    // origin of (10, 4, 5) even when the kart is tilted.
    const Engine::Vector3 origin = slot->transform()->position() + Engine::Vector3(0, ProbeHeight, 0);
    hits = Engine::Physics::RaycastAll(origin, slot->transform()->forward(), ProbeLength, environmentMask);
    return true;
}

// The hit object's renderer (its parent's when it has none), then every renderer below it.
template <typename Change>
void DevToolsShaderSettings::ForEachRenderer(const std::vector<Engine::RaycastHit>& hits, Change change) {
    // Hits are not merged: two hit objects without renderers under one parent make `change` run
    // twice on that parent's renderer.
    for (const Engine::RaycastHit& hit : hits) {
        Engine::Transform* at = hit.transform();
        if (at == nullptr) continue;
        Engine::GameObject* object = at->gameObject();
        auto* renderer = object->GetComponent<Engine::MeshRenderer>();
        if (renderer == nullptr && at->parent() != nullptr)
            renderer = at->parent()->gameObject()->GetComponent<Engine::MeshRenderer>();
        if (renderer != nullptr) change(*renderer);
        // Going child by child leaves out the object's own renderer, which was handled just above.
        for (Engine::GameObject* child : object->ChildObjects()) {
            for (Engine::MeshRenderer* below : child->GetComponentsInChildren<Engine::MeshRenderer>(true))
                change(*below);
        }
    }
}

void DevToolsShaderSettings::Apply(ShaderSlider& slider) {
    std::vector<Engine::RaycastHit> hits;
    if (!Probe(hits)) return;
    const std::string property = slider.PropertyName();
    const float value = slider.Value();
    ForEachRenderer(hits, [&](Engine::MeshRenderer& renderer) { MaterialFloats::Set(renderer, property, value); });
}

void DevToolsShaderSettings::SwitchMaterial() {
    std::vector<Engine::RaycastHit> hits;
    // Both checks come before the index moves, so a failed press skips no material. A ray that
    // hits nothing is no failure: the index advances and the count shows 0.
    if (!Probe(hits)) return;
    if (materials.empty()) {
        Engine::Debug::LogError("Materials not assigned!");
        return;
    }
    // With 3 materials the presses give 1, 2, 0, 1. The empty check above also keeps this from
    // dividing by zero.
    _materialIndex = (_materialIndex + 1) % static_cast<int>(materials.size());
    _materialApplyCounter = 0;
    const Engine::Material& material = materials[static_cast<std::size_t>(_materialIndex)];
    if (materialName != nullptr) materialName->text = material.name;
    ForEachRenderer(hits, [&](Engine::MeshRenderer& renderer) {
        renderer.SetMaterial(material);
        // Counts calls, not distinct renderers, so one reached through two hits counts twice.
        ++_materialApplyCounter;
    });
    if (materialCounter != nullptr) materialCounter->text = std::to_string(_materialApplyCounter);
}

DevToolsShaderSettings* DevToolsShaderSettings::Build(Engine::Transform* parent) {
    Engine::GameObject* root = Engine::GameObject::Create("ShaderSettings", parent, true);
    // Made inactive first, so the window component joins an already hidden object.
    root->SetActive(false);
    auto* window = root->AddComponent<DevToolsShaderSettings>();
    window->SetWindowType(DevSettingsWindowEnum::ShaderSettings);
    Engine::Transform* at = root->transform();
    window->materialButton = Engine::GameObject::Create("MaterialButton", at, true)->AddComponent<Engine::UI::Button>();
    window->materialName = Engine::GameObject::Create("MaterialName", at, true)->AddComponent<Engine::UI::Text>();
    window->materialCounter = Engine::GameObject::Create("MaterialCounter", at, true)->AddComponent<Engine::UI::Text>();
    // Left empty here; shader sliders have to be placed below the window before Init to be found.
    Engine::GameObject::Create("Sliders", at, true);
    return window;
}

}  // namespace Marvane
