#pragma once

#include <string>
#include <string_view>

#include "netschema/EventForms.h"

namespace Marvane {

class LoadSceneRequest;

class ILoadSceneRequestListener {
public:
    virtual ~ILoadSceneRequestListener() = default;
    virtual void OnEvent(const LoadSceneRequest& evnt) = 0;
};

// Host to clients: load this gameplay scene.
class LoadSceneRequest final : public NetworkEvent,
                               public EventForms<LoadSceneRequest, true, false, std::string_view, bool> {
public:
    static constexpr int TypeIdValue = 13;
    enum PropertyIndex : int { SceneNameProperty, LoadProperty };

    LoadSceneRequest();
    static const TypeDescriptor& StaticDescriptor();

    // Name of the gameplay scene (a scene value name); ASCII, at most 64 bytes.
    const std::string& SceneName() const { return TextValue(SceneNameProperty); }
    void SetSceneName(std::string_view value) { SetTextValue(SceneNameProperty, value); }
    // True: load (every sender sets true).
    bool Load() const { return BoolValue(LoadProperty); }
    void SetLoad(bool value) { SetBoolValue(LoadProperty, value); }

    // Sets every field in property order through its setter.
    void SetFields(std::string_view sceneName, bool load);
};

}  // namespace Marvane
