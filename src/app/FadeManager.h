#pragma once

#include "app/IService.h"

namespace Core::Managers {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class FadeManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Core::Managers
