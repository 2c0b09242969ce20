#pragma once

#include "app/IService.h"

namespace Core::Managers {

// Match-wide tunable numbers and the minimum-build and maintenance gates.
class GameConfigManager : public Marvane::IService {
public:
    GameConfigManager() = default;
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Core::Managers
