/*
 * Lays out a wire type's properties when its descriptor is built and recycles the type's instances
 * afterwards. The constructor numbers the properties in the given order and gives each its place
 * in one run of value cells, so that order fixes the layout and must agree wherever the type is
 * used. Take and Return then move instances out of and into a pool, which stays mutable so that a
 * const descriptor can serve them.
 */
#include "platform/net/TypeDescriptor.h"

#include <utility>

#include "platform/net/NetObject.h"

namespace Marvane {

namespace {
// FNV-1a over the type's id and name, twice with different seeds: a stable 16-byte key.
std::array<std::uint8_t, 16> MakeKey(int typeId, std::string_view name) {
    std::array<std::uint8_t, 16> key{};
    const std::uint64_t seeds[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
    for (int half = 0; half < 2; ++half) {
        std::uint64_t h = seeds[half];
        auto mix = [&h](std::uint8_t b) {
            h ^= b;
            h *= 0x100000001b3ull;
        };
        // Bytes are taken by shifting, lowest first, so the key does not depend on the machine's
        // byte order.
        for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(static_cast<std::uint32_t>(typeId) >> (8 * i)));
        for (char c : name) mix(static_cast<std::uint8_t>(c));
        for (int i = 0; i < 8; ++i)
            key[static_cast<std::size_t>(half * 8 + i)] = static_cast<std::uint8_t>(h >> (8 * i));
    }
    return key;
}
}  // namespace

TypeDescriptor::TypeDescriptor(int typeId, std::string name, TypeKind kind, std::vector<PropertyDescriptor> properties,
                               Factory factory, int objectCount)
    : _typeId(typeId),
      _name(std::move(name)),
      _kind(kind),
      _properties(std::move(properties)),
      _factory(factory),
      _objectCount(objectCount) {
    int cell = 0;
    for (std::size_t i = 0; i < _properties.size(); ++i) {
        PropertyDescriptor& p = _properties[i];
        p.Index = static_cast<int>(i);
        // Running sum of the cell counts: properties of 1, 3 and 2 cells start at 0, 1 and 4, and
        // _cellCount becomes 6. Text properties are also numbered among themselves through
        // TextSlot.
        p.FirstCell = cell;
        p.CachedWireBits = p.ComputeWireBits();
        cell += p.CellCount();
        if (p.Kind == PropertyKind::Text) p.TextSlot = _textCount++;
    }
    _cellCount = cell;
    _indexBits = Net::BitsRequired(static_cast<std::uint32_t>(_properties.size()));
    _key = MakeKey(typeId, _name);
}

TypeDescriptor::~TypeDescriptor() {
    // Deletes only what is in the pool; instances still taken out are not reached.
    for (NetObject* object : _pool) delete object;
}

TypeDescriptor::TypeDescriptor(int typeId, std::string name, std::vector<PropertyDescriptor> properties,
                               Factory factory, GlobalSenderRule global, EntitySenderRule entity, Dispatcher dispatch)
    : TypeDescriptor(typeId, std::move(name), TypeKind::Event, std::move(properties), factory) {
    _globalRule = global;
    _entityRule = entity;
    _dispatch = dispatch;
}

const PropertyDescriptor* TypeDescriptor::FindProperty(std::string_view name) const {
    for (const PropertyDescriptor& p : _properties) {
        if (p.Name == name) return &p;
    }
    return nullptr;
}

void TypeDescriptor::Dispatch(const NetworkEvent& evnt, Engine::Component& receiver) const {
    if (_dispatch != nullptr) _dispatch(evnt, receiver);
}

NetObject* TypeDescriptor::Take() const {
    NetObject* object = nullptr;
    if (_pool.empty()) {
        object = _factory();
    } else {
        object = _pool.back();
        _pool.pop_back();
        // Values are reset on the way out, not in Return, so a pooled object still holds its old
        // ones.
        object->ResetValues();
    }
    object->AddRef();
    return object;
}

bool TypeDescriptor::Return(NetObject* object) const {
    // On false the object stays with the caller. Return an instance once per Take, since a second
    // entry would let two callers get the same object.
    if (object == nullptr || &object->Descriptor() != this) return false;
    _pool.push_back(object);
    return true;
}

}  // namespace Marvane
