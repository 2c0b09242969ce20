#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/PropertyDescriptor.h"

namespace Engine {
class Component;
}

namespace Marvane {

class NetObject;
class NetworkEvent;

enum class TypeKind : std::uint8_t { State, Command, CommandPart, Event };

// Who may raise an event through its global form; None when the type has no global form.
enum class GlobalSenderRule : std::uint8_t { None, AnyPeer, ServerOnly, ClientsOnly };
// Who may raise an event through its entity form; None when the type has no entity form.
enum class EntitySenderRule : std::uint8_t { None, AnyPeerOnAttached, OwnerOnly };

// How the runtime runs a command (every command so far uses these defaults).
struct CommandFlags {
    bool Instant = false;  // executed in the regular step-by-step flow
    bool LimitOnePerFrame = false;
    bool CompressInput = false;   // no delta compression of the input
    bool CompressResult = false;  // nor of the result
    bool CompressZeroValues = false;
    int SmoothFrames = 0;
};

// The one descriptor of a wire type: its id, its properties in their fixed order, and a pool of
// instances. Built the first time the type is used and kept for the life of the process.
class TypeDescriptor {
public:
    using Factory = NetObject* (*)();
    using Dispatcher = void (*)(const NetworkEvent& evnt, Engine::Component& receiver);

    // Every state update carries at most this many bits and properties of one state; the count
    // travels in UpdateCountBits bits.
    static constexpr int MaxUpdateBits = 512;
    static constexpr int MaxUpdateProperties = 16;
    static constexpr int UpdateCountBits = 5;

    TypeDescriptor(int typeId, std::string name, TypeKind kind, std::vector<PropertyDescriptor> properties,
                   Factory factory, int objectCount = 1);
    // An event type: its forms, their sender rules and its listener dispatch.
    TypeDescriptor(int typeId, std::string name, std::vector<PropertyDescriptor> properties, Factory factory,
                   GlobalSenderRule global, EntitySenderRule entity, Dispatcher dispatch);
    ~TypeDescriptor();
    TypeDescriptor(const TypeDescriptor&) = delete;
    TypeDescriptor& operator=(const TypeDescriptor&) = delete;

    int TypeId() const { return _typeId; }
    const std::string& Name() const { return _name; }
    TypeKind Kind() const { return _kind; }
    int PropertyCount() const { return static_cast<int>(_properties.size()); }
    int ObjectCount() const { return _objectCount; }
    int CellCount() const { return _cellCount; }
    int TextCount() const { return _textCount; }
    std::span<const PropertyDescriptor> Properties() const { return _properties; }
    const PropertyDescriptor& Property(int index) const { return _properties[static_cast<std::size_t>(index)]; }
    // The property with this name, or none.
    const PropertyDescriptor* FindProperty(std::string_view name) const;

    // States: the bits that carry a property index (the bit length of the property count).
    int IndexBits() const { return _indexBits; }
    // States: the spawn position and rotation of a new entity travel as raw floats, the rotation
    // as a quaternion.
    bool SpawnPositionRaw() const { return true; }
    bool SpawnRotationAsQuaternion() const { return true; }

    const CommandFlags& Flags() const { return _flags; }

    bool HasGlobalForm() const { return _globalRule != GlobalSenderRule::None; }
    bool HasEntityForm() const { return _entityRule != EntitySenderRule::None; }
    GlobalSenderRule GlobalRule() const { return _globalRule; }
    EntitySenderRule EntityRule() const { return _entityRule; }
    // Hands the event to the receiver's `OnEvent` when the receiver implements the event's
    // listener interface; does nothing otherwise.
    void Dispatch(const NetworkEvent& evnt, Engine::Component& receiver) const;

    // The 16-byte key by which the runtime's factory finds this descriptor.
    const std::array<std::uint8_t, 16>& Key() const { return _key; }

    // Pops a pooled instance (or makes one) with fresh value cells and one reference.
    NetObject* Take() const;
    // Puts an instance back in the pool; refuses (false) an object of another type.
    bool Return(NetObject* object) const;
    std::size_t PooledCount() const { return _pool.size(); }

private:
    int _typeId;
    std::string _name;
    TypeKind _kind;
    std::vector<PropertyDescriptor> _properties;
    Factory _factory;
    int _objectCount;
    int _cellCount = 0;
    int _textCount = 0;
    int _indexBits = 0;
    CommandFlags _flags;
    GlobalSenderRule _globalRule = GlobalSenderRule::None;
    EntitySenderRule _entityRule = EntitySenderRule::None;
    Dispatcher _dispatch = nullptr;
    std::array<std::uint8_t, 16> _key{};
    mutable std::vector<NetObject*> _pool;
};

}  // namespace Marvane
