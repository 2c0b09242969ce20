#include "backend/BackendAuthentication.h"

#include "app/AppConfig.h"

namespace Marvane {

namespace {
std::string g_titleId;
std::string g_networkAppId;
}  // namespace

void BackendAuthentication::Init() {
    const AppConfig& config = AppConfig::Current();
    g_titleId = config.TitleId;
    g_networkAppId = config.NetworkAppId;
}

const std::string& BackendAuthentication::TitleId() { return g_titleId; }
const std::string& BackendAuthentication::NetworkAppId() { return g_networkAppId; }

}  // namespace Marvane
