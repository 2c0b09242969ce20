/*
 * Owns the scenes and their objects, builds scenes and templates from registered functions, and
 * carries out queued loads and unloads. Asynchronous calls only queue work; Tick performs the
 * unloads first and then advances the loads, ending in the same BuildScene and UnloadSceneNow that
 * the direct path uses. A BuildScope around each build holds back Awake and enable until the
 * outermost scope closes, so components wake in a complete hierarchy. The persistent scene is held
 * apart from the ordinary list, so single loads do not unload it.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/TickList.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
// Counts nested scopes; the deferred components are released when it returns to 0.
int g_buildDepth = 0;
// The life record is kept beside each pointer to show whether the component still exists by the
// time its turn comes.
std::vector<std::pair<std::shared_ptr<ObjectLife>, Component*>> g_deferred;
}  // namespace

BuildScope::BuildScope() { ++g_buildDepth; }

BuildScope::~BuildScope() {
    if (--g_buildDepth > 0) return;
    // Awake and enable in creation order; components added by these Awakes run at once.
    auto deferred = std::move(g_deferred);
    g_deferred.clear();
    for (auto& [life, c] : deferred) {
        // The life check must come first, as the component pointer is valid only while it holds.
        // An earlier Awake in this loop may have destroyed or woken this component.
        if (!life->alive || c->awoken() || c->IsDestroyPending()) continue;
        GameObject* go = c->gameObject();
        if (!go->activeInHierarchy()) continue;
        c->RunAwake();
        // Everything is tested again because Awake can destroy or disable the component,
        // deactivate its object, or have it enabled already.
        if (life->alive && c->enabled() && !c->_enabledCalled && go->activeInHierarchy()) c->RunEnable();
    }
}

bool BuildScope::Active() { return g_buildDepth > 0; }

void BuildScope::Defer(Component* component) { g_deferred.emplace_back(component->Life(), component); }

Scene::Scene(std::string name, int handle) : _name(std::move(name)), _handle(handle) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : _objects)
        if (o->IsAlive() && o->transform()->parent() == nullptr) roots.push_back(o.get());
    return roots;
}

SceneSystem::SceneSystem() {
    // Not added to _scenes, so sceneCount and GetSceneByName leave it out, while LoadedScenes
    // appends it last.
    _persistent = NewScene("DontDestroyOnLoad");
    _persistent->_loaded = true;
    auto initial = NewScene("Untitled");
    initial->_loaded = true;
    _active = initial.get();
    _scenes.push_back(std::move(initial));
}

SceneSystem::~SceneSystem() { DestroyAll(); }

std::unique_ptr<Scene> SceneSystem::NewScene(const std::string& name) {
    return std::make_unique<Scene>(name, _nextHandle++);
}

void SceneSystem::RegisterBuilder(const std::string& name, SceneBuilder builder) { _builders[name] = std::move(builder); }

bool SceneSystem::HasBuilder(const std::string& name) const { return _builders.count(name) != 0; }

Scene* SceneSystem::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneSystem::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes) out.push_back(s.get());
    if (_persistent) out.push_back(_persistent.get());
    return out;
}

int SceneSystem::sceneCount() const { return static_cast<int>(_scenes.size()); }

bool SceneSystem::SetActiveScene(Scene* scene) {
    // A scene still being built is refused too, as it is not marked loaded until its Awakes have
    // run.
    if (!scene || scene == _persistent.get() || !scene->isLoaded()) return false;
    Scene* previous = _active;
    _active = scene;
    if (previous != scene) _activeSceneChanged.Raise(previous, scene);
    return true;
}

Scene* SceneSystem::BuildScene(const std::string& name, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // Copied because unloading erases entries from _scenes.
        std::vector<Scene*> old;
        for (auto& s : _scenes) old.push_back(s.get());
        // The old scenes go before the new one is built, so its Awakes do not meet their objects.
        for (Scene* s : old) UnloadSceneNow(s);
    }
    auto owned = NewScene(name);
    Scene* scene = owned.get();
    _scenes.push_back(std::move(owned));
    TickListChanged();
    // Objects made by the scene's Awakes (which run as the build scope ends) belong to it too.
    Scene* outer = _building;
    // The previous value is put back afterwards, so a build started from within another returns to
    // the outer scene.
    _building = scene;
    {
        // The inner block matters: its end runs the deferred Awakes while _building still names
        // this scene and before it counts as loaded.
        BuildScope scope;
        if (auto it = _builders.find(name); it != _builders.end()) it->second(*scene);
    }
    _building = outer;
    // Has to precede SetActiveScene, which rejects a scene that is not loaded.
    scene->_loaded = true;
    Time::Internal().levelLoadTime = Time::TimeSinceStart();
    // An additive load leaves the active scene alone unless there is none. Listeners of the load
    // event below therefore see the new active scene.
    if (mode == LoadSceneMode::Single || _active == nullptr) SetActiveScene(scene);
    _sceneLoaded.Raise(*scene, mode);
    return scene;
}

Scene* SceneSystem::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!HasBuilder(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build.");
        return nullptr;
    }
    return BuildScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!HasBuilder(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // At least one frame is counted, so the scene is not built inside this call even when
    // asyncLoadFrames is 0.
    _pendingLoads.push_back(PendingLoad{name, mode, op, std::max(1, asyncLoadFrames)});
    Engine::RequestUnpacedFrame();
    return op;
}

std::shared_ptr<AsyncOperation> SceneSystem::UnloadSceneAsync(Scene* scene) {
    auto found = std::find_if(_scenes.begin(), _scenes.end(), [scene](auto& s) { return s.get() == scene; });
    if (found == _scenes.end()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // The scene stays loaded until the next Tick. If it has gone by then, the unload does nothing
    // but the operation still completes.
    _pendingUnloads.push_back(PendingUnload{scene, op});
    Engine::RequestUnpacedFrame();
    return op;
}

bool SceneSystem::CancelLoad(const std::shared_ptr<AsyncOperation>& op) {
    auto found = std::find_if(_pendingLoads.begin(), _pendingLoads.end(), [&op](const PendingLoad& l) { return l.op == op; });
    // A load that Tick has started to build has left the queue and can no longer be cancelled.
    if (!op || found == _pendingLoads.end()) return false;
    _pendingLoads.erase(found);
    return true;
}

void SceneSystem::UnloadSceneNow(Scene* scene) {
    auto found = std::find_if(_scenes.begin(), _scenes.end(), [scene](auto& s) { return s.get() == scene; });
    if (found == _scenes.end()) return;
    // Roots first; each takes its subtree. Objects made by OnDestroy handlers are swept too.
    while (!scene->_objects.empty()) {
        // Life records instead of raw pointers, since destroying one root may destroy another from
        // the same batch.
        std::vector<std::shared_ptr<ObjectLife>> roots;
        for (GameObject* root : scene->GetRootGameObjects()) roots.push_back(root->Life());
        // Objects without a live root among them would otherwise keep the loop from making
        // progress.
        if (roots.empty()) roots.push_back(scene->_objects.front()->Life());
        for (auto& life : roots)
            if (life->alive) static_cast<GameObject*>(life->object)->DestroyNow();
    }
    scene->_loaded = false;
    // Searched again because destroy handlers may have changed _scenes and left the first iterator
    // invalid.
    std::unique_ptr<Scene> owned = std::move(*std::find_if(_scenes.begin(), _scenes.end(), [scene](auto& s) { return s.get() == scene; }));
    // Moving the owner out left a null slot, which goes before anything else walks the list.
    std::erase_if(_scenes, [](auto& s) { return !s; });
    TickListChanged();
    // Falls back to the first remaining scene without raising the active-scene event.
    if (_active == scene) _active = _scenes.empty() ? nullptr : _scenes.front().get();
    // The local owner keeps the scene object valid for the listeners; it is freed on return.
    _sceneUnloaded.Raise(*owned);
}

void SceneSystem::Tick() {
    if (!_pendingUnloads.empty()) {
        // Taken out first, so an unload requested by a completion handler waits for the next Tick.
        auto unloads = std::move(_pendingUnloads);
        _pendingUnloads.clear();
        for (auto& u : unloads) {
            UnloadSceneNow(u.scene);
            u.op->progress = 1;
            u.op->isDone = true;
            u.op->completed.Raise(*u.op);
        }
    }
    // Loads complete in request order; one held back for activation holds back those after it.
    while (!_pendingLoads.empty()) {
        PendingLoad& load = _pendingLoads.front();
        if (load.framesLeft > 0) {
            --load.framesLeft;
            int total = std::max(1, asyncLoadFrames);
            // With asyncLoadFrames at 3, three ticks report 0.3, 0.6 and 0.9, and the scene is
            // built on the fourth if activation is allowed.
            load.op->progress = 0.9f * static_cast<float>(total - load.framesLeft) / static_cast<float>(total);
            break;
        }
        if (!load.op->allowSceneActivation) break;
        // Moved out and erased before building, since a builder or handler may queue another load
        // and invalidate the reference. The loop then goes on to the next load in the same tick.
        PendingLoad done = std::move(load);
        _pendingLoads.erase(_pendingLoads.begin());
        BuildScene(done.name, done.mode);
        done.op->progress = 1;
        done.op->isDone = true;
        done.op->completed.Raise(*done.op);
    }
    // A load held back for activation waits on the game, not on frames: keep those paced.
    bool loading = !_pendingUnloads.empty() ||
                   std::any_of(_pendingLoads.begin(), _pendingLoads.end(), [](const PendingLoad& l) {
                       return l.framesLeft > 0 || l.op->allowSceneActivation;
                   });
    if (loading) Engine::RequestUnpacedFrame();
}

void SceneSystem::MoveToScene(GameObject* root, Scene* target) {
    Scene* source = root->scene();
    if (!source || !target || source == target) return;
    std::vector<GameObject*> subtree;
    // The whole subtree is gathered before anything moves; an explicit stack avoids recursion in
    // deep hierarchies.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        subtree.push_back(go);
        for (Transform* c : go->transform()->Children()) stack.push_back(c->gameObject());
    }
    for (GameObject* go : subtree) {
        auto it = std::find_if(source->_objects.begin(), source->_objects.end(), [go](auto& o) { return o.get() == go; });
        if (it == source->_objects.end()) continue;
        // Only ownership moves, so the object keeps its address and pointers to it stay valid.
        target->_objects.push_back(std::move(*it));
        source->_objects.erase(it);
        TickListChanged();
        go->_scene = target;
    }
}

void SceneSystem::DestroyAll() {
    // Queued operations are dropped without being marked done or raising their completion.
    _pendingLoads.clear();
    _pendingUnloads.clear();
    // Newest roots first, across every scene: what was made later may lean on what came before
    // (the application root, made last in its scene, disposes the services that are its siblings).
    for (;;) {
        // Gathered anew on each pass, because destroy handlers may create further roots. Ids 12, 7
        // and 3 are destroyed in that order, whichever scenes hold them.
        std::vector<GameObject*> roots;
        for (Scene* s : LoadedScenes())
            for (GameObject* r : s->GetRootGameObjects()) roots.push_back(r);
        if (roots.empty()) break;
        std::sort(roots.begin(), roots.end(),
                  [](GameObject* a, GameObject* b) { return a->GetInstanceID() > b->GetInstanceID(); });
        for (GameObject* r : roots)
            if (r->IsAlive()) r->DestroyNow();
    }
    std::vector<Scene*> all;
    // Copied for the same reason as in a single load. Unloading also sweeps objects left without a
    // root and raises the unload event for each scene.
    for (auto& s : _scenes) all.push_back(s.get());
    for (Scene* s : all) UnloadSceneNow(s);
    // UnloadSceneNow would not find the persistent scene, so what remains in it is released
    // directly.
    if (_persistent) _persistent->_objects.clear();
    TickListChanged();
    _active = nullptr;
}

void SceneSystem::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    _templates[name] = std::move(builder);
}

bool SceneSystem::HasTemplate(const std::string& name) const { return _templates.count(name) != 0; }

GameObject* SceneSystem::Instantiate(const std::string& name, Transform* parent) {
    auto it = _templates.find(name);
    if (it == _templates.end()) {
        Debug::LogError("Template '" + name + "' is not registered.");
        return nullptr;
    }
    // Awakes wait until the template is complete and run as this scope closes, before the caller
    // receives the root. Inside a scene build they wait for that outer scope instead.
    BuildScope scope;
    // Under an interface element the template's root is one too, as dialog views need.
    const bool ui = dynamic_cast<RectTransform*>(parent) != nullptr;
    GameObject* root = GameObject::Create(InstanceName(name), parent, ui);
    if (root) it->second(*root);
    return root;
}

}  // namespace Engine
