#pragma once

#include "app/IService.h"

namespace Marvane {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class SupportDeskManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Marvane
