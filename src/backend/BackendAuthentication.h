#pragma once

#include <string>

namespace Marvane {

// Hands the configured ids to the hosted-backend client and the networking runtime before any
// service starts.
class BackendAuthentication {
public:
    static void Init();
    // The hosted backend's title id and the networking runtime's application id, once Init ran.
    static const std::string& TitleId();
    static const std::string& NetworkAppId();
};

}  // namespace Marvane
