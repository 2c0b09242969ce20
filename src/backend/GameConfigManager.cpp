/*
 * Supplies match settings and store links, and runs the two gates that can interrupt play. The
 * links start from the app settings, and title data may then overwrite the members listed in the
 * override table. The update gate compares the build number with a minimum from title data; the
 * maintenance gate refreshes a separate record and tests its flag. A gate that triggers closes the
 * open screens first and opens its popup last.
 */
#include "backend/GameConfigManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "app/AppConfig.h"
#include "app/AppModel.h"
#include "app/ApplicationExtensions.h"
#include "app/ServiceLocator.h"
#include "app/TypeName.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/Constants.h"
#include "backend/GameMaintenance.h"
#include "backend/TitleDataManager.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/Log.h"

namespace Core::Managers {

namespace {

// The entry as a decimal int32; anything else counts as 0.
int ParseMinimumBuild(const std::string& text) {
    // Surrounding blanks are ignored, so " 42 " gives 42, while "42a" and a blank text give 0.
    std::size_t start = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (start == std::string::npos) return 0;
    std::string digits = text.substr(start, end - start + 1);
    // strtoll reports overflow through errno but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    char* stop = nullptr;
    long long value = std::strtoll(digits.c_str(), &stop, 10);
    // The int32 limits need their own test because long long is wider: 3000000000 parses without
    // error and still counts as 0.
    if (errno != 0 || stop == digits.c_str() || *stop != '\0' || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int>(value);
}

// The service under T, or none when there is no registry or it holds no T: the gates must still
// give their answer to the title-data service when a screen service is absent.
template <typename T>
T* RegisteredOrNone() {
    // Existence is tested before the registry is touched, and the name is looked up before Get, so
    // Get runs only for a type that is registered.
    if (!Marvane::ServiceLocator::Exists()) return nullptr;
    const std::vector<std::string> names = Marvane::ServiceLocator::Instance()->RegisteredNames();
    if (std::find(names.begin(), names.end(), Marvane::FullTypeName<T>()) == names.end()) return nullptr;
    return Marvane::ServiceLocator::Get<T>();
}

void CloseEveryScreen() {
    if (auto* dialogs = RegisteredOrNone<Marvane::Dialogs::DialogManager>()) dialogs->CloseAll();
}

void OpenPopup(Marvane::Dialogs::DialogTypeId type) {
    if (auto* popups = RegisteredOrNone<Marvane::NotificationManager>()) popups->Open(type);
}

}  // namespace

std::string GameConfigManager::TERMS_URL() { return Marvane::AppConfig::Current().TermsUrl; }

// These are starting values: a link that title data names is replaced later, and one it leaves out
// stays as set here.
GameConfigManager::GameConfigManager() {
    const auto& config = Marvane::AppConfig::Current();
    IOSTestingStoreUrl = config.IOSTestingStoreUrl;
    IOSProductionStoreUrl = config.IOSProductionStoreUrl;
    AndroidTestingStoreUrl = config.AndroidTestingStoreUrl;
    AndroidProductionStoreUrl = config.AndroidProductionStoreUrl;
}

const Marvane::JsonOverrideTable<GameConfigManager>& GameConfigManager::OverrideMembers() {
    // Built once, on the first call. The names must match the title data exactly, including letter
    // case; a field missing from this list cannot be changed remotely, and data naming it only
    // causes a warning.
    static const auto table = Marvane::JsonOverrideTable<GameConfigManager>("GameConfigManager")
                                  .Member("BotsHPOverride", &GameConfigManager::BotsHPOverride)
                                  .Member("HealthFixInterval", &GameConfigManager::HealthFixInterval)
                                  .Member("HealthFixEnabled", &GameConfigManager::HealthFixEnabled)
                                  .Member("KartRespawnTime", &GameConfigManager::KartRespawnTime)
                                  .Member("KartInvincibilityDuration", &GameConfigManager::KartInvincibilityDuration)
                                  .Member("MaxCommonZones", &GameConfigManager::MaxCommonZones)
                                  .Member("IOSTestingStoreUrl", &GameConfigManager::IOSTestingStoreUrl)
                                  .Member("IOSProductionStoreUrl", &GameConfigManager::IOSProductionStoreUrl)
                                  .Member("AndroidTestingStoreUrl", &GameConfigManager::AndroidTestingStoreUrl)
                                  .Member("AndroidProductionStoreUrl", &GameConfigManager::AndroidProductionStoreUrl);
    return table;
}

Marvane::GameMaintenance* GameConfigManager::Maintenance() const {
    // A given record wins over the application root's. The root is asked on each call and not
    // remembered, so one created later is still found.
    if (_gameMaintenance != nullptr) return _gameMaintenance;
    auto* root = Marvane::Model::AppModel::InstanceIfAny();
    return root != nullptr ? root->GameMaintenance() : nullptr;
}

void GameConfigManager::CheckUpdates(bool fetchTitleData) {
    if (!fetchTitleData) {
        CheckUpdatesInternal();
        return;
    }
    auto* titleData = Marvane::ServiceLocator::Get<Marvane::TitleDataManager>();
    if (titleData == nullptr) return;
    // The callback holds a plain pointer to this manager, which must therefore still exist when
    // the fetch completes.
    titleData->FetchTitleData([this] { CheckUpdatesInternal(); }, nullptr, false);
}

bool GameConfigManager::CheckUpdatesInternal() {
    auto* titleData = Marvane::ServiceLocator::Get<Marvane::TitleDataManager>();
    // Without a minimum in the title data there is nothing to compare, so the build passes.
    if (titleData == nullptr || !titleData->ContainsKey(Marvane::Constants::TITLEDATA_MIN_BUILD_NUMBER)) return false;
    int minimum = 0;
    if (const auto* data = titleData->TitleData()) {
        auto entry = data->find(Marvane::Constants::TITLEDATA_MIN_BUILD_NUMBER);
        if (entry != data->end()) minimum = ParseMinimumBuild(entry->second);
    }
    int build = Marvane::ApplicationExtensions::BuildNumber();
    Engine::Debug::Log("<color=magenta>Build version: " + std::to_string(build) + ", minimum version: " +
                       std::to_string(minimum) + "</color>");
    // An equal build passes: with a minimum of 120, build 120 returns here and build 119 goes on
    // to the popup.
    if (build >= minimum) return false;
    if (auto* tutorial = RegisteredOrNone<Marvane::TutorialManager>(); tutorial != nullptr && tutorial->IsTutorial())
        tutorial->Stop();
    // Closing has to come before opening, so that it cannot affect the update popup.
    CloseEveryScreen();
    OpenPopup(Marvane::Dialogs::DialogTypeId::GameUpdateDialog);
    return true;
}

void GameConfigManager::CheckMaintenanceMode() {
    Marvane::GameMaintenance* maintenance = Maintenance();
    if (maintenance == nullptr) return;
    // The record is not kept up to date by itself, so it must be refreshed before its flag is
    // logged or tested.
    maintenance->Refresh();
    Engine::Debug::Log(std::string("<color=magenta>IsMaintenance: ") + (maintenance->IsMaintenance ? "True" : "False") +
                       "</color>");
    // The key is checked again because a refresh without it leaves the flag unchanged; a true from
    // earlier data must not close the screens.
    bool delivered = maintenance->CheckKeyContains(Marvane::Constants::TITLEDATA_MAINTENANCE_MODE);
    if (!delivered || !maintenance->IsMaintenance) return;
    CloseEveryScreen();
    OpenPopup(Marvane::Dialogs::DialogTypeId::GameMaintenanceDialog);
}

}  // namespace Core::Managers
