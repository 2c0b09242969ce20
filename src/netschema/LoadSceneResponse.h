#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class LoadSceneResponse;

class ILoadSceneResponseListener {
public:
    virtual ~ILoadSceneResponseListener() = default;
    virtual void OnEvent(const LoadSceneResponse& evnt) = 0;
};

// Client to host: the requested scene is loaded.
class LoadSceneResponse final : public NetworkEvent,
                                public EventForms<LoadSceneResponse, true, false, std::string_view, bool> {
public:
    static constexpr int TypeIdValue = 14;
    enum PropertyIndex : int { SceneNameProperty, LoadProperty };

    LoadSceneResponse();
    static const TypeDescriptor& StaticDescriptor();

    // Name of the scene that was loaded; ASCII, at most 64 bytes.
    const std::string& SceneName() const { return TextValue(SceneNameProperty); }
    void SetSceneName(std::string_view value) { SetTextValue(SceneNameProperty, value); }
    // True: loaded (every sender sets true).
    bool Load() const { return BoolValue(LoadProperty); }
    void SetLoad(bool value) { SetBoolValue(LoadProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(std::string_view sceneName, bool load);
};

}  // namespace Marvane
