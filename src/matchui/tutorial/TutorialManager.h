#pragma once

#include "app/IService.h"

namespace Marvane {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class TutorialManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // True while any tutorial section runs.
    bool IsTutorial() const { return _isTutorial; }
    // Ends the running tutorial.
    void Stop() { _isTutorial = false; }
    // A tutorial section has started (the sections call it when they come).
    void StartTutorial() { _isTutorial = true; }
    // Clears the tutorial state held for the signed-out player.
    void Reset() { _isTutorial = false; }

protected:
    bool _isTutorial = false;
};

}  // namespace Marvane
