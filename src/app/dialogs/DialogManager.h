#pragma once

#include "app/IService.h"

namespace Marvane::Dialogs {

// Registered in its place in the start order; its subsystem fills in the behaviour.
class DialogManager : public Marvane::IService {
public:
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Marvane::Dialogs
