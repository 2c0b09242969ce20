#pragma once

#include "app/IService.h"

namespace Marvane {

// Fetches the title data, keeps the latest key-to-text map and tells every reader through one event.
class TitleDataManager : public IService {
public:
    TitleDataManager() = default;
    void Init() override {}
    void Dispose() override {}
};

}  // namespace Marvane
