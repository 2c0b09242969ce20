/*
 * Binds the object's transform to its replicated state at attach.
 */
#include "netsession/NetworkTransformBehaviour.h"

namespace Marvane {

void NetworkTransformBehaviour::Attached() {
    if (ITransformState* s = state()) s->Transform().SetTransforms(transform());
}

}  // namespace Marvane
