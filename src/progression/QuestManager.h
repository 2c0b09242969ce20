#pragma once

#include "app/IService.h"

namespace Marvane {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class QuestManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}

    // A quest load was attempted, whatever its result.
    bool TriedToLoadQuests() const { return _triedToLoadQuests; }

protected:
    bool _triedToLoadQuests = false;
};

}  // namespace Marvane
