/*
 * Keeps a global list of graphics through their constructor and destructor, and finds a graphic's
 * canvas and visible alpha by looking up the hierarchy. The list has no lasting order, since a
 * removal moves its last entry.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Engine::UI {

namespace {
std::vector<Graphic*>& Registry() {
    static std::vector<Graphic*> list;
    return list;
}
}  // namespace

Graphic::Graphic() {
    _registryIndex = Registry().size();
    Registry().push_back(this);
}

Graphic::~Graphic() {
    auto& registry = Registry();
    if (_registryIndex < registry.size() && registry[_registryIndex] == this) {
        // The last entry fills the gap and takes over its index, so removal needs no search and
        // the stored indices stay right.
        registry[_registryIndex] = registry.back();
        registry[_registryIndex]->_registryIndex = _registryIndex;
        registry.pop_back();
    }
}

const std::vector<Graphic*>& Graphic::All() { return Registry(); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

float Graphic::VisibleAlpha() const { return color.a * CanvasGroup::CombinedAlpha(gameObject()); }

void Image::SetFillAmount(float value) { _fillAmount = Mathf::Clamp01(value); }

}  // namespace Engine::UI
