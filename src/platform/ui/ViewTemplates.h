#pragma once

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace Engine::UI {

// Templates of interface views. An engine template's root gets a plain transform; a view's root
// must be a rect transform, so views are registered here and their roots are made as interface
// objects. Instantiate falls back to the engine's templates for names not registered here.
// Registrations are process-wide (they are code), so they survive engine restarts in tests.
class ViewTemplates {
public:
    using Builder = std::function<void(GameObject& root)>;

    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // The new view, named "<name>(Clone)", under `parent`; none (logged) when neither this
    // registry nor the engine knows the name. Awake of the whole view runs after its builder.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
};

}  // namespace Engine::UI
