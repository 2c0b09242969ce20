/*
 * Builds an entity's replicated state from its registered template and forwards game code's
 * requests to the runtime. The constructor derives from the state's type what later steps read on
 * each tick: which properties are smoothed, which the controller or a proxy receives, and whether
 * the entity takes commands. Control, destruction and command calls do nothing once the entity is
 * detached, and the decision about who may do what is left to NetworkRuntime.
 */
#include "platform/net/NetworkEntity.h"

#include "platform/net/Connection.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/RuntimeLog.h"
#include "platform/net/RuntimeSchema.h"

namespace Net {

using Marvane::NetworkState;
using Marvane::PropertyKind;

void NetworkEntity::StateReleaser::operator()(NetworkState* state) const {
    if (state != nullptr) state->Release();
}

NetworkEntity::NetworkEntity(NetworkRuntime& runtime, Marvane::NetworkId id, int spawnableId, bool owner)
    : _runtime(&runtime), _id(id), _spawnableId(spawnableId), _template(runtime.Template(spawnableId)), _owner(owner) {
    // Callers check the id first: the runtime registers only templates whose state type it has.
    const Marvane::TypeDescriptor* type = runtime._registeredTypes.Find(_template->StateTypeId);
    // Take hands over a reference, which StateReleaser gives back when the entity goes.
    _state.reset(static_cast<NetworkState*>(type->Take()));
    auto count = static_cast<std::size_t>(type->PropertyCount());
    _versions.assign(count, 0);
    _appliedSequence.assign(count, -1);
    for (const Marvane::PropertyDescriptor& p : type->Properties()) {
        // Only the first transform property drives the bound object; floats beyond
        // ProxySample::MaxFloats are replicated but not smoothed.
        if (p.Kind == PropertyKind::Transform && _transformProperty < 0) _transformProperty = p.Index;
        if (p.Kind == PropertyKind::Float && p.Smoothed && _smoothedFloats.size() < ProxySample::MaxFloats) {
            _smoothedFloats.push_back(p.Index);
        }
    }
    if (_transformProperty >= 0) {
        const Marvane::PropertyDescriptor& p = type->Property(_transformProperty);
        _smoother.Configure(p.Smoothed, p.SnapDistance, p.TransformPosition, p.TransformRotation, _smoothedFloats.size());
    } else {
        _smoother.Configure(true, 0.0f, false, false, _smoothedFloats.size());
    }
    _takesCommands = runtime._commands.Command != nullptr && type->TypeId() == runtime._commands.StateTypeId;
    _controllerMask = _state->FilterMask(Marvane::FilterController);
    _proxyMask = _state->FilterMask(Marvane::FilterProxies);
}

NetworkEntity::~NetworkEntity() { ReleaseCommands(); }

// Gives back the one reference each held command carries. The lists are emptied as well, so the
// destructor releases nothing twice after the runtime's ResetState has already called this.
void NetworkEntity::ReleaseCommands() {
    for (auto* command : _queued) command->Release();
    _queued.clear();
    for (auto* list : {&_history, &_toExecute, &_results}) {
        for (HeldCommand& held : *list) held.Command->Release();
        list->clear();
    }
    _arrivedResults.clear();
}

std::string_view NetworkEntity::TemplateName() const { return _template != nullptr ? _template->Name : std::string_view{}; }

Connection* NetworkEntity::Controller() const { return _controllerLink.lock().get(); }

Connection* NetworkEntity::Source() const { return _source.lock().get(); }

std::string NetworkEntity::ToString() const {
    return "[Entity " + _id.ToString() + " " + std::string(TemplateName()) + "]";
}

void NetworkEntity::Destroy() {
    if (_runtime == nullptr || !_attached) return;
    _runtime->DestroyEntity(*this);
}

void NetworkEntity::AssignControl(Connection& connection) {
    if (_runtime == nullptr || !_attached) return;
    _runtime->AssignControl(*this, &connection, false);
}

void NetworkEntity::TakeControl() {
    if (_runtime == nullptr || !_attached) return;
    _runtime->AssignControl(*this, nullptr, true);
}

void NetworkEntity::RevokeControl() {
    if (_runtime == nullptr || !_attached) return;
    _runtime->AssignControl(*this, nullptr, false);
}

void NetworkEntity::ReleaseControl() {
    if (_runtime == nullptr || !_attached) return;
    if (!_owner) {
        RuntimeLog::Error("Only the owner of " + ToString() + " gives its control up");
        return;
    }
    _runtime->SetLocalControl(*this, false);
}

// The caller's reference is consumed on every path, so a command must not be touched after a
// refusal either.
bool NetworkEntity::QueueCommand(Marvane::NetworkCommand* command) {
    if (command == nullptr) return false;
    if (_runtime == nullptr || !_attached) {
        command->Release();
        return false;
    }
    return _runtime->QueueCommand(*this, command);
}

bool NetworkEntity::InputQueueFull() const {
    if (_runtime == nullptr) return true;
    std::size_t waiting = _queued.size();
    // Executed commands still count until the owner has them. With InputQueueSize 3, one queued
    // command and four in the history, two of them delivered, make 1 + 2 = 3: full. A setting
    // below 1 counts as 1.
    for (const HeldCommand& held : _history) waiting += held.Delivered ? 0 : 1;
    return waiting >= static_cast<std::size_t>(std::max(1, _runtime->Settings().InputQueueSize));
}

}  // namespace Net
