#pragma once

#include <cstdint>

#include "platform/net/NetworkId.h"
#include "platform/net/NetworkState.h"
#include "platform/net/PropertyDescriptor.h"
#include "platform/net/ValueCell.h"

namespace Net {

class Connection;
class NetworkEntity;

// A state update of a client's entity as it reached the host, before the host applies it and
// relays it to the other clients. The host's copy of the state still holds the values from
// before the update. A game's check reads the values that arrived for the properties the update
// carries and may replace them; what it leaves is what the host applies and relays.
class ClientStateUpdate {
public:
    ClientStateUpdate(Connection& sender, NetworkEntity& entity, const Marvane::NetworkState& current,
                      std::uint32_t mask, Marvane::ValueCell* cells, bool first = false)
        : _sender(sender), _entity(entity), _current(current), _mask(mask), _cells(cells), _first(first) {}

    // The owner's connection the update came on.
    Connection& Sender() const { return _sender; }
    NetworkEntity& Entity() const { return _entity; }
    // The host's copy of the entity's state, before this update.
    const Marvane::NetworkState& Current() const { return _current; }
    // The values came with the entity's creation: the host has no earlier value of its own, and
    // Current() holds these same values.
    bool First() const { return _first; }

    // The update carries a value of this property.
    bool Carries(int property) const { return property >= 0 && property < 32 && (_mask & (1u << property)) != 0; }
    // The arriving value of a property the update carries (integer and flag properties).
    int IntValue(int property) const { return Cell(property).Int; }
    bool BoolValue(int property) const { return Cell(property).Bool; }
    // The arriving value of a float property, and the position of a transform property.
    float FloatValue(int property) const { return Cell(property).Float; }
    Engine::Vector3 PositionValue(int property) const { return Cell(property).Vector; }
    void SetFloatValue(int property, float value) {
        if (Carries(property)) Cell(property).Float = value;
    }
    void SetPositionValue(int property, Engine::Vector3 value) {
        if (Carries(property)) Cell(property).Vector = value;
    }
    // Replaces the arriving value of a property the update carries; an integer is kept within
    // the property's range. A property it does not carry is left alone.
    void SetIntValue(int property, int value) {
        if (!Carries(property)) return;
        const Marvane::PropertyDescriptor& p = _current.Descriptor().Property(property);
        Cell(property).Int = value < p.Min ? p.Min : (value > p.Max ? p.Max : value);
    }
    void SetBoolValue(int property, bool value) {
        if (Carries(property)) Cell(property).Bool = value;
    }
    // Adds a flag property the update does not carry, with that value: the host holds a value
    // its owner keeps but no longer sends. A property it carries just takes the value.
    void PutBoolValue(int property, bool value) {
        if (property < 0 || property >= 32) return;
        _mask |= 1u << property;
        Cell(property).Bool = value;
    }
    // The properties the update carries once the check is done.
    std::uint32_t Mask() const { return _mask; }

private:
    Marvane::ValueCell& Cell(int property) const {
        return _cells[_current.Descriptor().Property(property).FirstCell];
    }

    Connection& _sender;
    NetworkEntity& _entity;
    const Marvane::NetworkState& _current;
    std::uint32_t _mask;
    Marvane::ValueCell* _cells;
    bool _first;
};

}  // namespace Net
