#pragma once

namespace Marvane {

// Every registered service: created by the registry (or found in the core scene), then
// initialised and disposed by it in registration order.
class IService {
public:
    virtual ~IService() = default;
    virtual void Init() = 0;
    virtual void Dispose() = 0;
};

}  // namespace Marvane
