#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/ProtocolToken.h"

namespace Net {

// The custom properties a host publishes with its session (shown in the session list) and the
// session's open and visible flags; also a token, so it travels like one.
class SessionProperties : public IProtocolToken {
public:
    enum class Kind : std::int32_t { Int = 0, Text = 1, Enum = 2 };
    struct Property {
        std::string Key;
        Kind Type = Kind::Int;
        std::int32_t IntValue = 0;     // Int, and the number of an Enum
        std::string TextValue;         // Text, and the value name of an Enum
        bool ShowInListing = true;
    };
    // The most properties one session carries; a longer list fails to read.
    static constexpr int MaxProperties = 64;

    bool IsOpen = true;
    bool IsVisible = true;

    // Each Add replaces a property of the same key.
    void AddInt(std::string_view key, std::int32_t value, bool showInListing = true);
    void AddText(std::string_view key, std::string_view value, bool showInListing = true);
    // An enumeration value, kept as its number and its value name.
    void AddEnum(std::string_view key, std::int32_t value, std::string_view valueName, bool showInListing = true);

    const Property* Find(std::string_view key) const;
    // The number of an Int or Enum property; none when missing or a text.
    std::optional<std::int32_t> GetInt(std::string_view key) const;
    // The text of a Text property, or the value name of an Enum; none when missing or an int.
    std::optional<std::string> GetText(std::string_view key) const;
    const std::vector<Property>& Properties() const { return _properties; }

    bool Serialize(TokenStream& stream) override;
    bool operator==(const SessionProperties& other) const;

private:
    Property& Slot(std::string_view key);
    std::vector<Property> _properties;
};

}  // namespace Net
