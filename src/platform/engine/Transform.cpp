/*
 * Keeps a tree of transforms that store only a local pose and work out world values by walking up
 * the parents on each read. World setters convert through the parent and end in the local setters,
 * which raise hasChanged on this transform but not on its children. SetParent relinks the tree,
 * then brings the tick list, scene, pose and activation into line, in that order.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TickList.h"

namespace Engine {

namespace {
// Divides per axis; an axis with zero scale gives 0 rather than infinity or NaN, so a coordinate
// flattened by that scale can't be recovered.
Vector3 SafeInverseScale(Vector3 v, Vector3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

Transform::~Transform() = default;

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

// Each path segment takes the first living child of that name and never backs up to try a
// namesake. "A/" finds A, since nothing is left after the slash, and an empty path gives null
// because no step was taken.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->gameObject()->IsAlive() && child->gameObject()->name() == segment) {
                next = child;
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
        return static_cast<int>(it - _parent->_children.begin());
    }
    // A root counts its place among the scene's roots; without a scene, or if not found there, it
    // reports 0.
    int index = 0;
    if (Scene* scene = gameObject()->scene())
        for (GameObject* rootObject : scene->GetRootGameObjects()) {
            if (rootObject->transform() == this) return index;
            ++index;
        }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;  // root order is the scene's creation order
    auto& siblings = _parent->_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) return;
    siblings.erase(it);
    // Clamped after the removal: moving A to 2 in [A, B, C] leaves [B, C] and then gives [B, C,
    // A], and a larger index ends there as well.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}

void Transform::RemoveChild(Transform* child) {
    std::erase(_children, child);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Can't parent '" + name() + "' under its own descendant '" + newParent->name() + "'");
        return;
    }
    GameObject* go = gameObject();
    // Read before the relink, because these values depend on the old parent chain.
    bool wasActive = go->activeInHierarchy();
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (_parent) _parent->RemoveChild(this);
    _parent = newParent;
    TickListChanged();
    if (newParent) {
        newParent->_children.push_back(this);
        Scene* target = newParent->gameObject()->scene();
        if (target != go->scene())
            if (Engine* engine = Engine::Current()) engine->Scenes().MoveToScene(go, target);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale over parent scale: 6 under a parent of 2 stores 3.
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::One();
        _localScale = SafeInverseScale(worldScale, parentScale);
    }
    hasChanged = true;
    OnParentChanged();
    // Activation is passed down only if the new parent chain changed the outcome.
    bool nowActive = go->activeInHierarchy();
    if (wasActive != nowActive) go->PropagateActivation(nowActive);
}

void Transform::DetachChildren() {
    // A copy, because each SetParent erases an entry from _children.
    std::vector<Transform*> children = _children;
    for (Transform* c : children) c->SetParent(nullptr, true);
}

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    hasChanged = true;
}
void Transform::SetLocalRotation(Quaternion r) {
    _localRotation = r.Normalized();
    hasChanged = true;
}
void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    hasChanged = true;
}

Vector3 Transform::position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

// World rotation is parent times local, so the parent's inverse on the left leaves the local part.
void Transform::SetRotation(Quaternion r) {
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

Vector3 Transform::lossyScale() const {
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

// Scales, rotates, then moves, at each level going up. With position 1, scale 2 and no rotation, x
// = 3 becomes 7; InverseTransformPoint undoes it from the root down: (7 - 1) / 2 = 3.
Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 inParent = _localPosition + _localRotation * Vector3::Scale(_localScale, p);
    return _parent ? _parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Vector3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    return SafeInverseScale(Quaternion::Inverse(_localRotation) * (inParent - _localPosition), _localScale);
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 inParent = _localRotation * Vector3::Scale(_localScale, v);
    return _parent ? _parent->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = _parent ? _parent->InverseTransformVector(v) : v;
    return SafeInverseScale(Quaternion::Inverse(_localRotation) * inParent, _localScale);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    // The parent goes on the left so that the local matrix applies first.
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

// A world turn multiplies the world rotation from the left, a local one the local rotation from
// the right.
void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(_localRotation * q);
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 dir = worldPosition - position();
    // Compares the squared length: a target within about 0.000001 units gives no usable direction,
    // so the rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace Engine
