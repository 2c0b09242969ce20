#pragma once

#include <concepts>
#include <string_view>
#include <type_traits>

namespace JsonRecords {

// The names an enumeration is written and read by where JSON wants a text (map keys, and values
// given as text). The owner of an enumeration specialises it beside the type, so every reader
// of a record sees the same names:
//     template <> struct EnumNames<E> {
//         static std::string_view Name(E value);                              // empty: no name
//         static bool Parse(std::string_view text, bool ignoreCase, E& out);  // `out` untouched on failure
//     };
// An enumeration without names reads and writes as its number only.
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E value, std::string_view text, E& out) {
    { EnumNames<E>::Name(value) } -> std::convertible_to<std::string_view>;
    { EnumNames<E>::Parse(text, true, out) } -> std::same_as<bool>;
};

}  // namespace JsonRecords
