#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Misc {

// Keeps its object across scene loads under an id; with `unique`, a later object with the same
// id destroys itself, so a scene loaded twice does not duplicate what it carries over.
class SetPersistent : public Engine::Component {
public:
    bool unique = true;
    bool runOnAwake = true;
    std::string id;

    void Awake() override;
    void Apply();
    static void Clear();
    // The object stored under `id`, or none.
    static Engine::GameObject* Lookup(const std::string& id);

private:
    static std::map<std::string, Engine::Ref<Engine::GameObject>>& Table();
};

}  // namespace Misc
