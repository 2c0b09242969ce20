#pragma once

#include "app/IService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace Marvane {

enum class SceneType { Boot, Main, Gameplay };

// The scene-flow service; its subsystem fills in loading and the scene events.
class SceneManager : public IService {
public:
    // Until the scene flow lands: every scene the engine reports loaded raises OnSceneChanged
    // and then OnSceneChangeComplete, with no step of its own between them.
    void Init() override {
        _engine = Engine::Engine::Current();
        if (!_engine) return;
        _sceneLoadedToken = _engine->Scenes().sceneLoaded().Subscribe([this](Engine::Scene&, Engine::LoadSceneMode) {
            OnSceneChanged.Raise();
            OnSceneChangeComplete.Raise();
        });
    }
    void Dispose() override {
        if (_engine && _engine == Engine::Engine::Current()) _engine->Scenes().sceneLoaded().Unsubscribe(_sceneLoadedToken);
        _engine = nullptr;
    }

    // A scene arrived: the screen stack empties and per-scene services find their objects.
    Engine::Event<> OnSceneChanged;
    // Raised after the scene kind's own steps.
    Engine::Event<> OnSceneChangeComplete;

    // Kind of the scene the player is in; Boot until a scene flow reports another.
    SceneType CurrentScene() const { return _currentScene; }
    // Set by the scene flow as each scene arrives.
    void SetCurrentScene(SceneType type) { _currentScene = type; }

protected:
    SceneType _currentScene = SceneType::Boot;
    Engine::Engine* _engine = nullptr;
    Engine::EventToken _sceneLoadedToken = 0;
};

}  // namespace Marvane
