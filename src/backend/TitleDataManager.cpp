#include "backend/TitleDataManager.h"

#include "app/CommandLine.h"
#include "app/ServiceLocator.h"
#include "backend/BackendError.h"
#include "backend/BackendSession.h"
#include "backend/Constants.h"
#include "backend/GameConfigManager.h"
#include "platform/engine/Log.h"
#include "platform/json/BoundedJson.h"

namespace Marvane {

void TitleDataManager::Init() {
    _titleDataKeys.clear();
    for (const char* key : {Constants::TITLEDATA_SETTINGS, Constants::TITLEDATA_RARITY_PARTS_COUNTS,
                            Constants::TITLEDATA_KARTS_VEHICLE_STATS, Constants::TITLEDATA_WEAPON_SETTINGS,
                            Constants::TITLEDATA_BOOSTER_SETTINGS, Constants::TITLEDATA_ACHIEVEMENTS,
                            Constants::TITLEDATA_BUFF_SETTINGS, Constants::TITLEDATA_XP_TABLE,
                            Constants::TITLEDATA_MIN_BUILD_NUMBER, Constants::TITLEDATA_CALENDAR_EVENTS,
                            Constants::TITLEDATA_PERKS, Constants::TITLEDATA_WZSTATION_SETTINGS,
                            Constants::TITLEDATA_LEADERBOARDS}) {
        _titleDataKeys.emplace_back(key, false);
    }
    _presenceToken = OnGetTitleData.Subscribe([this](const TitleDataMap* data) { SetContainsTitleDataKeys(data); }, this);
    if (CommandLine::HasArg("-server")) RefreshServer();
}

void TitleDataManager::Dispose() {
    OnGetTitleData.Unsubscribe(_presenceToken);
    _presenceToken = 0;
}

bool TitleDataManager::ContainsKey(const std::string& key) const {
    for (const auto& [name, present] : _titleDataKeys) {
        if (name == key) return present;
    }
    return false;
}

void TitleDataManager::SetKeyPresence(const std::string& key, bool present) {
    for (auto& entry : _titleDataKeys) {
        if (entry.first == key) {
            entry.second = present;
            return;
        }
    }
    _titleDataKeys.emplace_back(key, present);
}

void TitleDataManager::SetContainsTitleDataKeys(const TitleDataMap* data) {
    for (auto& [key, present] : _titleDataKeys) {
        present = data != nullptr && data->contains(key);
        if (!present) Engine::Debug::LogWarning("TitleData doesn't contain key: " + key + ". Local data will be used.");
    }
}

void TitleDataManager::Refresh(const TitleDataMap* data, bool throwEvent) {
    if (data != nullptr) {
        _titleData = *data;
    } else {
        _titleData.reset();
    }
    if (data == nullptr) {
        Engine::Debug::LogWarning("Title data settings failed to parse: no title data");
    } else if (auto it = data->find(Constants::TITLEDATA_SETTINGS); it != data->end()) {
        nlohmann::json parsed = BoundedJson::Parse(it->second);
        if (!parsed.is_discarded() && parsed.is_object()) {
            _titleSettings = std::move(parsed);
        } else {
            _titleSettings.reset();
        }
    }
    if (throwEvent) OnGetTitleData.Raise(TitleData());
}

void TitleDataManager::FetchTitleData(std::function<void()> onSuccess, std::function<void(const std::string&)> onError,
                                      bool fetchOnlyMinimum) {
    if (!BackendSession::IsSignedIn()) return;
    _fetchedBuildVersion = false;
    std::optional<std::vector<std::string>> keys;
    if (fetchOnlyMinimum) keys = std::vector<std::string>{Constants::TITLEDATA_MIN_BUILD_NUMBER, Constants::TITLEDATA_MAINTENANCE_MODE};

    TitleDataApi::GetTitleData(
        keys,
        [this, onSuccess, fetchOnlyMinimum](const TitleDataMap& reply) {
            if (fetchOnlyMinimum) {
                SetKeyPresence(Constants::TITLEDATA_MIN_BUILD_NUMBER, reply.contains(Constants::TITLEDATA_MIN_BUILD_NUMBER));
                SetKeyPresence(Constants::TITLEDATA_MAINTENANCE_MODE, reply.contains(Constants::TITLEDATA_MAINTENANCE_MODE));
                Refresh(&reply, false);
                auto* config = ServiceLocator::Get<Core::Managers::GameConfigManager>();
                _fetchedBuildVersion = config == nullptr || !config->CheckUpdatesInternal();
                if (_fetchedBuildVersion && config != nullptr) config->CheckMaintenanceMode();
            } else {
                SetContainsTitleDataKeys(&reply);
                Refresh(&reply, true);
            }
            if (onSuccess) onSuccess();
        },
        [onError](const BackendError& error) {
            Engine::Debug::LogError("FetchTitleData Error: " + error.ErrorMessage);
            if (onError) onError(error.ErrorMessage);
        });
}

void TitleDataManager::RefreshServer() {
    TitleDataApi::GetServerTitleData(
        std::nullopt, [this](const TitleDataMap& reply) { Refresh(&reply, true); },
        [](const BackendError& error) { Engine::Debug::LogError(error.ErrorMessage); });
}

void TitleDataManager::RefreshServerBeforeGameplay(std::function<void()> callback) {
    TitleDataApi::GetServerTitleData(
        std::nullopt,
        [this, callback](const TitleDataMap& reply) {
            Refresh(&reply, true);
            if (callback) callback();
        },
        [callback](const BackendError& error) {
            Engine::Debug::LogError(error.ErrorMessage);
            if (callback) callback();
        });
}

}  // namespace Marvane
