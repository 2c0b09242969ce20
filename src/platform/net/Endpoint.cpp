/*
 * Converts an IPv4 endpoint to dotted text and back. Parsing is strict: an empty field, a sign, a
 * space or trailing text gives none.
 */
#include "platform/net/Endpoint.h"

#include <charconv>

namespace Net {

std::string Endpoint::AddressText() const {
    return std::to_string((Address >> 24) & 0xFF) + "." + std::to_string((Address >> 16) & 0xFF) + "." +
           std::to_string((Address >> 8) & 0xFF) + "." + std::to_string(Address & 0xFF);
}

std::string Endpoint::ToString() const { return AddressText() + ":" + std::to_string(Port); }

namespace {
// At most five digits, so no accepted text can overflow the 32-bit result; leading zeros pass, and
// 007 reads as 7.
bool ParseNumber(std::string_view text, std::uint32_t max, std::uint32_t& out) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc{} && out <= max;
}
}  // namespace

std::optional<std::uint32_t> Endpoint::ParseAddress(std::string_view text) {
    std::uint32_t address = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part takes all the text that remains, so in 1.2.3.4.5 it is "4.5" and fails on
        // the dot.
        std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) return std::nullopt;
        std::uint32_t value = 0;
        if (!ParseNumber(text.substr(0, dot), 255, value) || dot > 3) return std::nullopt;
        address = (address << 8) | value;
        text = part < 3 ? text.substr(dot + 1) : std::string_view{};
    }
    return address;
}

std::optional<Endpoint> Endpoint::Parse(std::string_view text) {
    std::size_t colon = text.find(':');
    auto address = ParseAddress(text.substr(0, colon));
    if (!address) return std::nullopt;
    std::uint32_t port = 0;
    // Without a colon the port stays 0, but a colon with nothing after it is refused.
    if (colon != std::string_view::npos && !ParseNumber(text.substr(colon + 1), 65535, port)) return std::nullopt;
    return Endpoint{*address, static_cast<std::uint16_t>(port)};
}

}  // namespace Net
