/*
 * Stores an object's property values in cells laid out by its descriptor and turns writes into
 * change marks. A setter finds the property, clamps or fits the value, compares it with the old
 * one, stores it and hands the result to Store. StoreFields sends decoded cells through those same
 * setters, while StoreCheckedFlatFields writes the cells directly. Texts sit outside the cells, in
 * slots of their own, so resetting and formatting handle them separately.
 */
#include "platform/net/NetObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace Marvane {

namespace {

// Replaces what the encoding cannot carry with '?' and cuts the text to maxBytes, never inside a
// UTF-8 sequence.
std::string FitText(std::string_view text, Net::TextEncoding encoding, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    if (encoding == Net::TextEncoding::Ascii) {
        for (char c : text) {
            if (out.size() >= maxBytes) break;
            out.push_back(static_cast<unsigned char>(c) > 0x7F ? '?' : c);
        }
        return out;
    }
    // With maxBytes 4, the text "aé€" keeps "a" (1 byte) and "é" (2 bytes) and stops there,
    // because "€" needs 3 more and would make 6.
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 gives 2, while a stray continuation byte
        // such as 0x80 matches no pattern and gives 0.
        std::size_t length = c < 0x80             ? 1
                             : (c & 0xE0) == 0xC0 ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 0;
        std::string_view sequence =
            length == 0 || i + length > text.size() ? std::string_view{} : text.substr(i, length);
        // Only one byte is skipped after a bad sequence, so good text behind it survives: 0xC3
        // followed by "A" becomes "?A".
        if (sequence.empty() || !Net::IsValidUtf8(sequence)) {
            if (out.size() + 1 > maxBytes) break;
            out.push_back('?');
            ++i;
            continue;
        }
        if (out.size() + length > maxBytes) break;
        out.append(sequence);
        i += length;
    }
    return out;
}

std::string FormatFixed(float value, int decimals) {
    // The largest float has 39 digits before the point, so with a sign, the point and the 5
    // decimals used for rotations it takes 46 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    return buffer;
}

}  // namespace

std::string FormatFloat(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

NetObject::NetObject(const TypeDescriptor& descriptor)
    : _descriptor(&descriptor),
      _storage(static_cast<std::size_t>(descriptor.CellCount())),
      _cells(_storage.data()),
      _texts(static_cast<std::size_t>(descriptor.TextCount())) {}

// The part borrows its cells from the owner, which must outlive it and keep its cell array in
// place. Texts, change marks and marked rotations remain the part's own.
NetObject::NetObject(const TypeDescriptor& descriptor, NetObject& storageOwner, int firstCell)
    : _descriptor(&descriptor),
      _cells(storageOwner._cells + firstCell),
      _texts(static_cast<std::size_t>(descriptor.TextCount())),
      _embedded(true) {}

const std::string& NetObject::TextValue(int property) const {
    return _texts[static_cast<std::size_t>(_descriptor->Property(property).TextSlot)];
}

void NetObject::Store(int property, bool differs) {
    // The mark is one bit of a 32-bit mask, so a tracked property's index must be below 32.
    if (_tracksChanges && differs) MarkChanged(property);
}

void NetObject::SetIntValue(int property, int value) {
    const PropertyDescriptor& p = _descriptor->Property(property);
    // Clamping comes before the comparison: with a maximum of 10 and 10 already stored, writing 15
    // changes nothing and marks nothing.
    value = value < p.Min ? p.Min : (value > p.Max ? p.Max : value);
    ValueCell& cell = _cells[p.FirstCell];
    bool differs = cell.Int != value;
    cell.Int = value;
    Store(property, differs);
}

void NetObject::SetFloatValue(int property, float value) {
    const PropertyDescriptor& p = _descriptor->Property(property);
    if (p.HasFloatRange) {
        // NaN fails both comparisons of the clamp below and would pass through it, so it becomes
        // the minimum first.
        if (std::isnan(value)) value = p.FloatMin;
        value = value < p.FloatMin ? p.FloatMin : (value > p.FloatMax ? p.FloatMax : value);
    }
    ValueCell& cell = _cells[p.FirstCell];
    bool differs = cell.Float != value;
    cell.Float = value;
    // A smoothed property has a second cell for the shown value. Writing both makes the shown
    // value jump at once.
    if (p.Smoothed) _cells[p.FirstCell + 1].Float = value;
    Store(property, differs);
}

void NetObject::SetBoolValue(int property, bool value) {
    ValueCell& cell = MutableCellOf(property);
    bool differs = cell.Bool != value;
    cell.Bool = value;
    Store(property, differs);
}

void NetObject::SetIdValue(int property, NetworkId value) {
    ValueCell& cell = MutableCellOf(property);
    bool differs = cell.Id != value.Value;
    cell.Id = value.Value;
    Store(property, differs);
}

void NetObject::SetVectorValue(int property, Engine::Vector3 value) {
    ValueCell& cell = MutableCellOf(property);
    bool differs = cell.Vector.x != value.x || cell.Vector.y != value.y || cell.Vector.z != value.z;
    cell.Vector = value;
    Store(property, differs);
}

void NetObject::SetRotationValue(int property, Engine::Quaternion value) {
    ValueCell& cell = MutableCellOf(property);
    // This must run before the cell is overwritten, since the first write of a property is
    // compared with the value the cell still holds. The new rotation is stored even when the test
    // finds no change.
    bool differs = RotationMoved(property, cell.Rotation, value);
    cell.Rotation = value;
    Store(property, differs);
}

// Comparing with the write just before would let a slow turn, each step below the threshold,
// never be sent however far it goes.
bool NetObject::RotationMoved(int property, Engine::Quaternion previous, Engine::Quaternion value) {
    auto marked = std::find_if(_markedRotations.begin(), _markedRotations.end(),
                               [property](const auto& entry) { return entry.first == property; });
    if (marked == _markedRotations.end()) {
        _markedRotations.emplace_back(property, previous);
        marked = std::prev(_markedRotations.end());
    }
    // For unit quaternions the dot product is the cosine of half the angle between them, so the
    // threshold is about 0.16 degrees. In steps of 0.1 degree, the first write is not marked, but
    // the second stands 0.2 degrees from the marked rotation and is.
    if (Engine::Quaternion::Dot(marked->second, value) > 0.999999f) return false;
    marked->second = value;
    return true;
}

void NetObject::SetTextValue(int property, std::string_view value) {
    const PropertyDescriptor& p = _descriptor->Property(property);
    std::string& text = _texts[static_cast<std::size_t>(p.TextSlot)];
    std::string fitted = FitText(value, p.Encoding, p.MaxBytes);
    // The fitted text is what gets compared, so a long text that is cut to the one already held
    // marks no change.
    bool differs = text != fitted;
    text = std::move(fitted);
    Store(property, differs);
}

void NetObject::StoreFields(const ValueCell* cells) {
    for (const PropertyDescriptor& p : _descriptor->Properties()) {
        const ValueCell& cell = cells[p.FirstCell];
        switch (p.Kind) {
        case PropertyKind::Integer: SetIntValue(p.Index, cell.Int); break;
        case PropertyKind::Float: SetFloatValue(p.Index, cell.Float); break;
        case PropertyKind::Flag: SetBoolValue(p.Index, cell.Bool); break;
        case PropertyKind::EntityReference:
        case PropertyKind::EntityNetworkId: SetIdValue(p.Index, NetworkId{cell.Id}); break;
        case PropertyKind::Vector3: SetVectorValue(p.Index, cell.Vector); break;
        case PropertyKind::Rotation: SetRotationValue(p.Index, cell.Rotation); break;
        // Neither kind is written here, so a text or transform keeps its value and its mark.
        case PropertyKind::Text:
        case PropertyKind::Transform: break;
        }
    }
}

void NetObject::StoreCheckedFlatFields(const ValueCell* cells) {
    for (const PropertyDescriptor& p : _descriptor->Properties()) {
        const ValueCell& from = cells[p.FirstCell];
        ValueCell& cell = _cells[p.FirstCell];
        bool differs = false;
        // Whatever is not a flag is copied as an integer, without a look at its kind, so only
        // types made of integers and flags may come here.
        if (p.Kind == PropertyKind::Flag) {
            differs = cell.Bool != from.Bool;
            cell.Bool = from.Bool;
        } else {
            differs = cell.Int != from.Int;
            cell.Int = from.Int;
        }
        Store(p.Index, differs);
    }
}

void NetObject::ResetValues() {
    // A fresh cell is all zero bits (zero numbers, false, no id, a zero rotation): one clear of
    // the whole array (a command's parts hold dozens of cells).
    static_assert(std::is_trivially_copyable_v<ValueCell>);
    // A descriptor without cells has no array at all, and memset may not be handed a null pointer.
    if (_cells != nullptr)
        std::memset(static_cast<void*>(_cells), 0, static_cast<std::size_t>(_descriptor->CellCount()) * sizeof(ValueCell));
    for (std::string& text : _texts) text.clear();
    // With the old reference gone, the next rotation write is compared with the zeroed cell. Its
    // dot product is 0, so that write counts as a change.
    _markedRotations.clear();
    _changed = 0;
    // The hook runs last, so values or marks it sets are not wiped by the reset.
    OnReset();
}

void NetObject::Release() {
    // A part inside another object lives and dies with that object.
    if (_embedded || _references <= 0) return;
    // The descriptor is offered the object when the last reference goes, and the object deletes
    // itself if Return declines. The caller must not use its pointer after giving up its
    // reference.
    if (--_references == 0 && !_descriptor->Return(this)) delete this;
}

std::string NetObject::FormatValue(int property) const {
    const PropertyDescriptor& p = _descriptor->Property(property);
    const ValueCell& cell = _cells[p.FirstCell];
    switch (p.Kind) {
    case PropertyKind::Integer: return std::to_string(cell.Int);
    case PropertyKind::Float: return FormatFloat(cell.Float);
    case PropertyKind::Flag: return cell.Bool ? "True" : "False";
    case PropertyKind::Text: return _texts[static_cast<std::size_t>(p.TextSlot)];
    case PropertyKind::EntityReference:
    case PropertyKind::EntityNetworkId: return NetworkId{cell.Id}.ToString();
    case PropertyKind::Vector3:
        // Two decimals each: 1, 2.5 and -3 print as "(1.00, 2.50, -3.00)".
        return "(" + FormatFixed(cell.Vector.x, 2) + ", " + FormatFixed(cell.Vector.y, 2) + ", " +
               FormatFixed(cell.Vector.z, 2) + ")";
    case PropertyKind::Rotation: {
        const Engine::Quaternion& q = cell.Rotation;
        return "(" + FormatFixed(q.x, 5) + ", " + FormatFixed(q.y, 5) + ", " + FormatFixed(q.z, 5) + ", " +
               FormatFixed(q.w, 5) + ")";
    }
    case PropertyKind::Transform:
        // A transform prints only the position in its first cell; its rotation, kept in the next
        // cell, does not appear.
        return "(" + FormatFixed(cell.Vector.x, 2) + ", " + FormatFixed(cell.Vector.y, 2) + ", " +
               FormatFixed(cell.Vector.z, 2) + ")";
    }
    return {};
}

std::string NetObject::ToString() const {
    std::string text = "[" + _descriptor->Name();
    for (const PropertyDescriptor& p : _descriptor->Properties()) {
        text += " " + p.Name + "=" + FormatValue(p.Index);
    }
    text += "]";
    return text;
}

}  // namespace Marvane
