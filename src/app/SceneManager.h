#pragma once

#include "app/IService.h"

namespace Marvane {

enum class SceneType { Boot, Main, Gameplay };

// The scene-flow service; its subsystem fills in loading and the scene events.
class SceneManager : public IService {
public:
    void Init() override {}
    void Dispose() override {}

    // Kind of the scene the player is in; Boot until a scene flow reports another.
    SceneType CurrentScene() const { return _currentScene; }
    // Set by the scene flow as each scene arrives.
    void SetCurrentScene(SceneType type) { _currentScene = type; }

protected:
    SceneType _currentScene = SceneType::Boot;
};

}  // namespace Marvane
