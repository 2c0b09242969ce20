#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/IService.h"
#include "backend/TitleDataApi.h"
#include "platform/engine/Event.h"

namespace Marvane {

// The title-data service: fetches the title data, keeps the latest key-to-text map, parses the
// general settings once, records which expected keys the last fetch delivered and tells every
// reader through OnGetTitleData. The client fetches through the client interface after sign-in;
// the match server ("-server") through the server interface, without sign-in.
class TitleDataManager : public IService {
public:
    // Raised with the whole map, or none. This service's own handler runs first, so the presence
    // map is up to date for every later subscriber.
    Engine::Event<const TitleDataMap*> OnGetTitleData;

    TitleDataManager() = default;
    void Init() override;
    void Dispose() override;

    // Client fetch; does nothing while nobody is signed in. A minimum fetch asks only for the
    // minimum-build and maintenance keys, installs them without the event and runs both gates.
    void FetchTitleData(std::function<void()> onSuccess, std::function<void(const std::string&)> onError,
                        bool fetchOnlyMinimum);
    // Installs a map (none allowed): replaces TitleData, re-parses the settings entry when present,
    // and raises the event when asked.
    void Refresh(const TitleDataMap* data, bool throwEvent);
    // Server-interface fetch of every key, then Refresh with the event.
    void RefreshServer();
    // As RefreshServer, then `callback`, also after an error.
    void RefreshServerBeforeGameplay(std::function<void()> callback);
    // Marks each expected key present or absent in `data` (none: no keys), warning for the absent.
    void SetContainsTitleDataKeys(const TitleDataMap* data);

    // Key -> raw text; none until the first map was installed.
    const TitleDataMap* TitleData() const { return _titleData ? &*_titleData : nullptr; }
    // The parsed "settings_PROD1" object; none until a map held it, or when it was no JSON object.
    const nlohmann::json* TitleSettings() const { return _titleSettings ? &*_titleSettings : nullptr; }
    // Expected key -> delivered by the last fetch that looked for it, in the order of the keys.
    const std::vector<std::pair<std::string, bool>>& TitleDataKeys() const { return _titleDataKeys; }
    // The presence of one key; false when it is not an expected key.
    bool ContainsKey(const std::string& key) const;
    // False while a client fetch runs; after a minimum fetch, whether the build passed its check.
    bool FetchedBuildVersion() const { return _fetchedBuildVersion; }

private:
    void SetKeyPresence(const std::string& key, bool present);

    std::optional<TitleDataMap> _titleData;
    std::optional<nlohmann::json> _titleSettings;
    std::vector<std::pair<std::string, bool>> _titleDataKeys;
    bool _fetchedBuildVersion = false;
    Engine::EventToken _presenceToken = 0;
};

}  // namespace Marvane
