#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class Component;
class Transform;
class Scene;

// A named node of a scene: a transform, components, children, an active flag, a layer and a tag.
class GameObject : public Object {
public:
    // Creates an object in `scene` (the active scene when none) at the root, or under `parent`
    // (then in the parent's scene). `ui` gives it a RectTransform instead of a Transform.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr, bool ui = false);
    static GameObject* CreateInScene(std::string name, Scene* scene, bool ui = false);

    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    // Adds a component; its Awake and OnEnable run now when the object is active (or when the
    // template or scene being built is finished).
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // The first component of type T (or derived from T), or none.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const;
    // Depth-first over this object and its descendants; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // The objects of the direct children, in sibling order; the parent's object or none.
    std::vector<GameObject*> ChildObjects() const;
    GameObject* ParentObject() const;

    // The first active object with this name, or at this hierarchy path ("Root/Child/Leaf").
    static GameObject* Find(std::string_view nameOrPath);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Marks the object (moved to the root first) as surviving scene loads.
    static void DontDestroyOnLoad(GameObject* object);

protected:
    void DestroyNow() override;
    // Its children go with it; none of them ticks again.
    void OnDestroyRequested() override;

private:
    friend class Transform;
    friend class Component;
    friend class SceneSystem;
    friend class Scene;
    friend class Engine;
    GameObject(std::string name, Scene* scene, bool ui);
    void Attach(std::unique_ptr<Component> component);
    void RemoveComponentNow(Component* component);
    // Runs Awake/OnEnable (becoming active) or OnDisable (becoming inactive) over the subtree.
    void PropagateActivation(bool nowActive);
    void SetSceneRecursive(Scene* scene);

    std::string _name;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    int _layer = 0;
    std::string _tag = "Untagged";
};

}  // namespace Engine

#include "platform/engine/Transform.h"

namespace Engine {

template <typename T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : ChildObjects())
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (GameObject* child : ChildObjects()) {
        auto more = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->ParentObject())
        if (go->activeInHierarchy())
            if (auto* c = go->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace Engine

