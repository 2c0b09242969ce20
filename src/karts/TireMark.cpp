/*
 * Counts a tire mark's lifeTime down, then fades its vertex colours frame by frame and destroys
 * the object on the update after alpha has run out.
 */
#include "karts/TireMark.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace TarnwellKartPhysics {

void TireMark::Update() {
    const float dt = Engine::Time::DeltaTime();
    if (!fading) {
        // Stopping at exactly 0 makes the comparison below work; a negative lifeTime is left alone
        // and never starts the fade.
        if (lifeTime > 0) lifeTime = std::max(0.0f, lifeTime - dt);
        if (lifeTime == 0) fading = true;
        return;
    }
    if (alpha > 0) {
        const float drop = fadeRate * dt;
        alpha -= drop;
        for (Engine::Color& c : colors) c.a -= drop;
        if (mesh) mesh->colors = colors;
    } else {
        Engine::Object::Destroy(gameObject());
    }
}

}  // namespace TarnwellKartPhysics
