#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/net/NetworkId.h"

namespace Engine {
class Collider;
}

namespace Marvane {

// One Christmas gift of one player. On a client only its own gifts exist and its own kart
// collects them; the host keeps a copy of every client's gifts that only that client's kart can
// touch.
class ChristmasGift : public Engine::Component {
public:
    // Degrees a second a collected gift spins about its up axis.
    static constexpr float SpinSpeed = 720.0f;

    Engine::Event<ChristmasGift*> OnCollected;
    // Host: the client the gift belongs to; none on clients.
    ConnectionId Client;
    // Client: collected, spinning.
    bool IsCollected = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    // Client: counts the gift for the local player and starts its spin.
    void Collect();
};

}  // namespace Marvane
