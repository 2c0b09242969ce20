/*
 * Polls the space key each frame and, on a press, stores `specular` under Property through
 * MaterialFloats for the renderer on the same object.
 */
#include "app/devtools/ShaderPropertiesChanger.h"

#include <sstream>

#include "app/devtools/MaterialFloats.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/ui/Input.h"

void ShaderPropertiesChanger::Update() {
    if (!Engine::UI::Input::GetKeyDown(Engine::UI::KeyCode::Space)) return;
    std::ostringstream message;
    message << "Setting " << Property << " value to: " << specular;
    // Logged before the renderer is looked up, so this message appears even when no value gets
    // set.
    Engine::Debug::LogError(message.str());
    auto* renderer = gameObject()->GetComponent<Engine::MeshRenderer>();
    if (renderer == nullptr) {
        Engine::Debug::LogError("This action requires MeshRenderer component attached.");
        return;
    }
    Marvane::MaterialFloats::Set(*renderer, Property, specular);
}
