/*
 * Sets the per-layer cull distances once at Start, if its object has a camera.
 */
#include "combat/CullDistance.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Camera.h"

namespace Marvane {

void CullDistance::Start() {
    auto* camera = gameObject()->GetComponent<Engine::UI::Camera>();
    if (camera == nullptr) return;
    // Zero stands for the far plane; the layers below override it.
    camera->layerCullDistances.fill(0.0f);
    camera->layerCullDistances[26] = 250.0f;
    camera->layerCullDistances[29] = 300.0f;
    camera->layerCullDistances[30] = 150.0f;
    camera->layerCullDistances[31] = 75.0f;
    camera->layerCullSpherical = true;
}

}  // namespace Marvane
