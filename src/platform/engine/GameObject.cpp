/*
 * Creates scene objects, runs the awake, enable, disable and destroy callbacks of their
 * components, and looks objects up by path or tag. A scene owns its objects through its object
 * list and an object owns its components, so the raw pointers handed around here are borrowed. A
 * callback may destroy components, so the loops that run callbacks walk a snapshot and test a
 * shared life flag before they touch a component. While a BuildScope is active, waking and
 * enabling are deferred to it. Creation, attachment, activation and destruction report to
 * TickListChanged.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TickList.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {
// A scene under construction wins over the active one, so parentless objects created during its
// build land in it. Null when no engine runs.
Scene* DefaultScene() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    SceneSystem& scenes = engine->Scenes();
    if (Scene* building = scenes.BuildingScene()) return building;
    return scenes.GetActiveScene();
}

// Pairs a component with its shared life record. The record outlives the component, so
// `life->alive` must be read first: the pointer may already dangle.
struct LiveComponent {
    std::shared_ptr<ObjectLife> life;
    Component* component;
};

// A copy is needed because a callback may add or remove components, which would invalidate
// iterators into the object's own vector.
std::vector<LiveComponent> SnapshotComponents(const GameObject& object) {
    std::vector<LiveComponent> out;
    out.reserve(object.Components().size());
    for (auto& c : object.Components()) out.push_back({c->Life(), c.get()});
    return out;
}

// Parents come before their descendants, so DestroyNow works from the root of the subtree
// downwards.
void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    for (Transform* child : object->transform()->Children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

// The transform goes in first, which lets the destructor release it last. It is marked awoken and
// started by hand, so activation never runs Awake on it.
GameObject::GameObject(std::string name, Scene* scene, bool ui) : _name(std::move(name)), _scene(scene) {
    std::unique_ptr<Transform> t = ui ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    _transform = t.get();
    _transform->_gameObject = this;
    _transform->_awoken = true;
    _transform->_started = true;
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order so the transform, which others may read, goes last.
    while (!_components.empty()) _components.pop_back();
}

// The object starts as a root in the parent's scene and is linked to the parent afterwards. Null
// comes back when there is no scene to create it in.
GameObject* GameObject::Create(std::string name, Transform* parent, bool ui) {
    Scene* scene = parent ? parent->gameObject()->scene() : DefaultScene();
    GameObject* object = CreateInScene(std::move(name), scene, ui);
    if (object && parent) object->transform()->SetParent(parent, false);
    return object;
}

GameObject* GameObject::CreateInScene(std::string name, Scene* scene, bool ui) {
    if (scene == nullptr) {
        Debug::LogError("GameObject::Create: no scene to create \"" + name + "\" in (no engine running?)");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. The raw pointer stays
    // good after the push because only the owning pointer moves, not the object.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene, ui));
    GameObject* raw = object.get();
    scene->_objects.push_back(std::move(object));
    TickListChanged();
    return raw;
}

std::vector<GameObject*> GameObject::ChildObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_transform->Children().size());
    for (Transform* child : _transform->Children()) out.push_back(child->gameObject());
    return out;
}

GameObject* GameObject::ParentObject() const {
    return _transform->parent() ? _transform->parent()->gameObject() : nullptr;
}

// One inactive ancestor is enough: with Root on, Panel off and Button on, Button gives false
// although its own flag is true.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = _transform; t; t = t->parent())
        if (!t->gameObject()->_activeSelf) return false;
    return true;
}

// The effective state is read before and after the flag changes. Under an inactive parent both
// reads are false, so the flag is only stored and takes effect when the parent is activated.
void GameObject::SetActive(bool active) {
    if (active == _activeSelf) return;
    bool was = activeInHierarchy();
    _activeSelf = active;
    TickListChanged();
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

// A component is woken and enabled before the next one is looked at, and this object's components
// come before its children.
void GameObject::PropagateActivation(bool nowActive) {
    // Only objects whose own flag is on change state; an inactive child stays as it was.
    for (auto& [life, c] : SnapshotComponents(*this)) {
        // An earlier callback in this loop may have destroyed this component, so the life flag is
        // tested before the pointer is used.
        if (!life->alive || c->IsDestroyPending()) continue;
        if (nowActive) {
            if (!c->_awoken) {
                if (BuildScope::Active()) {
                    BuildScope::Defer(c);
                    continue;
                }
                c->RunAwake();
                if (!life->alive) continue;
            }
            // Awake may have switched the object off, or already caused the enable through a
            // nested SetActive; both are checked again here.
            if (c->_enabled && !c->_enabledCalled && activeInHierarchy()) c->RunEnable();
        } else if (c->_enabledCalled) {
            c->RunDisable();
        }
    }
    std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) {
        GameObject* go = child->gameObject();
        if (go->IsAlive() && go->_activeSelf) go->PropagateActivation(nowActive);
    }
}

// The component is stored before its callbacks run, so its Awake can already find it on the
// object. On an inactive object it stays asleep until PropagateActivation reaches it.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    TickListChanged();
    if (!activeInHierarchy()) return;
    if (BuildScope::Active()) {
        BuildScope::Defer(c);
        return;
    }
    auto life = c->Life();
    c->RunAwake();
    if (life->alive && c->_enabled && !c->_enabledCalled && activeInHierarchy()) c->RunEnable();
}

// Erasing the owning pointer deletes the component; no callback is run from here. A component that
// is not in the list leaves the list unchanged.
void GameObject::RemoveComponentNow(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
    if (it != _components.end()) _components.erase(it);
    TickListChanged();
}

// Works in phases over the whole subtree: mark, disable, stop routines and call OnDestroy, clear
// the life flags, then release. The callbacks therefore run before this call frees the first
// object.
void GameObject::DestroyNow() {
    std::vector<GameObject*> subtree;
    CollectSubtree(this, subtree);
    for (GameObject* go : subtree) go->_destroyPending = true;
    TickListChanged();

    if (activeInHierarchy()) {
        for (GameObject* go : subtree)
            for (auto& [life, c] : SnapshotComponents(*go))
                if (life->alive && c->_enabledCalled) c->RunDisable();
    }
    for (GameObject* go : subtree) {
        for (auto& [life, c] : SnapshotComponents(*go)) {
            if (!life->alive) continue;
            if (Engine* engine = Engine::Current()) engine->Routines().StopAll(c);
            // Components that never woke get no OnDestroy. The transform carries the awoken flag
            // from the constructor, so it has to be excluded by pointer.
            if (c->_awoken && c != go->_transform) c->OnDestroy();
        }
    }
    // Clearing the flags before anything is freed makes snapshots held further up the call stack
    // skip these components.
    for (GameObject* go : subtree) {
        for (auto& c : go->_components) c->Life()->alive = false;
        go->Life()->alive = false;
    }

    // The surviving parent must drop its pointer before the transform is freed.
    if (Transform* p = _transform->parent()) p->RemoveChild(_transform);
    _transform->_parent = nullptr;
    // The scene owns every object of the subtree; releasing them deletes them.
    for (GameObject* go : subtree) {
        Scene* scene = go->_scene;
        if (!scene) continue;
        auto& objects = scene->_objects;
        auto it = std::find_if(objects.begin(), objects.end(),
                               [go](const std::unique_ptr<GameObject>& o) { return o.get() == go; });
        if (it != objects.end()) {
            // The object leaves the scene's list before it is deleted, so its destructors run
            // while the list no longer holds it.
            std::unique_ptr<GameObject> owned = std::move(*it);
            objects.erase(it);
            owned->_transform->_children.clear();
            owned.reset();
        }
    }
}

// Marks descendants at request time, so FindObjectsOfType skips the whole subtree even before
// DestroyNow releases it.
void GameObject::OnDestroyRequested() {
    std::vector<GameObject*> subtree;
    CollectSubtree(this, subtree);
    for (GameObject* go : subtree) go->_destroyPending = true;
    TickListChanged();
}

// Only the back pointers change; moving the owning entries between the scenes' object lists is
// left to the caller.
void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (Transform* child : _transform->Children()) child->gameObject()->SetSceneRecursive(scene);
}

// "/Root/Child" gives first = "Root", rest = "Child" and accepts roots only; "Root/Child" may
// start at any depth. A candidate that lacks the rest of the path or is inactive does not end the
// search, since a later object may share the name.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    Engine* engine = Engine::Current();
    if (!engine || nameOrPath.empty()) return nullptr;
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    std::string_view path = nameOrPath;
    bool rootOnly = false;
    if (isPath && path.front() == '/') {
        path.remove_prefix(1);
        rootOnly = true;
    }
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest = isPath && path.find('/') != std::string_view::npos ? path.substr(path.find('/') + 1) : "";
    for (Scene* scene : engine->Scenes().LoadedScenes()) {
        for (auto& o : scene->_objects) {
            GameObject* go = o.get();
            if (!go->IsAlive() || go->name() != first) continue;
            if (rootOnly && go->transform()->parent() != nullptr) continue;
            GameObject* found = go;
            if (!rest.empty()) {
                Transform* t = go->transform()->Find(rest);
                found = t ? t->gameObject() : nullptr;
            }
            if (found && found->activeInHierarchy()) return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine* engine = Engine::Current();
    if (!engine) return out;
    for (Scene* scene : engine->Scenes().LoadedScenes())
        for (auto& o : scene->_objects)
            if (o->IsAlive() && o->_tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// The object is detached first because DestroyNow takes a whole subtree: left under its old
// parent, it would be destroyed along with it.
void GameObject::DontDestroyOnLoad(GameObject* object) {
    Engine* engine = Engine::Current();
    if (!engine || !object || !object->IsAlive()) return;
    if (object->transform()->parent()) object->transform()->SetParent(nullptr, true);
    engine->Scenes().MoveToScene(object, engine->Scenes().PersistentScene());
}

}  // namespace Engine
