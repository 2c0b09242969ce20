#pragma once

#include "netschema/TransformState.h"
#include "platform/net/EntityBehaviour.h"

namespace Marvane {

// A world object that only moves (the train), owned by the host: binds the replicated transform.
class NetworkTransformBehaviour : public Net::EntityBehaviour<ITransformState> {
public:
    void Attached() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace Marvane
