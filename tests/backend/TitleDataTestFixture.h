#pragma once

#include <memory>
#include <string>

#include "BackendTestFixture.h"
#include "app/ApplicationExtensions.h"
#include "app/ServiceLocator.h"
#include "backend/Constants.h"
#include "backend/GameConfigManager.h"
#include "backend/GameMaintenance.h"
#include "backend/TitleDataManager.h"

namespace MarvaneTest {

// A registry holding the title-data service and the game configuration (both initialised), the
// root's maintenance record, and the function client on the fake HTTP client.
class TitleDataTestFixture : public BackendTestFixture {
protected:
    void SetUp() override {
        BackendTestFixture::SetUp();
        SetConfig([](Marvane::AppConfig& c) { c.GameBackendUri = "https://backend.example/"; });
        titleData = std::make_unique<Marvane::TitleDataManager>();
        gameConfig = std::make_unique<Core::Managers::GameConfigManager>();
        maintenance = std::make_unique<Marvane::GameMaintenance>();
        auto* registry = Marvane::ServiceLocator::Instance();
        registry->Add<Marvane::TitleDataManager>(titleData.get());
        registry->Add<Core::Managers::GameConfigManager>(gameConfig.get());
        registry->InitServices();
        maintenance->Initialize();
        gameConfig->UseGameMaintenance(maintenance.get());
    }

    void TearDown() override {
        Marvane::ServiceLocator::Instance()->Dispose();
        maintenance.reset();
        gameConfig.reset();
        titleData.reset();
        BackendTestFixture::TearDown();
    }

    // Installs a map the way the minimum fetch does: the two keys' presence, Refresh without the
    // event, then the build check and, when it passes, the maintenance check.
    bool InstallMinimum(const Marvane::TitleDataMap& map) {
        Http::HttpResponse reply;
        nlohmann::json data = nlohmann::json::object();
        for (const auto& [key, value] : map) data[key] = value;
        Marvane::BackendSession::SignIn("p1", "token-A");
        titleData->FetchTitleData(nullptr, nullptr, true);
        http->ReplyEnvelope(http->sent.size() - 1, 200, {{"Data", data}});
        return titleData->FetchedBuildVersion();
    }

    static std::string Build(int offset) {
        return std::to_string(Marvane::ApplicationExtensions::BuildNumber() + offset);
    }

    std::unique_ptr<Marvane::TitleDataManager> titleData;
    std::unique_ptr<Core::Managers::GameConfigManager> gameConfig;
    std::unique_ptr<Marvane::GameMaintenance> maintenance;
};

}  // namespace MarvaneTest
