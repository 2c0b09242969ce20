#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace Engine {

class GameObject;
class Transform;
class Component;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: it owns its objects. The persistent scene ("DontDestroyOnLoad") holds the
// objects marked to survive loads.
class Scene {
public:
    Scene(std::string name, int handle);
    ~Scene();
    const std::string& name() const { return _name; }
    int handle() const { return _handle; }
    bool isLoaded() const { return _loaded; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t ObjectCount() const { return _objects.size(); }
    // Every object of the scene in creation order, children included.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }

private:
    friend class SceneSystem;
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    std::string _name;
    int _handle;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _objects;  // every object of the scene, roots and children
};

// Progress of an asynchronous scene load or unload, read each frame by the caller.
class AsyncOperation {
public:
    // 0..0.9 while loading; stays at 0.9 until activation is allowed; 1 when done.
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    int priority = 0;
    Event<AsyncOperation&> completed;
};

// Builds the scene's content into it; runs inside a build scope, so Awake runs after it returns.
using SceneBuilder = std::function<void(Scene&)>;
// Builds a template's content under `root`, an object already named after the template.
using TemplateBuilder = std::function<void(GameObject& root)>;

// The engine's scene manager: registered builders, loads, unloads, the active scene.
class SceneSystem {
public:
    SceneSystem();
    ~SceneSystem();

    void RegisterBuilder(const std::string& name, SceneBuilder builder);
    bool HasBuilder(const std::string& name) const;

    // Loads now (the builder runs inside this call). Single unloads every other scene but the
    // persistent one first. Returns none for a scene without a builder (logged).
    Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over the next frames; held at 0.9 while allowSceneActivation is false.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Drops an asynchronous load that has not built its scene yet (one held back for activation
    // would otherwise hold back every load after it). False when `op` is not pending.
    bool CancelLoad(const std::shared_ptr<AsyncOperation>& op);
    void UnloadSceneNow(Scene* scene);

    Scene* GetActiveScene() const { return _active; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    Scene* PersistentScene() const { return _persistent.get(); }
    // Every loaded scene, the persistent one last.
    std::vector<Scene*> LoadedScenes() const;
    int sceneCount() const;

    Event<Scene&, LoadSceneMode>& sceneLoaded() { return _sceneLoaded; }
    Event<Scene&>& sceneUnloaded() { return _sceneUnloaded; }
    Event<Scene*, Scene*>& activeSceneChanged() { return _activeSceneChanged; }

    // Frames an asynchronous load takes before it reaches 0.9 (tests may set 1).
    int asyncLoadFrames = 2;

    // The scene whose builder is running, or none.
    Scene* BuildingScene() const { return _building; }
    // Moves a root object and its subtree to another scene (engine internal).
    void MoveToScene(GameObject* root, Scene* target);

    // Called by the engine once per frame to move asynchronous operations on.
    void Tick();
    void DestroyAll();

    // Templates (prefabs): named builders instantiated under a parent.
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const;
    // The new object is named "<name>(Clone)"; none (logged) when no such template exists.
    GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
    // The name an instance of the template `name` gets: "<name>(Clone)".
    static std::string InstanceName(const std::string& name) { return name + "(Clone)"; }

private:
    friend class GameObject;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int framesLeft;
    };
    struct PendingUnload {
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
    };
    Scene* BuildScene(const std::string& name, LoadSceneMode mode);
    std::unique_ptr<Scene> NewScene(const std::string& name);

    Scene* _building = nullptr;  // objects created without a parent while a builder runs go here

    std::map<std::string, SceneBuilder> _builders;
    std::map<std::string, TemplateBuilder> _templates;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistent;
    Scene* _active = nullptr;
    int _nextHandle = 1;
    std::vector<PendingLoad> _pendingLoads;
    std::vector<PendingUnload> _pendingUnloads;
    Event<Scene&, LoadSceneMode> _sceneLoaded;
    Event<Scene&> _sceneUnloaded;
    Event<Scene*, Scene*> _activeSceneChanged;
};

// While one of these lives, components added to objects wait for it to end before their Awake
// and OnEnable run, so a scene or template sees all of its own objects from Awake on.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    static bool Active();
    static void Defer(Component* component);
};

}  // namespace Engine
