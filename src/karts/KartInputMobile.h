#pragma once

#include "karts/KartInput.h"

namespace Marvane {
class GameplayManager;
}

namespace TarnwellKartPhysics {

// The own kart's bridge: hands the shared kart input to the kart while the round runs and the
// kart lives and may move; otherwise the kart keeps its last inputs.
class KartInputMobile : public KartInput {
public:
    void Start() override;
    void Update() override;

private:
    Marvane::GameplayManager* _gameplayManager = nullptr;
};

}  // namespace TarnwellKartPhysics
