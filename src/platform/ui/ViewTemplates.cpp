/*
 * Keeps a process-wide table of view builders and makes views from it by name. Has and Instantiate
 * look in this table first and then in the current engine's templates, so a view registered here
 * wins over an engine template of the same name.
 */
#include "platform/ui/ViewTemplates.h"

#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"

namespace Engine::UI {

namespace {
std::map<std::string, ViewTemplates::Builder>& Table() {
    // Built on first use, so registering from another file's static initialiser works in any
    // order. The resource finder is added once, at that same moment.
    static std::map<std::string, ViewTemplates::Builder> table;
    // Views load by name through the engine's resources as well.
    static const bool findable = [] {
        Resources::AddFinder([](const std::string& path) { return Table().count(path) > 0; });
        return true;
    }();
    (void)findable;
    return table;
}
}  // namespace

// Registering a name again replaces its builder.
void ViewTemplates::Register(const std::string& name, Builder builder) { Table()[name] = std::move(builder); }

bool ViewTemplates::Has(const std::string& name) {
    if (Table().count(name)) return true;
    Engine* engine = Engine::Current();
    return engine && engine->Scenes().HasTemplate(name);
}

GameObject* ViewTemplates::Instantiate(const std::string& name, Transform* parent) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        Engine* engine = Engine::Current();
        if (engine && engine->Scenes().HasTemplate(name)) return engine->Scenes().Instantiate(name, parent);
        Debug::LogError("Template '" + name + "' is not registered.");
        return nullptr;
    }
    // Opened before the root exists and held until return, so the root's creation and its builder
    // both run within the scope.
    BuildScope scope;
    GameObject* root = GameObject::Create(SceneSystem::InstanceName(name), parent, true);
    if (root) it->second(*root);
    return root;
}

}  // namespace Engine::UI
