/*
 * Keeps a session's properties in a flat list searched by key, and moves that list and the two
 * flags through a token stream. The Add methods go through Slot, which reuses the entry of a known
 * key or appends a new one, so adding never makes a duplicate and the order of first insertion is
 * kept. That order is also the order on the stream and the one that comparison uses.
 */
#include "platform/net/SessionProperties.h"

#include <algorithm>

namespace Net {

// The returned reference, like the pointer from Find, holds only until another key is appended,
// since the vector may then move its elements.
SessionProperties::Property& SessionProperties::Slot(std::string_view key) {
    auto it = std::find_if(_properties.begin(), _properties.end(), [&](const Property& p) { return p.Key == key; });
    if (it != _properties.end()) return *it;
    Property& added = _properties.emplace_back();
    added.Key = std::string(key);
    return added;
}

void SessionProperties::AddInt(std::string_view key, std::int32_t value, bool showInListing) {
    Property& p = Slot(key);
    p.Type = Kind::Int;
    p.IntValue = value;
    // The field a kind does not use is reset because operator== compares both, and Serialize skips
    // it: a stale text here would make the reader's copy unequal.
    p.TextValue.clear();
    p.ShowInListing = showInListing;
}

void SessionProperties::AddText(std::string_view key, std::string_view value, bool showInListing) {
    Property& p = Slot(key);
    p.Type = Kind::Text;
    p.IntValue = 0;
    p.TextValue = std::string(value);
    p.ShowInListing = showInListing;
}

void SessionProperties::AddEnum(std::string_view key, std::int32_t value, std::string_view valueName,
                                bool showInListing) {
    Property& p = Slot(key);
    p.Type = Kind::Enum;
    p.IntValue = value;
    p.TextValue = std::string(valueName);
    p.ShowInListing = showInListing;
}

const SessionProperties::Property* SessionProperties::Find(std::string_view key) const {
    auto it = std::find_if(_properties.begin(), _properties.end(), [&](const Property& p) { return p.Key == key; });
    return it == _properties.end() ? nullptr : &*it;
}

std::optional<std::int32_t> SessionProperties::GetInt(std::string_view key) const {
    const Property* p = Find(key);
    // Only Text is turned away, so an Enum answers here with its number and in GetText with its
    // name.
    if (p == nullptr || p->Type == Kind::Text) return std::nullopt;
    return p->IntValue;
}

std::optional<std::string> SessionProperties::GetText(std::string_view key) const {
    const Property* p = Find(key);
    if (p == nullptr || p->Type == Kind::Int) return std::nullopt;
    return p->TextValue;
}

bool SessionProperties::Serialize(TokenStream& stream) {
    if (!stream.SerializeBool(IsOpen) || !stream.SerializeBool(IsVisible)) return false;
    auto count = static_cast<std::int32_t>(_properties.size());
    if (!stream.SerializeInt32(count)) return false;
    // Checked before the list is resized, so a received count of -1 or 65 fails without
    // allocating. Writing more than 64 fails here too, as the Add methods set no limit.
    if (count < 0 || count > MaxProperties) return false;
    if (stream.IsReading()) _properties.assign(static_cast<std::size_t>(count), Property{});
    for (Property& p : _properties) {
        auto kind = static_cast<std::int32_t>(p.Type);
        if (!stream.SerializeText(p.Key) || !stream.SerializeInt32(kind) || !stream.SerializeBool(p.ShowInListing)) {
            return false;
        }
        // The number is checked before it becomes a Kind. A failed read leaves the properties read
        // so far in place.
        if (kind < 0 || kind > 2) return false;
        p.Type = static_cast<Kind>(kind);
        if (p.Type != Kind::Text && !stream.SerializeInt32(p.IntValue)) return false;
        if (p.Type != Kind::Int && !stream.SerializeText(p.TextValue)) return false;
    }
    return true;
}

bool SessionProperties::operator==(const SessionProperties& other) const {
    if (IsOpen != other.IsOpen || IsVisible != other.IsVisible || _properties.size() != other._properties.size()) {
        return false;
    }
    for (std::size_t i = 0; i < _properties.size(); ++i) {
        const Property& a = _properties[i];
        const Property& b = other._properties[i];
        if (a.Key != b.Key || a.Type != b.Type || a.IntValue != b.IntValue || a.TextValue != b.TextValue ||
            a.ShowInListing != b.ShowInListing) {
            return false;
        }
    }
    return true;
}

}  // namespace Net
