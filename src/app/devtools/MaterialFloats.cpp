/*
 * Keeps named floats in a component on the renderer's object, where Get can read them back later.
 */
#include "app/devtools/MaterialFloats.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Rendering.h"

namespace Marvane {

float MaterialFloats::Get(const std::string& property, float fallback) const {
    auto it = values.find(property);
    return it != values.end() ? it->second : fallback;
}

void MaterialFloats::Set(Engine::MeshRenderer& renderer, const std::string& property, float value) {
    Engine::GameObject* object = renderer.gameObject();
    auto* store = object->GetComponent<MaterialFloats>();
    // The first set adds the store and later ones reuse it: setting 0.2 and then 0.5 under one
    // name leaves 0.5.
    if (store == nullptr) store = object->AddComponent<MaterialFloats>();
    store->values[property] = value;
}

}  // namespace Marvane
