#pragma once

#include "platform/engine/Component.h"

namespace Marvane {

// Scenery the distance culling switches off while it is far from the own kart.
class Cullable : public Engine::Component {
public:
    float CullDistance() const { return _cullDistance; }
    bool IsCulled() const { return _isCulled; }

    void Cull() {
        if (_isCulled) return;
        _isCulled = true;
        Activate(false);
    }
    void Show() {
        if (!_isCulled) return;
        _isCulled = false;
        Activate(true);
    }

    virtual void Activate(bool activate) = 0;

protected:
    float _cullDistance = 150.0f;  // m
    bool _isCulled = false;
};

}  // namespace Marvane
