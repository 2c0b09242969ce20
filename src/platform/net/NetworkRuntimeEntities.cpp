// The entity half of NetworkRuntime: creation, attach and detach, scene scope, control, commands,
// the owner and controller steps, proxy smoothing and the state change callbacks. The wire side
// of state updates, commands and results is EntityStateChannel's.

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/EventCodec.h"
#include "platform/net/NetworkRuntime.h"
#include "platform/net/NetworkTransform.h"
#include "platform/net/RuntimeLog.h"
#include "platform/physics/Rigidbody.h"

namespace Net {

using Marvane::ConnectionId;
using Marvane::NetworkCommand;
using Marvane::NetworkId;
using Marvane::NetworkState;
using Marvane::PropertyDescriptor;
using Marvane::PropertyKind;
using Marvane::ValueCell;

namespace {

// A tombstone (an entity the peer still names after it went here) is kept this long.
constexpr double TombstoneSeconds = 5.0;

// Tells whether a property still holds its fresh value. `cells` is the state's whole cell array,
// not the property's own part of it, since FirstCell indexes into it. A rotation counts as zero at
// 0,0,0,0, so an identity rotation (w = 1) counts as a real value.
bool IsZero(const PropertyDescriptor& p, const ValueCell* cells) {
    const ValueCell& c = cells[p.FirstCell];
    switch (p.Kind) {
    case PropertyKind::Integer: return c.Int == 0;
    case PropertyKind::Float: return c.Float == 0.0f;
    case PropertyKind::Flag: return !c.Bool;
    case PropertyKind::EntityReference:
    case PropertyKind::EntityNetworkId: return c.Id == 0;
    case PropertyKind::Vector3: return c.Vector.x == 0.0f && c.Vector.y == 0.0f && c.Vector.z == 0.0f;
    case PropertyKind::Rotation:
        return c.Rotation.x == 0.0f && c.Rotation.y == 0.0f && c.Rotation.z == 0.0f && c.Rotation.w == 0.0f;
    // A transform spans two cells, position first and rotation next. A half the property does not
    // replicate passes as zero, so a value left there cannot mark the property.
    case PropertyKind::Transform: {
        const ValueCell& r = cells[p.FirstCell + 1];
        bool position = !p.TransformPosition || (c.Vector.x == 0.0f && c.Vector.y == 0.0f && c.Vector.z == 0.0f);
        bool rotation = !p.TransformRotation || (r.Rotation.x == 0.0f && r.Rotation.y == 0.0f &&
                                                 r.Rotation.z == 0.0f && r.Rotation.w == 0.0f);
        return position && rotation;
    }
    // Text reports as zero whatever it holds, so NonZeroMask never picks a text property.
    case PropertyKind::Text: return true;
    }
    return true;
}

// The properties of a state whose values are not the fresh ones.
std::uint32_t NonZeroMask(const NetworkState& state, const ValueCell* cells) {
    // Bit n stands for the property with index n: values in properties 0 and 3 give 0b1001, which
    // is 9. The 32-bit mask covers indices 0 to 31.
    std::uint32_t mask = 0;
    for (const PropertyDescriptor& p : state.Descriptor().Properties()) {
        if (!IsZero(p, cells)) mask |= 1u << p.Index;
    }
    return mask;
}

}  // namespace

// Runs fn on the entity's behaviours with this runtime as the current one, so an event raised
// inside a callback goes out through this peer. The loop does not look at _attached: when one
// callback detaches the entity, the remaining behaviours still get the call, and callers test
// _attached afterwards.
template <typename Fn>
void NetworkRuntime::ForEachBehaviour(NetworkEntity& entity, Fn&& fn) {
    // The list is complete before the first callback and never changes afterwards.
    auto keep = entity.shared_from_this();
    Marvane::INetworkRuntime* previous = Marvane::CurrentNetworkRuntime();
    Marvane::SetCurrentNetworkRuntime(this);
    for (std::size_t i = 0; i < entity._behaviours.size(); ++i) {
        // Fetched anew at each step, because an earlier callback may have destroyed this
        // behaviour.
        EntityBehaviour<>* behaviour = entity._behaviours[i].Get();
        if (behaviour == nullptr || !behaviour->invokeCallbacks) continue;
        fn(*behaviour);
    }
    // A callback that made another runtime current keeps its choice. Otherwise the earlier runtime
    // comes back, except when the callback stopped this one and it was also the earlier one: then
    // none is left current rather than a stopped one.
    if (Marvane::CurrentNetworkRuntime() == this) {
        Marvane::SetCurrentNetworkRuntime(IsRunning() || previous != this ? previous : nullptr);
    }
}

// ---- The schema's view ----------------------------------------------------------------------

NetworkEntity* NetworkRuntime::Lookup(NetworkId id) const {
    // Finds entities from the moment they are registered, so also one that has arrived and still
    // waits for its object.
    auto it = _entityById.find(id.Value);
    return it == _entityById.end() ? nullptr : it->second.get();
}

// Stricter than Lookup. During the Detached callbacks the entity is already hidden here, while
// Lookup still finds it until DetachEntity has erased the id.
NetworkEntity* NetworkRuntime::FindEntity(NetworkId id) const {
    NetworkEntity* entity = Lookup(id);
    return entity != nullptr && entity->_attached ? entity : nullptr;
}

// The pointers own nothing. An entity can go as soon as a callback detaches it, so a caller should
// not keep the list across callbacks.
std::vector<NetworkEntity*> NetworkRuntime::Entities() const {
    std::vector<NetworkEntity*> out;
    for (const auto& e : _entities) {
        if (e->_attached) out.push_back(e.get());
    }
    return out;
}

// This and the next three queries use Lookup, so they also answer before an arrived entity
// attaches and while its Detached callbacks run. An unknown id gives false, an empty connection or
// spawnable id 0.
bool NetworkRuntime::IsOwner(NetworkId id) const {
    NetworkEntity* e = Lookup(id);
    return e != nullptr && e->_owner;
}

ConnectionId NetworkRuntime::OwnerConnection(NetworkId id) const {
    NetworkEntity* e = Lookup(id);
    return e != nullptr ? e->_ownerConnection : ConnectionId{};
}

ConnectionId NetworkRuntime::ControllerConnection(NetworkId id) const {
    NetworkEntity* e = Lookup(id);
    return e != nullptr ? e->_controller : ConnectionId{};
}

int NetworkRuntime::SpawnableId(NetworkId id) const {
    NetworkEntity* e = Lookup(id);
    return e != nullptr ? e->_spawnableId : 0;
}

bool NetworkRuntime::OwnsAttachedEntityOf(ConnectionId connection, int spawnableId) const {
    // Turned away first, or an empty connection would match every entity whose owner connection is
    // unset.
    if (connection.IsNone()) return false;
    return std::any_of(_entities.begin(), _entities.end(), [&](const auto& e) {
        return !e->_detached && e->_ownerConnection == connection && e->_spawnableId == spawnableId;
    });
}

// Gives the first match in list order. An entity that has arrived but not attached counts too,
// because the test is for _detached and not for _attached. The pointer belongs to the entity and
// goes with it.
const NetworkState* NetworkRuntime::ControlledState(ConnectionId connection, int stateTypeId) const {
    if (connection.IsNone()) return nullptr;
    for (const auto& e : _entities) {
        if (e->_detached || e->_controller != connection) continue;
        // A type mismatch moves on to the next entity, since one connection may control several
        // entities with different state types.
        if (e->_state->TypeId() == stateTypeId) return e->_state.get();
    }
    return nullptr;
}

bool NetworkRuntime::ClientMayCreate(int spawnableId) const {
    const SpawnableTemplate* t = Template(spawnableId);
    return t != nullptr && t->ClientMayCreate;
}

// The counts live in the connection, so an id that is no longer in the list gives 0.
int NetworkRuntime::EntityRejections(ConnectionId connection, EntityRejection kind) const {
    for (const auto& c : _connections) {
        if (c->_id == connection) return c->_entityRejections[static_cast<std::size_t>(kind)];
    }
    return 0;
}

// The connection part of the ids this peer makes: 1 on the host and in single player, the number
// of the host link on a client, 0 on a client without that link. HandleEntityCreate holds a sender
// to its own number, which keeps the ids of different peers apart.
std::uint32_t NetworkRuntime::OwnConnectionNumber() const {
    if (_role != Marvane::PeerRole::Client) return 1;
    Connection* host = ServerConnection();
    return host != nullptr ? host->Id().Number : 0;
}

// Counts each drop, but logs the first of a kind per connection. Five drops of one kind leave a
// count of 5 and one warning, so a peer that keeps sending them cannot flood the log.
void NetworkRuntime::RejectEntityMessage(Connection& c, EntityRejection kind, const std::string& what) {
    auto index = static_cast<std::size_t>(kind);
    ++c._entityRejections[index];
    ++_stats.EntityMessagesRejected;
    if (c._entityRejectionLogged[index]) return;
    c._entityRejectionLogged[index] = true;
    RuntimeLog::Warn("Dropped " + what + " from connection " + std::to_string(c._id.Number) + ": " +
                     EntityRejectionName(kind) + " (further drops of this kind from this connection are only counted)");
}

// Gives back the properties that may be applied. Without a check for this state type, or with
// nothing received, the mask passes unchanged; otherwise the check works on `cells` and on the
// mask through the update object, so the caller must use both as they are after the call.
std::uint32_t NetworkRuntime::CheckClientState(Connection& sender, NetworkEntity& entity, std::uint32_t mask,
                                               Marvane::ValueCell* cells, bool first) {
    if (_clientStateChecks.empty() || mask == 0) return mask;
    auto check = _clientStateChecks.find(entity._state->TypeId());
    if (check == _clientStateChecks.end()) return mask;
    ClientStateUpdate update(sender, entity, *entity._state, mask, cells, first);
    check->second(update);
    // Only properties the state has.
    int count = entity._state->Descriptor().PropertyCount();
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for a full mask. With 5
    // properties this is (1 << 5) - 1 = 31, so a bit the check set beyond property 4 falls away.
    std::uint32_t known = count >= 32 ? ~0u : (1u << count) - 1u;
    return update.Mask() & known;
}

// The values a client's entity comes with are judged as its later updates are, before the host
// shows or relays any of them.
void NetworkRuntime::CheckFirstState(Connection& sender, NetworkEntity& entity, std::uint32_t received) {
    // Spares the copy of the cells when no check exists for this type.
    if (_clientStateChecks.find(entity._state->TypeId()) == _clientStateChecks.end()) return;
    auto cells = entity._state->Cells();
    // The check works on a copy, so that the comparison below can tell which properties it
    // replaced.
    std::vector<Marvane::ValueCell> staged(cells.begin(), cells.end());
    std::uint32_t kept = CheckClientState(sender, entity, received, staged.data(), true);
    // Only what the check replaced goes back.
    for (std::uint32_t m = kept; m != 0; m &= m - 1) {
        // The loop takes set bits from the lowest up: countr_zero names the bit and m &= m - 1
        // clears it, so 0b1010 visits property 1 and then 3.
        int index = std::countr_zero(m);
        const PropertyDescriptor& p = entity._state->Descriptor().Property(index);
        const auto first = static_cast<std::size_t>(p.FirstCell);
        const auto bytes = static_cast<std::size_t>(p.CellCount()) * sizeof(Marvane::ValueCell);
        // Compares raw bytes over all cells of the property, so a transform goes back when either
        // its position or its rotation differs.
        if (std::memcmp(staged.data() + first, cells.data() + first, bytes) != 0)
            entity._state->StoreReceived(index, staged.data() + first);
    }
}

// ---- Scenes ---------------------------------------------------------------------------------

void NetworkRuntime::SceneLoadBegin(const std::string& scene) {
    if (!IsRunning()) return;
    // The name is captured by copy: the callback runs at a later poll, when the caller's string
    // may be gone.
    RaiseLater([scene](RuntimeCallbacks& l) { l.SceneLoadLocalBegin(scene); });
}

void NetworkRuntime::SceneLoaded(const std::string& scene) {
    if (!IsRunning()) {
        RuntimeLog::Warn("The network runtime is not running: the scene \"" + scene + "\" is not reported");
        return;
    }
    // Kept even when a client has no host link to report to. On the host it is the name
    // HandleSceneLoaded compares later client reports with.
    _loadedScene = scene;
    RaiseLater([scene](RuntimeCallbacks& l) { l.SceneLoadLocalDone(scene); });
    if (_role == Marvane::PeerRole::Client) {
        Connection* host = ServerConnection();
        if (host == nullptr || !host->IsConnected()) return;
        QueueReliable(*host, BuildMessage(MessageKind::SceneLoaded, [&](BitWriter& w) {
                          // SerializeText takes its text as something it may also fill when
                          // reading, so writing needs a local copy of the const name.
                          std::string name = scene;
                          WriteStream stream(w);
                          return stream.SerializeText(name, MaxSceneNameBytes, TextEncoding::Utf8);
                      }));
        return;
    }
    // Walks a copy, so the loop does not depend on the connection list staying the same while
    // entities are sent.
    auto connections = _connections;
    for (auto& c : connections) {
        // Clients that reported this scene before the host finished loading it are let in here;
        // those that report later are let in by HandleSceneLoaded. The _inScope test keeps a
        // repeated report from entering a client twice.
        if (c->IsConnected() && !c->_id.IsNone() && !c->_inScope && c->_loadedScene == scene) EnterScope(*c);
    }
}

void NetworkRuntime::HandleSceneLoaded(Connection& c, BitReader& reader) {
    std::string scene;
    ReadStream stream(reader);
    // Messages end on a whole byte, so up to 7 padding bits may be left over. A full spare byte
    // means the message is longer than its content, and it is dropped as malformed. The other
    // handlers below use the same test.
    if (!stream.SerializeText(scene, MaxSceneNameBytes, TextEncoding::Utf8) || reader.BitsRemaining() >= 8) {
        return CountMalformedMessage(c, "scene report");
    }
    c._loadedScene = scene;
    RuntimeLog::Info("Connection " + std::to_string(c._id.Number) + " loaded scene \"" + scene + "\"");
    // Scope opens with whichever report comes second, the client's or the host's. The empty test
    // keeps a client that reports an empty name from matching a host that has loaded nothing yet.
    if (!c._inScope && !_loadedScene.empty() && scene == _loadedScene) EnterScope(c);
    // Keeps the connection alive until the callback runs at a later poll.
    auto held = c.shared_from_this();
    RaiseLater([held](RuntimeCallbacks& l) { l.SceneLoadRemoteDone(*held); });
}

bool NetworkRuntime::InScope(const Connection& c) const { return c._inScope; }

void NetworkRuntime::EnterScope(Connection& c) {
    // Set before the walk, so LinkTargets already includes this client for any entity made from
    // here on. An entity reached both ways is still created once, because SendCreate skips a
    // connection that already has a link.
    c._inScope = true;
    // In the order they were created here (a client's entity: in the order it arrived).
    auto entities = _entities;
    for (auto& e : entities) {
        // The client made its own entities and has them already.
        if (e->_detached || e->_ownerConnection == c._id) continue;
        SendCreate(c, e);
    }
}

// Decides who is sent an entity. A client sends its own entities to the host and nothing else.
// Suppose the host has clients A and B in scope and C still loading: an entity owned by A goes to
// B alone, and C gets it later through EnterScope.
std::vector<Connection*> NetworkRuntime::LinkTargets(const NetworkEntity& e) const {
    std::vector<Connection*> out;
    if (_role == Marvane::PeerRole::Client) {
        Connection* host = ServerConnection();
        if (e._owner && host != nullptr && host->IsConnected()) out.push_back(host);
        return out;
    }
    for (const auto& c : _connections) {
        if (!c->IsConnected() || c->_id.IsNone() || !c->_inScope || c->_id == e._ownerConnection) continue;
        out.push_back(c.get());
    }
    return out;
}

// ---- Creation -------------------------------------------------------------------------------

NetworkEntity* NetworkRuntime::Instantiate(const std::string& templateName, std::shared_ptr<IProtocolToken> token,
                                           Engine::Vector3 position, Engine::Quaternion rotation) {
    // 0 stands for "not found" here, so a template needs a non-zero id to be created by name.
    int id = 0;
    for (const SpawnableTemplate* t : _spawnables) {
        if (t != nullptr && t->Name == templateName) {
            id = t->Id;
            break;
        }
    }
    if (id == 0) {
        RuntimeLog::Error("\"" + templateName + "\" is no spawnable entity template");
        return nullptr;
    }
    return Instantiate(id, std::move(token), position, rotation);
}

// All refusals come before anything is made, so they leave no entity behind and use up no id. The
// rest runs in a fixed order: object and pose, registration, attach callbacks, then the create
// messages. None is also returned when the engine gives no object or a callback removed the entity
// again.
NetworkEntity* NetworkRuntime::Instantiate(int spawnableId, std::shared_ptr<IProtocolToken> token,
                                           Engine::Vector3 position, Engine::Quaternion rotation) {
    if (!IsRunning()) {
        RuntimeLog::Error("The network runtime is not running: no entity is created");
        return nullptr;
    }
    const SpawnableTemplate* spawnable = Template(spawnableId);
    if (spawnable == nullptr) {
        RuntimeLog::Error("No spawnable entity template has the id " + std::to_string(spawnableId));
        return nullptr;
    }
    // Without the link the client has no number to build the entity's id from.
    if (_role == Marvane::PeerRole::Client && ServerConnection() == nullptr) {
        RuntimeLog::Error("A client creates entities only while connected to the host");
        return nullptr;
    }
    if (_role == Marvane::PeerRole::Client && !ClientMayCreate(spawnableId)) {
        RuntimeLog::Error("Only the host creates " + std::string(spawnable->Name) + " entities");
        return nullptr;
    }
    if (token && !_tokens.IsRegistered(*token)) {
        RuntimeLog::Error("The attach token's class is not registered: no entity is created");
        return nullptr;
    }
    Engine::Engine* engine = Engine::Engine::Current();
    std::string name(spawnable->Name);
    if (engine == nullptr || !engine->Scenes().HasTemplate(name)) {
        RuntimeLog::Error("No template \"" + name + "\" is registered: no entity is created");
        return nullptr;
    }
    // The counter is raised first, so the first entity of a host gets connection 1, number 1. The
    // final argument makes this peer the owner.
    auto entity = std::make_shared<NetworkEntity>(*this, NetworkId::Make(OwnConnectionNumber(), ++_entityCounter),
                                                  spawnableId, true);
    entity->_token = std::move(token);
    entity->_spawnPosition = position;
    entity->_spawnRotation = rotation;
    Engine::GameObject* object = engine->Scenes().Instantiate(name);
    if (object == nullptr) return nullptr;
    // The pose is set before AttachEntity, so the callbacks see the object in place and
    // CaptureBinding reads the right transform.
    object->transform()->SetLocalPosition(position);
    object->transform()->SetLocalRotation(rotation);
    entity->_object = object;
    // Registered before the callbacks run, so a behaviour can already find its own entity by id
    // and raise events for it.
    _entities.push_back(entity);
    _entityById[entity->_id.Value] = entity;
    AttachEntity(entity, false);
    // A callback may have destroyed the entity. DetachEntity has then cleaned up, and nothing has
    // been sent to any peer from here.
    if (!entity->_attached) return nullptr;
    // Sent after attaching, so values the callbacks wrote travel inside the create message instead
    // of in a later update.
    for (Connection* c : LinkTargets(*entity)) SendCreate(*c, entity);
    return entity.get();
}

// Serves both an entity made here and one received. Initialized runs on all behaviours before
// Attached does, listeners follow the behaviours, and control comes last. Without an object the
// entity stays unattached and no callback runs.
void NetworkRuntime::AttachEntity(const std::shared_ptr<NetworkEntity>& entity, bool received) {
    Engine::GameObject* object = entity->_object.Get();
    if (object == nullptr) return;
    // Every behaviour is tied to the entity and its state before the first callback, so one
    // behaviour may use another in Initialized.
    for (EntityBehaviour<>* behaviour : object->GetComponentsInChildren<EntityBehaviour<>>(true)) {
        behaviour->_entity = entity;
        behaviour->_state = entity->_state.get();
        entity->_behaviours.emplace_back(behaviour);
    }
    entity->_serial = ++_entitySerial;
    // Set before Initialized, so that FindEntity already answers inside the callbacks.
    entity->_attached = true;
    NetworkEntity& e = *entity;
    ForEachBehaviour(e, [](EntityBehaviour<>& b) { b.Initialized(); });
    if (received) {
        // Values that arrived with the entity count as changes from a fresh state, so every
        // peer's callbacks see each value at least once, as the owner's did.
        e._pendingCallbacks |= NonZeroMask(*e._state, e._state->Cells().data());
    }
    ForEachBehaviour(e, [](EntityBehaviour<>& b) { b.Attached(); });
    // A callback may have removed the entity; the following steps test _attached again for the
    // same reason, since listeners can remove it too.
    if (!e._attached) return;
    ForEachListener([&](RuntimeListener& l) { l.EntityAttached(e); });
    if (received && e._attached) ForEachListener([&](RuntimeListener& l) { l.EntityReceived(e); });
    // HandleEntityCreate and SetLocalControl set _hasControl without callbacks while the entity is
    // unattached. The notice is made up for here, once the behaviours exist.
    if (received && e._attached && e._hasControl) {
        ForEachBehaviour(e, [](EntityBehaviour<>& b) { b.ControlGained(); });
        ForEachListener([&](RuntimeListener& l) { l.ControlOfEntityGained(e); });
    }
    // Takes the object's pose after the callbacks, so a move made in one of them is part of the
    // starting state.
    if (e._owner) CaptureBinding(e);
}

// Creates the entity on one connection, at most once while the link exists: a second call finds
// the link and returns. The link is added first because the message needs its handle.
void NetworkRuntime::SendCreate(Connection& c, const std::shared_ptr<NetworkEntity>& entity) {
    NetworkEntity& e = *entity;
    if (e._detached || c._entities.FindLink(e) != nullptr) return;
    // The owner's latest pose and changes are gathered first, so the versions noted at the end
    // match the values the message carries.
    if (e._owner) {
        CaptureBinding(e);
        Harvest(e);
    }
    EntityLink* link = c._entities.AddLink(entity);
    if (link == nullptr) {
        RuntimeLog::Error("Connection " + std::to_string(c._id.Number) + " has no entity handle left for " +
                          e.ToString());
        return;
    }
    NetworkState& state = *e._state;
    // The host describes a client's entity from _relayCells, the owner's values after the host's
    // check, and not from its own state, where UpdateProxies puts smoothed values for display.
    const ValueCell* cells = e._owner || e._relayCells.empty() ? state.Cells().data() : e._relayCells.data();
    bool controlled = e._controller == c._id;
    std::uint32_t allowed = controlled ? e._controllerMask : e._proxyMask;
    // Zero values are left out because the receiver starts from a fresh state. With non-zero
    // properties 0b0111 and 0b0101 allowed for this peer, 0b0101 is written. A controller and a
    // plain proxy may be allowed different properties.
    std::uint32_t mask = NonZeroMask(state, cells) & allowed;
    Engine::Vector3 position = e._spawnPosition;
    Engine::Quaternion rotation = e._spawnRotation;
    std::vector<std::uint8_t> message = BuildMessage(MessageKind::EntityCreate, [&](BitWriter& w) {
        // The order and widths must match what HandleEntityCreate reads: handle, id, spawnable id,
        // control flag, pose, token, state. A change on one side needs the same change on the
        // other and a new ProtocolVersion.
        w.WriteBits(link->Handle, EntityStateChannel::HandleBits);
        w.WriteUInt64(e._id.Value);
        w.WriteBits(static_cast<std::uint32_t>(e._spawnableId), SpawnableIdBits);
        w.WriteBool(controlled);
        WriteStream stream(w);
        if (!NetworkState::SerializeSpawnPose(stream, position, rotation)) return false;
        if (!_tokens.Write(w, e._token.get())) return false;
        std::uint32_t written = mask;
        return state.SerializeUpdate(stream, written, const_cast<ValueCell*>(cells));
    });
    if (message.empty()) {
        RuntimeLog::Error(e.ToString() + " does not fit in a message and is not created on connection " +
                          std::to_string(c._id.Number));
        // Takes the link back, since this peer will never hear of the entity. Otherwise later code
        // would treat the entity as known there.
        c._entities.RemoveLink(e);
        return;
    }
    // Read before queueing, so it is the number of messages ahead of the create. CreationPending
    // relies on that: moving this line below QueueReliable would shift its answer by one message.
    link->CreateMessage = c._reliable.MessagesQueued();
    QueueReliable(c, message);
    // What the create carries (and the fresh values it leaves out) the peer has once it arrives.
    for (std::size_t p = 0; p < e._versions.size(); ++p) {
        // Properties this peer may not receive were not in the message, so their versions are not
        // noted as held.
        if ((allowed & (1u << p)) == 0) continue;
        link->Versions[p] = {e._versions[p], e._versions[p]};
    }
}

// Reads the whole message before registering anything, then judges it. A message that does not
// parse leaves nothing behind; one that parses but breaks a rule leaves its handle tied to a
// detached entity. An accepted one is registered and relayed at once, and its object is made later
// in turn.
void NetworkRuntime::HandleEntityCreate(Connection& c, BitReader& reader) {
    std::uint32_t handle = 0, spawnable = 0;
    std::uint64_t rawId = 0;
    bool controlled = false;
    if (!reader.ReadBits(EntityStateChannel::HandleBits, handle) || !reader.ReadUInt64(rawId) ||
        !reader.ReadBits(SpawnableIdBits, spawnable) || !reader.ReadBool(controlled)) {
        return CountMalformedMessage(c, "entity creation");
    }
    auto h = static_cast<std::uint16_t>(handle);
    NetworkId id{rawId};
    Engine::Vector3 position;
    Engine::Quaternion rotation;
    ReadStream stream(reader);
    // The tests run from left to right, so the pose is read after the template, id and handle have
    // passed.
    if (Template(static_cast<int>(spawnable)) == nullptr || id.IsNone() || !c._entities.IsRemoteHandle(h) || !NetworkState::SerializeSpawnPose(stream, position, rotation)) {
        return CountMalformedMessage(c, "entity creation");
    }
    std::shared_ptr<IProtocolToken> token;
    bool tokenRead = _tokens.Read(reader, token);
    // Made before the message is known to be good, because the update is read into the entity's
    // own state. On a failure it is simply dropped with this pointer. The last argument says this
    // peer is not the owner.
    auto entity = std::make_shared<NetworkEntity>(*this, id, static_cast<int>(spawnable), false);
    if (!tokenRead || !entity->_state->ReadUpdate(reader) || reader.BitsRemaining() >= 8) {
        return CountMalformedMessage(c, "entity creation");
    }
    // A handle may be used again once its former entity is detached here. While that entity lives,
    // a second create for the handle counts as malformed.
    if (NetworkEntity* old = c._entities.FindRemote(h); old != nullptr && !old->_detached) {
        return CountMalformedMessage(c, "entity creation");
    }
    entity->_token = token;
    entity->_spawnPosition = position;
    entity->_spawnRotation = rotation;
    entity->_source = c.shared_from_this();
    // One bit per property that came with a non-zero value. It sets the starting versions here and
    // later tells CheckFirstState what to judge.
    std::uint32_t received = NonZeroMask(*entity->_state, entity->_state->Cells().data());
    for (std::uint32_t m = received; m != 0; m &= m - 1) {
        auto p = static_cast<std::size_t>(std::countr_zero(m));
        entity->_versions[p] = 1;
        entity->_appliedSequence[p] = c._entities.LastSequence();
    }
    entity->NoteVersionChange(received);
    // Registered before any check, so that the sender's later updates of it still parse.
    c._entities.AddRemote(h, entity);

    // A refused entity is marked as detached at once. It enters neither _entities nor _entityById,
    // so it gets no object and no callbacks, and CheckEntityObjects frees its handle after
    // TombstoneSeconds.
    auto refuse = [&](EntityRejection kind, const std::string& what) {
        entity->_detached = true;
        entity->_detachedAt = Now();
        RejectEntityMessage(c, kind, what);
    };
    // An id already registered here counts as malformed and not as a broken sender rule, but its
    // handle is kept for a while in the same way.
    if (Lookup(id) != nullptr) {
        entity->_detached = true;
        entity->_detachedAt = Now();
        return CountMalformedMessage(c, "entity creation");
    }
    if (IsServer()) {
        std::string what = "a new " + std::string(entity->TemplateName());
        // An id must carry its sender's number: connection 3 may create ids of connection 3 and no
        // others, so it cannot claim an id that belongs to another peer.
        if (id.Connection() != c._id.Number) return refuse(EntityRejection::EntityIdNotSender, what);
        if (!ClientMayCreate(entity->_spawnableId)) return refuse(EntityRejection::TemplateNotAllowed, what);
        // The game's check comes after the built-in rules, so it sees only ids and templates the
        // sender may use.
        if (_clientEntityCheck) {
            ClientEntityRequest request{c, id, entity->_spawnableId, token, position, rotation};
            if (!_clientEntityCheck(request)) return refuse(EntityRejection::RefusedByGame, what);
        }
        // Must be set before LinkTargets runs below, which uses it to leave the sender out of the
        // relay.
        entity->_ownerConnection = c._id;
        // Runs before the cells are copied to _relayCells, so the other clients get the corrected
        // values.
        CheckFirstState(c, *entity, received);
        auto cells = entity->_state->Cells();
        entity->_relayCells.assign(cells.begin(), cells.end());
    } else {
        // Sets the flag alone; there are no behaviours to call yet, and AttachEntity gives the
        // notice.
        entity->_hasControl = controlled;
    }
    // Registered before the object exists, so a second create with the same id is noticed and
    // removal messages find the entity. FindEntity hides it until it is attached.
    _entities.push_back(entity);
    _entityById[id.Value] = entity;
    // The host passes it on at once, so that it stays ahead of whatever its owner sends next.
    if (IsServer()) {
        for (Connection* other : LinkTargets(*entity)) SendCreate(*other, entity);
    }
    // The object and its callbacks wait for their turn among the queued actions. The entity may be
    // detached in the meantime, for example when its sender's connection is lost, and then nothing
    // is made.
    Enqueue([this, entity] {
        if (entity->_detached) return;
        Engine::Engine* engine = Engine::Engine::Current();
        std::string name(entity->TemplateName());
        Engine::GameObject* object =
            engine != nullptr && engine->Scenes().HasTemplate(name) ? engine->Scenes().Instantiate(name) : nullptr;
        if (object == nullptr) {
            // The entity stays registered but unattached, so FindEntity and Entities do not show
            // it.
            RuntimeLog::Error("No template \"" + name + "\" is registered: " + entity->ToString() + " stays away");
            return;
        }
        object->transform()->SetLocalPosition(entity->_spawnPosition);
        object->transform()->SetLocalRotation(entity->_spawnRotation);
        entity->_object = object;
        AttachEntity(entity, true);
    });
}

// ---- Removal --------------------------------------------------------------------------------

void NetworkRuntime::UnlinkEntity(NetworkEntity& e) {
    for (auto& c : _connections) {
        EntityLink* link = c->_entities.FindLink(e);
        if (link == nullptr) continue;
        // Copied out first, because RemoveLink ends the link the handle is read from.
        std::uint16_t handle = link->Handle;
        c->_entities.RemoveLink(e);
        // The link goes in any case; a connection that is no longer up just gets no message.
        if (!c->IsConnected()) continue;
        QueueReliable(*c, BuildMessage(MessageKind::EntityDestroy, [handle](BitWriter& w) {
                          w.WriteBits(handle, EntityStateChannel::HandleBits);
                          return !w.Failed();
                      }));
    }
}

// Runs once per entity: _detached is set before the callbacks, so destroying the entity again from
// inside one does nothing. Peers are dealt with first, then come the callbacks, the lists and the
// object, and the held commands last.
void NetworkRuntime::DetachEntity(const std::shared_ptr<NetworkEntity>& entity, bool tellPeers) {
    NetworkEntity& e = *entity;
    if (e._detached) return;
    if (tellPeers) {
        UnlinkEntity(e);
    } else {
        // Drops the links without a message. HandleEntityDestroy relies on this on the host, where
        // UnlinkEntity has already told the peers, and so does DetachAllEntities.
        for (auto& c : _connections) c->_entities.RemoveLink(e);
    }
    // An entity that arrived but was never attached gave no Attached callback, so it gives no
    // Detached callback either.
    bool wasAttached = e._attached;
    e._attached = false;
    e._detached = true;
    e._detachedAt = Now();
    if (wasAttached) {
        // The behaviours and the state are still there at this point; the object is destroyed
        // after the callbacks.
        ForEachBehaviour(e, [](EntityBehaviour<>& b) { b.Detached(); });
        ForEachListener([&](RuntimeListener& l) { l.EntityDetached(e); });
    }
    std::erase_if(_entities, [&](const std::shared_ptr<NetworkEntity>& p) { return p.get() == &e; });
    auto it = _entityById.find(e._id.Value);
    // The pointer is compared as well as the id, so the entry is erased only when it belongs to
    // this very entity.
    if (it != _entityById.end() && it->second.get() == &e) _entityById.erase(it);
    if (Engine::GameObject* object = e._object.Get()) Engine::Object::Destroy(object);
    // Control ends here without ControlLost callbacks. A caller that wants them calls
    // SetLocalControl first, as DetachAllEntities does.
    e._hasControl = false;
    e.ReleaseCommands();
}

void NetworkRuntime::DestroyEntity(NetworkEntity& e) {
    if (!e._owner) {
        RuntimeLog::Error("Only the owner of " + e.ToString() + " destroys it");
        return;
    }
    // shared_from_this gives DetachEntity an owning pointer, so the entity outlives its removal
    // from the lists.
    DetachEntity(e.shared_from_this(), true);
}

void NetworkRuntime::HandleEntityDestroy(Connection& c, BitReader& reader) {
    std::uint32_t handle = 0;
    if (!reader.ReadBits(EntityStateChannel::HandleBits, handle) || reader.BitsRemaining() >= 8) {
        return CountMalformedMessage(c, "entity removal");
    }
    auto h = static_cast<std::uint16_t>(handle);
    // A handle found among the links is one this peer gave out for an entity it announced itself.
    // The other side does not own that entity, so its removal is rejected and not counted as
    // malformed.
    if (c._entities.FindLink(h) != nullptr) {
        return RejectEntityMessage(c, EntityRejection::DestroyFromNonOwner, "an entity removal");
    }
    NetworkEntity* found = c._entities.FindRemote(h);
    if (found == nullptr) return CountMalformedMessage(c, "entity removal");
    auto entity = found->shared_from_this();
    // The host passes it on at once; the entity goes here in turn with the other callbacks.
    if (IsServer()) UnlinkEntity(*entity);
    // Queued behind the create's own action, so an entity created and removed within one poll
    // still attaches before it detaches. No peers are told here, since the host has just done
    // that.
    Enqueue([this, entity] { DetachEntity(entity, false); });
    // The entity had already gone here, so the handle was only being kept for its sender. The
    // sender has now dropped it too, and there is no need to wait for the sweep.
    if (entity->_detached) c._entities.RemoveRemote(h);
}

void NetworkRuntime::CheckEntityObjects() {
    // Collected first, because DetachEntity erases from the list being walked.
    std::vector<std::shared_ptr<NetworkEntity>> gone;
    for (const auto& e : _entities) {
        // The _attached test spares entities that have arrived and still wait for their object.
        if (e->_attached && e->_object.Get() == nullptr) gone.push_back(e);
    }
    // The game or a scene change destroyed the object: the owner's entity goes everywhere, and
    // the host stops relaying a client's entity it no longer has.
    for (auto& e : gone) DetachEntity(e, e->_owner || IsServer());
    double now = Now();
    // The sweep runs at most once a second, so a handle is kept a little longer than
    // TombstoneSeconds: between 5 and about 6 seconds when this runs every frame.
    if (now < _nextTombstoneSweep) return;
    _nextTombstoneSweep = now + 1.0;
    for (auto& c : _connections) {
        std::vector<std::uint16_t> expired;
        for (std::uint16_t handle : c->_entities.RemoteHandles()) {
            NetworkEntity* entity = c->_entities.FindRemote(handle);
            if (entity->_detached && now - entity->_detachedAt > TombstoneSeconds) expired.push_back(handle);
        }
        for (std::uint16_t handle : expired) c->_entities.RemoveRemote(handle);
    }
}

void NetworkRuntime::DetachAllEntities() {
    // Walks a copy, since each DetachEntity erases from _entities.
    auto entities = _entities;
    for (auto& e : entities) {
        // Done while the entity is still attached, so the ControlLost callbacks run before the
        // Detached ones.
        if (e->_hasControl) SetLocalControl(*e, false);
        DetachEntity(e, false);
    }
}

// Control is taken back first, then the lost peer's own entities go. An entity it only controlled
// stays alive without a controller and with no commands of that peer left to run.
void NetworkRuntime::LoseEntitiesOf(Connection& lost) {
    ConnectionId id = lost._id;
    auto entities = _entities;
    for (auto& e : entities) {
        if (e->_controller != id) continue;
        e->_controller = ConnectionId{};
        e->_controllerLink.reset();
        e->_lastReceivedCommand = 0;
        for (auto* list : {&e->_toExecute, &e->_results}) {
            // The lists hold their commands by plain pointer, so each must be released before the
            // list is cleared, or its reference would be lost.
            for (auto& held : *list) held.Command->Release();
            list->clear();
        }
    }
    for (auto& e : entities) {
        if (e->_ownerConnection == id) DetachEntity(e, true);
    }
    // Comes last, because DetachEntity still goes through the links of every listed connection.
    lost._entities.Clear();
}

// ---- Control --------------------------------------------------------------------------------

void NetworkRuntime::SendControl(Connection& c, NetworkEntity& e, bool gained) {
    EntityLink* link = c._entities.FindLink(e);
    if (link == nullptr || !c.IsConnected()) return;  // the create tells it
    std::uint16_t handle = link->Handle;
    QueueReliable(c, BuildMessage(MessageKind::EntityControl, [handle, gained](BitWriter& w) {
                      w.WriteBits(handle, EntityStateChannel::HandleBits);
                      w.WriteBool(gained);
                      return !w.Failed();
                  }));
}

// Setting the same value again does nothing, so a repeated control message raises no second
// callback.
void NetworkRuntime::SetLocalControl(NetworkEntity& e, bool control) {
    if (e._hasControl == control) return;
    e._hasControl = control;
    if (control) {
        // Numbering starts over, so the first command under new control gets number 1.
        // AssignControl sets _lastReceivedCommand to 0 on the owner's side to match.
        e._nextCommand = 0;
    } else {
        // Commands not yet run and commands awaiting a result are both given up. Arrived results
        // hold copied cells and need no release.
        for (auto* command : e._queued) command->Release();
        e._queued.clear();
        for (auto& held : e._history) held.Command->Release();
        e._history.clear();
        e._arrivedResults.clear();
    }
    // Before the attach only the flag changes; AttachEntity raises the gained callbacks if control
    // is still held then.
    if (!e._attached) return;
    if (control) {
        ForEachBehaviour(e, [](EntityBehaviour<>& b) { b.ControlGained(); });
        ForEachListener([&](RuntimeListener& l) { l.ControlOfEntityGained(e); });
    } else {
        ForEachBehaviour(e, [](EntityBehaviour<>& b) { b.ControlLost(); });
        ForEachListener([&](RuntimeListener& l) { l.ControlOfEntityLost(e); });
    }
}

// Covers three cases: a connection gets control, this peer takes it, or nobody has it. Each clears
// the commands and results of the earlier controller, so none of them is run or answered under the
// new one.
void NetworkRuntime::AssignControl(NetworkEntity& e, Connection* connection, bool takeLocal) {
    if (!e._owner) {
        RuntimeLog::Error("Only the owner of " + e.ToString() + " gives or takes its control");
        return;
    }
    if (connection != nullptr && (_role != Marvane::PeerRole::Host || !connection->IsConnected() ||
                                  connection->_runtime != this)) {
        RuntimeLog::Error("Only the host assigns control of its entities, to a connected client: " + e.ToString());
        return;
    }
    // Leaves early when the client already has control. Going on would reset the command numbering
    // and drop its waiting commands.
    if (connection != nullptr && e._controller == connection->_id) return;
    // The present controller, here or remote, loses control first.
    if (e._hasControl && (connection != nullptr || !takeLocal)) SetLocalControl(e, false);
    if (!e._controller.IsNone()) {
        // The former controller may be gone from the list already; then there is nobody to tell
        // and only the fields are cleared.
        if (Connection* old = FindConnection(e._controller)) SendControl(*old, e, false);
        e._controller = ConnectionId{};
        e._controllerLink.reset();
    }
    // A new controller numbers its commands from 1, so the owner must forget the last number of
    // the previous one.
    e._lastReceivedCommand = 0;
    for (auto* list : {&e._toExecute, &e._results}) {
        for (auto& held : *list) held.Command->Release();
        list->clear();
    }
    if (connection != nullptr) {
        e._controller = connection->_id;
        e._controllerLink = connection->shared_from_this();
        SendControl(*connection, e, true);
    } else if (takeLocal) {
        SetLocalControl(e, true);
    }
}

void NetworkRuntime::HandleEntityControl(Connection& c, BitReader& reader) {
    std::uint32_t handle = 0;
    bool gained = false;
    if (!reader.ReadBits(EntityStateChannel::HandleBits, handle) || !reader.ReadBool(gained) ||
        reader.BitsRemaining() >= 8) {
        return CountMalformedMessage(c, "control message");
    }
    // Tested before the handle is looked up: on the host's end of a connection any control message
    // is a broken rule, whatever entity it names.
    if (c._hostSide) return RejectEntityMessage(c, EntityRejection::ControlFromClient, "a control message");
    NetworkEntity* found = c._entities.FindRemote(static_cast<std::uint16_t>(handle));
    if (found == nullptr) return CountMalformedMessage(c, "control message");
    auto entity = found->shared_from_this();
    // Queued so that the attach of an entity created just before runs first and the callbacks keep
    // the order of the messages.
    Enqueue([this, entity, gained] {
        if (!entity->_detached) SetLocalControl(*entity, gained);
    });
}

// ---- Commands -------------------------------------------------------------------------------

bool NetworkRuntime::QueueCommand(NetworkEntity& e, NetworkCommand* command) {
    // Takes over the caller's reference: a refused command is released here, an accepted one after
    // it has run or been confirmed. The caller must not release it in either case.
    if (&command->Descriptor() != _commands.Command) {
        RuntimeLog::Error("QueueCommand takes a command of the schema's command type, not " + command->Descriptor().Name());
        command->Release();
        return false;
    }
    // A full queue refuses the new command and keeps the older ones, so input already queued is
    // run in order.
    if (!e._takesCommands || !e._hasControl || e.InputQueueFull()) {
        command->Release();
        return false;
    }
    e._queued.push_back(command);
    return true;
}

// Has two halves. The first runs commands queued on this peer at once, without waiting for the
// owner. The second runs commands that arrived from a remote controller and keeps them as results.
// An entity this peer neither owns nor controls normally has nothing in either queue.
void NetworkRuntime::ExecuteCommands(NetworkEntity& e) {
    // Twice the input queue size: a setting of 60 keeps up to 120 commands. A setting of 0 or less
    // counts as 1 and gives 2.
    std::size_t limit = static_cast<std::size_t>(std::max(1, _settings.InputQueueSize)) * 2;
    if (!e._queued.empty()) {
        // Taken out before running, so a command that a behaviour queues from within
        // ExecuteCommand waits for the next step.
        auto queued = std::move(e._queued);
        e._queued.clear();
        for (NetworkCommand* command : queued) {
            std::uint32_t sequence = ++e._nextCommand;
            if (e._attached) {
                ForEachBehaviour(e, [&](EntityBehaviour<>& b) { b.ExecuteCommand(command, false); });
            }
            command->MarkExecuted();
            // The owner controlling its own entity runs each command once, here.
            if (e._owner || !e._hasControl) {
                // The second reason to end here is a callback that took control away.
                // SetLocalControl has then emptied the history, and adding to it again would keep
                // a command no result is awaited for.
                command->Release();
                continue;
            }
            // Kept until the owner's result for this number arrives, when ApplyArrivedResults
            // compares the two.
            e._history.push_back({sequence, command, false});
        }
        // Drops the oldest when results stay away, so the history cannot grow without end. A
        // result that comes for a dropped command is ignored.
        while (e._history.size() > limit) {
            e._history.front().Command->Release();
            e._history.pop_front();
        }
    }
    if (e._owner && !e._toExecute.empty()) {
        // Swapped out, not moved: a moved-from queue allocates itself anew.
        std::deque<NetworkEntity::HeldCommand>& arrived = _executeScratch;
        arrived.clear();
        arrived.swap(e._toExecute);
        for (auto& held : arrived) {
            if (e._attached) {
                ForEachBehaviour(e, [&](EntityBehaviour<>& b) { b.ExecuteCommand(held.Command, false); });
            }
            held.Command->MarkExecuted();
            // The reference moves along with the entry, which is why `arrived` is cleared below
            // without releasing anything.
            e._results.push_back(held);
        }
        arrived.clear();
        while (e._results.size() > limit) {
            e._results.front().Command->Release();
            e._results.pop_front();
        }
    }
}

// Compares the owner's results with what this peer ran ahead of them, and corrects where no
// behaviour accepts the two as equal.
void NetworkRuntime::ApplyArrivedResults(NetworkEntity& e) {
    if (e._arrivedResults.empty()) return;
    auto arrived = std::move(e._arrivedResults);
    e._arrivedResults.clear();
    for (const auto& result : arrived) {
        // A result whose command has been trimmed from the history, or was covered by a later
        // result, finds no entry and is skipped.
        auto it = std::find_if(e._history.begin(), e._history.end(),
                               [&](const auto& held) { return held.Sequence == result.Sequence; });
        if (it == e._history.end()) continue;
        NetworkCommand* command = it->Command;
        // One behaviour that calls the results equal is enough, and the others are then not asked.
        // If none does, the owner's result is taken.
        bool equal = false;
        ForEachBehaviour(e, [&](EntityBehaviour<>& b) { equal = equal || b.LocalAndRemoteResultEqual(command); });
        // The owner's result replaces the local one in the command first; the behaviours then get
        // the command with `true` and can take that result over.
        if (!equal) {
            command->ResultPart().StoreFields(result.Cells.data());
            ForEachBehaviour(e, [&](EntityBehaviour<>& b) { b.ExecuteCommand(command, true); });
        }
        // The owner has this one and every one before it: none of them is corrected again.
        while (!e._history.empty() && e._history.front().Sequence <= result.Sequence) {
            // With 5, 6 and 7 in the history, a result for 6 releases 5 and 6 and leaves 7
            // waiting.
            e._history.front().Command->Release();
            e._history.pop_front();
        }
        // A callback above may have ended control, and the remaining results no longer concern
        // this peer.
        if (!e._hasControl) return;
    }
}

// ---- Entity events -------------------------------------------------------------------------

bool NetworkRuntime::EntityTargetsInclude(std::uint8_t targets, bool owner, bool controller) {
    using T = Marvane::EntityEventTargets;
    switch (static_cast<T>(targets)) {
    case T::Everyone: return true;
    case T::EveryoneExceptOwner: return !owner;
    case T::EveryoneExceptController: return !controller;
    case T::OnlyController: return controller;
    case T::OnlyOwner: return owner;
    // SendEntityEvent handles this target before it asks, so as far as other peers go the answer
    // is no.
    case T::OnlySelf: return false;
    case T::EveryoneExceptOwnerAndController: return !owner && !controller;
    case T::OnlyControllerAndOwner: return owner || controller;
    }
    // A number outside the enum, as a message could carry, reaches nobody.
    return false;
}

bool NetworkRuntime::CreationPending(Connection& c, const NetworkEntity& e) {
    EntityLink* link = c._entities.FindLink(e);
    // If 4 messages were queued before the create, CreateMessage is 4 and the create is the fifth.
    // It is pending while up to 4 are acknowledged and done at 5. No link means nothing is
    // pending.
    return link != nullptr && c._reliable.MessagesAcknowledged() <= link->CreateMessage;
}

// `evnt` is written out for remote peers at once, while `held` keeps the same event alive until
// its delivery here at a later poll.
void NetworkRuntime::SendEntityEvent(Marvane::NetworkEvent& evnt, const std::shared_ptr<Marvane::NetworkEvent>& held) {
    NetworkEntity* e = FindEntity(evnt.TargetEntity());
    if (e == nullptr) {
        RuntimeLog::Warn(evnt.Descriptor().Name() + " is for an entity that is not attached and is not sent");
        return;
    }
    std::uint8_t targets = evnt.Targets();
    bool self = targets == static_cast<std::uint8_t>(Marvane::EntityEventTargets::OnlySelf);
    bool local = self || EntityTargetsInclude(targets, e->_owner, e->_hasControl);
    if (!self) {
        std::vector<std::uint8_t> bytes;
        auto send = [&](Connection& c) {
            // Encoded for the first receiver and used again for the rest; with no receivers it is
            // not encoded at all. An empty result means the event could not be written, and it is
            // not sent.
            if (bytes.empty()) bytes = EncodeEvent(MessageKind::Event, evnt);
            if (bytes.empty()) return;
            // An unreliable event moves to the ordered stream while the entity's creation is
            // pending. Sent on its own it could arrive first and find no entity.
            bool reliable = evnt.Reliability() == Marvane::EventReliability::ReliableOrdered || CreationPending(c, *e);
            QueueMessage(c, bytes, reliable);
        };
        if (IsServer()) {
            for (auto& c : _connections) {
                if (!c->IsConnected() || c->_id.IsNone()) continue;
                bool owner = c->_id == e->_ownerConnection;
                // The owner made the entity and so has no link for it here, hence its exemption.
                // Any other client without a link does not have the entity.
                if (!owner && c->_entities.FindLink(*e) == nullptr) continue;
                if (EntityTargetsInclude(targets, owner, c->_id == e->_controller)) send(*c);
            }
        } else if (Connection* host = ServerConnection(); host != nullptr && host->IsConnected()) {
            // The host sends it on to the targets it knows (a client knows no other peer's roles).
            send(*host);
        }
    }
    if (local) Enqueue([this, held] { DeliverEntityEvent(held.get()); });
}

void NetworkRuntime::RelayEntityEvent(Connection& from, NetworkEntity& e, std::uint8_t targets,
                                      std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> relayed;
    for (auto& c : _connections) {
        if (c.get() == &from || !c->IsConnected() || c->_id.IsNone()) continue;
        if (c->_entities.FindLink(e) == nullptr) continue;
        // The owner argument is false because links are not made to an entity's owner, so a
        // connection that passed the test above is not the owner.
        if (!EntityTargetsInclude(targets, false, c->_id == e._controller)) continue;
        // The bytes are copied for the first receiver and shared by the rest. Only the leading
        // kind byte changes, so the event need not be encoded again.
        if (relayed.empty()) {
            relayed.assign(message.begin(), message.end());
            relayed[0] = static_cast<std::uint8_t>(MessageKind::RelayedEvent);
        }
        QueueMessage(*c, relayed, CreationPending(*c, e));
        ++_stats.EventsRelayed;
    }
}

void NetworkRuntime::DeliverEntityEvent(Marvane::NetworkEvent* evnt) {
    // The entity may have been detached between queueing and delivery; the event is then dropped
    // silently.
    NetworkEntity* e = FindEntity(evnt->TargetEntity());
    if (e == nullptr) return;
    ForEachBehaviour(*e, [&](EntityBehaviour<>& b) {
        evnt->Descriptor().Dispatch(*evnt, b);
        // Counts per behaviour, not per event: an entity with three behaviours taking callbacks
        // adds 3.
        ++_stats.EventsDispatched;
    });
}

// ---- Steps ----------------------------------------------------------------------------------

void NetworkRuntime::FixedStep() {
    if (!IsRunning()) return;
    // Proxies move first, so the owner and controller steps below see them where they stand for
    // this step.
    UpdateProxies(true);
    // Held for the step (a behaviour may create or destroy entities), in a list kept between
    // steps rather than a copy made each time.
    std::vector<std::shared_ptr<NetworkEntity>>& entities = _stepScratch;
    entities.assign(_entities.begin(), _entities.end());
    // Three separate walks: all owner steps, then all controller steps, then all commands. A
    // command queued in SimulateController therefore runs within the same step. _attached is
    // tested in each walk, since an earlier one may have removed an entity.
    for (auto& e : entities) {
        if (e->_attached && e->_owner) ForEachBehaviour(*e, [](EntityBehaviour<>& b) { b.SimulateOwner(); });
    }
    for (auto& e : entities) {
        if (e->_attached && e->_hasControl) {
            ForEachBehaviour(*e, [](EntityBehaviour<>& b) { b.SimulateController(); });
        }
    }
    for (auto& e : entities) {
        if (e->_attached) ExecuteCommands(*e);
    }
    // Lets go of the entities, so the list kept between steps does not hold removed ones alive.
    entities.clear();
}

// The pose is read relative to the parent, as UpdateProxies writes it back on the other peers.
// Without a binding or a live target the state keeps its last values.
void NetworkRuntime::CaptureBinding(NetworkEntity& e) {
    Marvane::NetworkTransform* binding = e._state->Binding();
    if (binding == nullptr) return;
    Engine::Transform* target = binding->LiveTarget();
    if (target == nullptr) return;
    const PropertyDescriptor& p = binding->Settings();
    if (p.TransformPosition) binding->SetPosition(target->localPosition());
    if (p.TransformRotation) binding->SetRotation(target->localRotation());
}

void NetworkRuntime::Harvest(NetworkEntity& e) {
    std::uint32_t mask = e._state->ChangedMask();
    if (mask == 0) return;
    // The marks are cleared once copied, so a change is counted in one harvest. The callbacks due
    // are added to those already waiting and not replaced.
    e._state->ClearChanged();
    e._pendingCallbacks |= mask;
    // Only the owner's own writes are sent; a copy written elsewhere stays on that peer.
    if (!e._owner) return;
    // Raises the version of each changed property by one: mask 0b101 raises properties 0 and 2.
    // Several writes to a property between two harvests count as one change.
    for (std::uint32_t m = mask; m != 0; m &= m - 1) ++e._versions[static_cast<std::size_t>(std::countr_zero(m))];
    e.NoteVersionChange(mask);
}

// Harvests all entities first, then runs the callbacks. A change that a callback makes to a state
// is therefore picked up by a later harvest, which keeps callbacks that write to states from
// looping here.
void NetworkRuntime::DispatchEntityCallbacks() {
    // Most entities have nothing due: only those that do are held while their callbacks run.
    std::vector<std::shared_ptr<NetworkEntity>>& due = _dispatchScratch;
    due.clear();
    for (const auto& e : _entities) {
        if (!e->_attached) continue;
        Harvest(*e);
        if (e->_pendingCallbacks != 0 || !e->_arrivedResults.empty()) due.push_back(e);
    }
    for (std::size_t i = 0; i < due.size(); ++i) {
        std::shared_ptr<NetworkEntity> e = due[i];
        if (!e->_attached) continue;
        // Results come before the state callbacks. Applying them runs game code, so both
        // conditions are tested again afterwards.
        ApplyArrivedResults(*e);
        if (e->_pendingCallbacks == 0 || !e->_attached) continue;
        std::uint32_t mask = e->_pendingCallbacks;
        // Cleared before the callbacks are raised, so bits added while they run are kept for the
        // next time.
        e->_pendingCallbacks = 0;
        Marvane::INetworkRuntime* previous = Marvane::CurrentNetworkRuntime();
        Marvane::SetCurrentNetworkRuntime(this);
        e->_state->RaiseCallbacks(mask);
        if (Marvane::CurrentNetworkRuntime() == this) Marvane::SetCurrentNetworkRuntime(previous);
    }
    due.clear();
}

// The lag since the last fixed step is in game time and must be turned into real time. With a lag
// of 0.01 s at half speed, the states are 0.02 s old. A time scale of 0 gives `now` and avoids the
// division.
double NetworkRuntime::StateTime(double now) {
    if (Engine::Engine::Current() == nullptr) return now;
    double lag = Engine::Time::TimeSinceStart() - Engine::Time::FixedTime();
    float scale = Engine::Time::TimeScale();
    return lag > 0.0 && scale > 0.0f ? now - lag / scale : now;
}

void NetworkRuntime::AddProxySample(NetworkEntity& e, double remoteTime, double interval) {
    ProxySample sample;
    sample.Time = remoteTime;
    const auto cells = e._state->Cells();
    // A transform's position is in its first cell and its rotation in the one after. Without a
    // transform property the sample keeps its defaults and carries only floats.
    if (e._transformProperty >= 0) {
        const PropertyDescriptor& p = e._state->Descriptor().Property(e._transformProperty);
        sample.Position = cells[static_cast<std::size_t>(p.FirstCell)].Vector;
        sample.Rotation = cells[static_cast<std::size_t>(p.FirstCell + 1)].Rotation;
    }
    for (std::size_t i = 0; i < e._smoothedFloats.size(); ++i) {
        // Takes the value as received, not the one UpdateProxies put on show. Feeding shown values
        // back in would smooth them twice.
        sample.Floats[i] = e._state->ReceivedFloat(e._smoothedFloats[i]);
    }
    e._smoother.Add(sample, interval);
}

// Runs in two passes, per frame and per fixed step, and each proxy is written in just one of them,
// depending on whether its target has a body.
void NetworkRuntime::UpdateProxies(bool inFixedStep) {
    // The frame's pass counts the proxies with bodies; a fixed step without any has nothing to do.
    if (inFixedStep && _bodyProxies == 0) return;
    if (!inFixedStep) _bodyProxies = 0;
    for (auto& e : _entities) {
        // Owned entities are moved by their own simulation, and an entity with neither a transform
        // nor smoothed floats has nothing to show.
        if (!e->_attached || e->_owner || (e->_transformProperty < 0 && e->_smoothedFloats.empty())) continue;
        Marvane::NetworkTransform* binding = e->_state->Binding();
        Engine::Transform* target = binding != nullptr ? binding->LiveTarget() : nullptr;
        // Bodies move in the fixed step, through the physics layer; other objects once a frame.
        if (inFixedStep && (target == nullptr || e->_body.Get() == nullptr) && binding != nullptr &&
            binding->BindCount() == e->_bindCount) {
            // A binding that changed since the last look is let through even in the fixed step,
            // because the body noted for it may no longer be the right one.
            continue;
        }
        std::shared_ptr<Connection> source = e->_source.lock();
        // The playout clock belongs to the connection the entity came from. Once that is gone
        // there is no time to evaluate at, and the proxy stays where it is.
        if (source == nullptr) continue;
        PlayoutClock& clock = source->_entities.Clock();
        if (binding != nullptr && binding->BindCount() != e->_bindCount) {
            // A new binding starts where the state is now, not wherever the object stood.
            e->_bindCount = binding->BindCount();
            // The body is looked up when the binding changes and remembered, which saves a
            // component search in each pass.
            e->_body = target != nullptr ? target->gameObject()->GetComponent<Engine::Rigidbody>() : nullptr;
            e->_smoother.Reset();
            // Gives the emptied smoother one sample at the current playout time, so the proxy has
            // a pose to show at once. Before the clock has started, time 0 stands in.
            AddProxySample(*e, clock.Started() ? clock.PlayoutTime() : 0.0, clock.Interval());
        }
        Engine::Rigidbody* body = target != nullptr ? e->_body.Get() : nullptr;
        if (body != nullptr && !inFixedStep) ++_bodyProxies;
        // Sends proxies with a body to the fixed step and all others to the frame pass, including
        // those that have smoothed floats and no target.
        if ((body != nullptr) != inFixedStep) continue;
        ProxySample shown;
        Engine::Vector3 velocity;
        // With nothing to evaluate, the object and the shown floats are left as they are.
        if (!e->_smoother.Evaluate(clock.PlayoutTime(), shown, velocity)) continue;
        for (std::size_t i = 0; i < e->_smoothedFloats.size(); ++i) {
            e->_state->SetShownFloat(e->_smoothedFloats[i], shown.Floats[i]);
        }
        if (target == nullptr) continue;
        const PropertyDescriptor& p = binding->Settings();
        if (body != nullptr) {
            // A teleport (the body keeps its velocity), then the velocity of the replicated
            // motion: the proxy's own vehicle step acts for one physics step at most before the
            // next write replaces both, and between writes the body moves along the owner's path.
            Engine::Transform* parent = target->parent();
            if (p.TransformPosition) {
                // Replicated poses are relative to the parent while the body takes world values,
                // so position, rotation and velocity are converted here. The branch for plain
                // transforms writes the local pose as it is.
                body->SetPosition(parent != nullptr ? parent->TransformPoint(shown.Position) : shown.Position);
            }
            if (p.TransformRotation) body->SetRotation(parent != nullptr ? parent->rotation() * shown.Rotation : shown.Rotation);
            body->SetVelocity(parent != nullptr ? parent->TransformDirection(velocity) : velocity);
        } else {
            if (p.TransformPosition) target->SetLocalPosition(shown.Position);
            if (p.TransformRotation) target->SetLocalRotation(shown.Rotation);
        }
        binding->SetVelocity(velocity);
        e->_smoother.SetShown(shown.Position);
    }
}

}  // namespace Net
