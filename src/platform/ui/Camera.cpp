/*
 * Keeps a registry of the existing cameras, from which main() picks, and maps world points to
 * pixels using the object's transform. The pixel rectangle feeds both the aspect and the
 * projection, so setting it changes both.
 */
#include "platform/ui/Camera.h"

#include <cmath>

#include <algorithm>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

namespace Engine::UI {

namespace {
std::vector<Camera*>& Cameras() {
    // Created on first use, so it exists before any camera adds itself. Its order is construction
    // order, which decides between several tagged cameras.
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

Camera::Camera() { Cameras().push_back(this); }
Camera::~Camera() { std::erase(Cameras(), this); }

Vector3 Camera::position() const { return transform()->position(); }

Quaternion Camera::rotation() const { return transform()->rotation(); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 local = Quaternion::Inverse(rotation()) * (world - position());
    const Rect rect = pixelRect();
    const float halfHeight = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // Avoids dividing by zero in the camera's own plane; the returned z stays unadjusted.
    const float depth = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
    // With a 90 degree angle, local y 5 at depth 10 gives 0.5, which is pixel 810 of a 1080 high
    // screen.
    const float ndcY = local.y / (depth * halfHeight);
    const float ndcX = local.x / (depth * halfHeight * aspect());
    return {rect.x + (ndcX + 1) * 0.5f * rect.width, rect.y + (ndcY + 1) * 0.5f * rect.height, local.z};
}

Rect Camera::pixelRect() const {
    if (_hasPixelRect) return _pixelRect;
    return Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 0.0f;
}

void Camera::Render(ScriptableRenderContext& context) {
    // Without a renderer nothing is submitted either.
    if (!renderer) return;
    RenderingData data;
    data.camera = this;
    data.targetTexture = targetTexture;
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
