#pragma once

#include "platform/net/NetworkEvent.h"
#include "platform/engine/Component.h"

namespace Marvane {

// Hands an event to the receiver's OnEvent when the receiver implements Listener; the dispatch
// each event descriptor holds.
template <typename E, typename Listener>
void DispatchEvent(const NetworkEvent& evnt, Engine::Component& receiver) {
    if (auto* listener = dynamic_cast<Listener*>(&receiver)) listener->OnEvent(static_cast<const E&>(evnt));
}

}  // namespace Marvane
