#include "platform/ui/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

namespace Engine::UI {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Rect Camera::pixelRect() const {
    if (_hasPixelRect) return _pixelRect;
    return Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 0.0f;
}

void Camera::Render(ScriptableRenderContext& context) {
    if (!renderer) return;
    RenderingData data;
    data.camera = this;
    renderer->Execute(context, data);
    context.Submit();
}

Camera* Camera::main() {
    for (Camera* c : Cameras())
        if (c->IsAlive() && !c->IsDestroyPending() && c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

}  // namespace Engine::UI
