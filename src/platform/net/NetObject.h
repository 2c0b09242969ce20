#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/NetworkId.h"
#include "platform/net/TypeDescriptor.h"
#include "platform/net/ValueCell.h"
#include "platform/net/BitStream.h"

namespace Marvane {

// What every state, command, command part and event instance shares: its descriptor, its array of
// value cells (sized by the descriptor), its texts, its change marks and its reference count.
//
// Setters clamp first, then store. In a state or a command part they also compare the old and
// the new value by the kind's change test and mark the property changed when they differ; an
// event is sent whole, so its setters only store.
class NetObject {
public:
    virtual ~NetObject() = default;
    NetObject(const NetObject&) = delete;
    NetObject& operator=(const NetObject&) = delete;

    const TypeDescriptor& Descriptor() const { return *_descriptor; }
    int TypeId() const { return _descriptor->TypeId(); }

    std::span<const ValueCell> Cells() const { return {_cells, static_cast<std::size_t>(_descriptor->CellCount())}; }

    // ---- Access by property index (the typed getters and setters of each type call these) ----
    int IntValue(int property) const { return CellOf(property).Int; }
    float FloatValue(int property) const { return CellOf(property).Float; }
    bool BoolValue(int property) const { return CellOf(property).Bool; }
    NetworkId IdValue(int property) const { return NetworkId{CellOf(property).Id}; }
    Engine::Vector3 VectorValue(int property) const { return CellOf(property).Vector; }
    Engine::Quaternion RotationValue(int property) const { return CellOf(property).Rotation; }
    const std::string& TextValue(int property) const;

    void SetIntValue(int property, int value);
    void SetFloatValue(int property, float value);
    void SetBoolValue(int property, bool value);
    void SetIdValue(int property, NetworkId value);
    void SetVectorValue(int property, Engine::Vector3 value);
    // Marks a change only when the dot product of the new rotation and the one last marked for
    // the property is 0.999999 or less, so a turn made of many small writes is still sent.
    void SetRotationValue(int property, Engine::Quaternion value);
    // Bytes an ASCII text cannot carry become '?', malformed UTF-8 becomes '?', and the text is
    // cut to the property's byte cap (never inside a UTF-8 sequence).
    void SetTextValue(int property, std::string_view value);

    // ---- Change marks (states and command parts) ---------------------------------------------
    // Bit i set: property i changed since the marks were last cleared.
    std::uint32_t ChangedMask() const { return _changed; }
    void MarkChanged(int property) { _changed |= 1u << property; }
    void ClearChanged() { _changed = 0; }

    // Every cell zero, false or none, every text empty, no change marked.
    void ResetValues();
    // Every field but texts and transforms from cells laid out as this type's (as a decoder read
    // them), through the setters: clamped, and marked where they change.
    void StoreFields(const ValueCell* cells);
    // The same for an object whose fields are all integers and flags, from cells a decoder has
    // already checked against each field's range: nothing to clamp, so each is stored as it came.
    void StoreCheckedFlatFields(const ValueCell* cells);

    // ---- Lifetime ----------------------------------------------------------------------------
    // An instance taken from its pool holds one reference; the last Release returns it there.
    void AddRef() { ++_references; }
    void Release();
    int ReferenceCount() const { return _references; }

    // ---- Wire form ---------------------------------------------------------------------------
    // Every property in property order: events and command parts travel whole.
    template <typename Stream>
    bool SerializeFields(Stream& stream);

    // One property's value, read from or written into the given cells and texts. The one routine
    // of every property kind, for both directions.
    template <typename Stream>
    static bool SerializeValue(Stream& stream, const PropertyDescriptor& property, ValueCell* cells,
                               std::string* texts);

    // ---- Text form ---------------------------------------------------------------------------
    // "[Name field=value ...]" in property order; "[Name]" without fields.
    std::string ToString() const;
    // The value as the text form prints it (flags "True"/"False", floats in shortest form).
    std::string FormatValue(int property) const;

protected:
    // An object with cells of its own.
    explicit NetObject(const TypeDescriptor& descriptor);
    // A part living inside another object's cells, from cell `firstCell` on.
    NetObject(const TypeDescriptor& descriptor, NetObject& storageOwner, int firstCell);

    // Whether setters mark changes (states and command parts).
    void TrackChanges(bool track) { _tracksChanges = track; }
    ValueCell& MutableCell(int cell) { return _cells[cell]; }
    const ValueCell& CellOf(int property) const { return _cells[_descriptor->Property(property).FirstCell]; }
    ValueCell& MutableCellOf(int property) { return _cells[_descriptor->Property(property).FirstCell]; }
    std::string* Texts() { return _texts.data(); }
    ValueCell* CellData() { return _cells; }
    // Called by ResetValues after the cells are cleared.
    virtual void OnReset() {}

private:
    friend class NetworkTransform;
    void Store(int property, bool differs);
    // The rotation change test against the rotation last marked for that property (the value the
    // property held before this write, until one is marked); a write that passes it becomes the
    // one compared with next.
    bool RotationMoved(int property, Engine::Quaternion previous, Engine::Quaternion value);

    const TypeDescriptor* _descriptor;
    std::vector<ValueCell> _storage;
    ValueCell* _cells;
    std::vector<std::string> _texts;
    // Per rotation property (a transform's rotation included): the rotation last marked.
    std::vector<std::pair<int, Engine::Quaternion>> _markedRotations;
    std::uint32_t _changed = 0;
    bool _tracksChanges = false;
    bool _embedded = false;
    int _references = 0;
};

// Shortest text that reads back as the same float ("1.23", "3", "-0.5").
std::string FormatFloat(float value);

// ---- Templates ------------------------------------------------------------------------------

template <typename Stream>
bool NetObject::SerializeFields(Stream& stream) {
    for (const PropertyDescriptor& property : _descriptor->Properties()) {
        if (!SerializeValue(stream, property, _cells, _texts.data())) return false;
    }
    return true;
}

template <typename Stream>
bool NetObject::SerializeValue(Stream& stream, const PropertyDescriptor& p, ValueCell* cells, std::string* texts) {
    ValueCell& cell = cells[p.FirstCell];
    switch (p.Kind) {
    case PropertyKind::Integer:
        if (p.Bits == 32 && p.Min == INT_MIN && p.Max == INT_MAX) return stream.SerializeInt32(cell.Int);
        return stream.SerializeInteger(cell.Int, p.Bits, p.Offset, p.Min, p.Max);
    case PropertyKind::Float: {
        bool ok = p.Quantized
                      ? stream.SerializeQuantized(cell.Float, p.Bits, p.FloatOffset, p.Step, p.FloatMin, p.FloatMax)
                      : p.Half ? stream.SerializeHalfFloat(cell.Float)
                               : stream.SerializeFloat(cell.Float);
        // A received smoothed value is both the latest received and, until the runtime's
        // interpolation moves it, the shown one.
        if (ok && Stream::IsReading && p.Smoothed) cells[p.FirstCell + 1].Float = cell.Float;
        return ok;
    }
    case PropertyKind::Flag: return stream.SerializeBool(cell.Bool);
    case PropertyKind::Text: return stream.SerializeText(texts[p.TextSlot], p.MaxBytes, p.Encoding);
    case PropertyKind::EntityReference:
    case PropertyKind::EntityNetworkId: return stream.SerializeUInt64(cell.Id);
    case PropertyKind::Vector3: return stream.SerializeVector3(cell.Vector);
    // Rotations and transforms are what states carry every step: in their compact forms.
    case PropertyKind::Rotation: return stream.SerializeCompactRotation(cell.Rotation);
    case PropertyKind::Transform:
        if (p.TransformPosition && !stream.SerializeCompactPosition(cell.Vector)) return false;
        if (p.TransformRotation && !stream.SerializeCompactRotation(cells[p.FirstCell + 1].Rotation)) return false;
        return true;
    }
    return false;
}

}  // namespace Marvane
