#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Time.h"
#include "platform/engine/TypeName.h"
#include "platform/json/BoundedJson.h"
#include "platform/json/EnumNames.h"

// Reading and writing of records as JSON.
//
// A record lists its members once, in the order they are written:
//     static constexpr auto JsonMembers() { return std::make_tuple(JsonRecords::Field("Name", &T::Name), ...); }
// Writing puts every member under its declared name (an empty optional as null, an enumeration
// as its number). Reading matches member names in any letter case, ignores members the record
// lacks and leaves absent or null members at their defaults; a member of the wrong type fails
// the read with a message naming it, so outside data never half-fills a record silently.
namespace JsonRecords {

using Json = nlohmann::json;
// Objects that keep their members in insertion order: request bodies come out as declared.
using OrderedJson = nlohmann::ordered_json;

template <typename T, typename M>
struct FieldMember {
    std::string_view name;
    M T::*pointer;
    using Value = M;
    const M& Get(const T& record) const { return record.*pointer; }
    void Set(T& record, M value) const { record.*pointer = std::move(value); }
};

// A member read and written through accessors (a property whose stored form differs).
template <typename T, typename M>
struct PropertyMember {
    std::string_view name;
    M (T::*getter)() const;
    void (T::*setter)(M);
    using Value = M;
    M Get(const T& record) const { return (record.*getter)(); }
    void Set(T& record, M value) const { (record.*setter)(std::move(value)); }
};

template <typename T, typename M>
constexpr FieldMember<T, M> Field(std::string_view name, M T::*pointer) {
    return {name, pointer};
}

template <typename T, typename M>
constexpr PropertyMember<T, M> Property(std::string_view name, M (T::*getter)() const, void (T::*setter)(M)) {
    return {name, getter, setter};
}

template <typename T>
concept Record = requires { T::JsonMembers(); };

// The two JSON value types records are read from: objects sorted by name, or kept in the order
// the text gave (read a reply as OrderedJson where the order of a map's entries means something).
template <typename J>
concept JsonValue = std::is_same_v<J, Json> || std::is_same_v<J, OrderedJson>;

// A type this header does not know reads and writes through a specialisation declared beside the
// type, before any record that holds it:
//     template <> struct JsonAdapter<T> {
//         static bool Read(const Json& json, T& out, std::string& error);
//         static OrderedJson Write(const T& value);
//     };
template <typename T>
struct JsonAdapter;

template <typename T>
concept Adapted = requires(const Json& json, T& out, const T& value, std::string& error) {
    { JsonAdapter<T>::Read(json, out, error) } -> std::same_as<bool>;
    { JsonAdapter<T>::Write(value) } -> std::same_as<OrderedJson>;
};

// A map of text keys that keeps its entries in the order of the JSON object it was read from
// (when read from an OrderedJson), and writes them in that order: "the first price" of an item
// is the first one its data lists.
template <typename V>
struct OrderedMap {
    using mapped_type = V;
    std::vector<std::pair<std::string, V>> entries;

    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    // The first entry; none when empty.
    const std::pair<std::string, V>* First() const { return entries.empty() ? nullptr : &entries.front(); }
    const V* Find(std::string_view key) const {
        for (const auto& entry : entries) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    // Replaces the value of an existing key in place, or appends the entry.
    void Set(std::string key, V value) {
        for (auto& entry : entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries.emplace_back(std::move(key), std::move(value));
    }
    bool operator==(const OrderedMap&) const = default;
};

template <typename T>
struct IsOrderedMap : std::false_type {};
template <typename V>
struct IsOrderedMap<OrderedMap<V>> : std::true_type {};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsSet : std::false_type {};
template <typename T>
struct IsSet<std::set<T>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V>
struct IsMap<std::map<K, V>> : std::true_type {};

// The `count` decimal digits of `text` from `at` as a number; false when they are not all digits
// or the text is shorter.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& out);
// The ISO 8601 text of a UTC instant, "2026-01-01T12:00:00.000Z".
std::string FormatUtc(Engine::WallTime time);
// Reads "YYYY-MM-DDTHH:MM:SS" with optional fraction and "Z" or "+hh:mm" / "-hh:mm" (none: UTC).
bool ParseUtc(std::string_view text, Engine::WallTime& out);

// "Could not convert string '{0}' to dictionary key type '{1}'.", the warning of an enumeration
// map key that names no value.
void WarnUnknownKey(const std::string& key, const std::string& typeName);

namespace Detail {
constexpr char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}
}  // namespace Detail

// Finds a member by name, exact first, then in any letter case.
template <JsonValue J>
const J* FindMember(const J& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    auto exact = object.find(std::string(name));
    if (exact != object.end()) return &*exact;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (Detail::SameIgnoringCase(it.key(), name)) return &*it;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing

template <typename V>
OrderedJson Write(const V& value);

template <Record T>
OrderedJson WriteRecord(const T& record) {
    OrderedJson out = OrderedJson::object();
    std::apply([&](const auto&... member) { ((out[std::string(member.name)] = Write(member.Get(record))), ...); },
               T::JsonMembers());
    return out;
}

template <typename V>
OrderedJson Write(const V& value) {
    if constexpr (std::is_same_v<V, Json>) {
        return OrderedJson::parse(value.dump());
    } else if constexpr (std::is_same_v<V, OrderedJson>) {
        return value;
    } else if constexpr (Adapted<V>) {
        return JsonAdapter<V>::Write(value);
    } else if constexpr (Record<V>) {
        return WriteRecord(value);
    } else if constexpr (IsOrderedMap<V>::value) {
        OrderedJson out = OrderedJson::object();
        for (const auto& [key, item] : value) out[key] = Write(item);
        return out;
    } else if constexpr (IsOptional<V>::value) {
        return value ? Write(*value) : OrderedJson(nullptr);
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<std::underlying_type_t<V>>(value);
    } else if constexpr (std::is_same_v<V, Engine::WallTime>) {
        return FormatUtc(value);
    } else if constexpr (IsVector<V>::value || IsSet<V>::value) {
        OrderedJson out = OrderedJson::array();
        for (const auto& item : value) out.push_back(Write(item));
        return out;
    } else if constexpr (IsMap<V>::value) {
        using Key = typename V::key_type;
        OrderedJson out = OrderedJson::object();
        for (const auto& [key, item] : value) {
            if constexpr (std::is_enum_v<Key>) {
                out[std::string(EnumNames<Key>::Name(key))] = Write(item);
            } else {
                out[key] = Write(item);
            }
        }
        return out;
    } else {
        return OrderedJson(value);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

template <typename V, JsonValue J>
bool Read(const J& json, V& out, std::string& error);

template <Record T, JsonValue J>
bool ReadRecord(const J& json, T& record, std::string& error) {
    if (json.is_null()) return true;
    if (!json.is_object()) {
        error = "expected an object";
        return false;
    }
    bool ok = true;
    std::apply(
        [&](const auto&... member) {
            auto readOne = [&](const auto& m) {
                if (!ok) return;
                const J* value = FindMember(json, m.name);
                if (value == nullptr || value->is_null()) return;
                typename std::decay_t<decltype(m)>::Value parsed = m.Get(record);
                std::string inner;
                if (!Read(*value, parsed, inner)) {
                    error = std::string(m.name) + ": " + inner;
                    ok = false;
                    return;
                }
                m.Set(record, std::move(parsed));
            };
            (readOne(member), ...);
            (void)readOne;  // a record without members
        },
        T::JsonMembers());
    return ok;
}

template <typename V, JsonValue J>
bool Read(const J& json, V& out, std::string& error) {
    if constexpr (std::is_same_v<V, Json> || std::is_same_v<V, OrderedJson>) {
        out = V(json);
        return true;
    } else if constexpr (Adapted<V>) {
        if constexpr (std::is_same_v<J, Json>) {
            return JsonAdapter<V>::Read(json, out, error);
        } else {
            return JsonAdapter<V>::Read(Json(json), out, error);
        }
    } else if constexpr (Record<V>) {
        return ReadRecord(json, out, error);
    } else if constexpr (IsOrderedMap<V>::value) {
        if (json.is_null()) {
            out.entries.clear();
            return true;
        }
        if (!json.is_object()) {
            error = "expected an object";
            return false;
        }
        V result;
        for (auto it = json.begin(); it != json.end(); ++it) {
            typename V::mapped_type item{};
            if (!Read(it.value(), item, error)) {
                error = it.key() + ": " + error;
                return false;
            }
            result.Set(it.key(), std::move(item));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsOptional<V>::value) {
        if (json.is_null()) {
            out.reset();
            return true;
        }
        typename V::value_type inner = out.value_or(typename V::value_type{});
        if (!Read(json, inner, error)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (std::is_same_v<V, bool>) {
        if (json.is_null()) return true;
        if (!json.is_boolean()) {
            error = "expected true or false";
            return false;
        }
        out = json.template get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        if (json.is_null()) return true;
        if (json.is_string()) {
            if constexpr (NamedEnum<V>) {
                if (EnumNames<V>::Parse(json.template get<std::string>(), true, out)) return true;
            }
            error = "'" + json.template get<std::string>() + "' names no " + Engine::ShortTypeName<V>();
            return false;
        }
        std::underlying_type_t<V> number{};
        if (!Read(json, number, error)) return false;
        out = static_cast<V>(number);
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        if (json.is_null()) return true;
        double number = 0;
        if (json.is_number_integer()) {
            if (json.is_number_unsigned()) {
                auto u = json.template get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<V>::max())) {
                    error = "number out of range";
                    return false;
                }
                out = static_cast<V>(u);
                return true;
            }
            auto i = json.template get<std::int64_t>();
            if (i < static_cast<std::int64_t>(std::numeric_limits<V>::min()) ||
                (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<V>::max()))) {
                error = "number out of range";
                return false;
            }
            out = static_cast<V>(i);
            return true;
        }
        if (json.is_number_float()) {
            number = json.template get<double>();
        } else {
            error = "expected a number";
            return false;
        }
        if (!std::isfinite(number) || std::floor(number) != number ||
            number < static_cast<double>(std::numeric_limits<V>::min()) ||
            number > static_cast<double>(std::numeric_limits<V>::max())) {
            error = "expected a whole number in range";
            return false;
        }
        out = static_cast<V>(number);
        return true;
    } else if constexpr (std::is_floating_point_v<V>) {
        if (json.is_null()) return true;
        if (!json.is_number()) {
            error = "expected a number";
            return false;
        }
        out = static_cast<V>(json.template get<double>());
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (json.is_null()) return true;
        if (!json.is_string()) {
            error = "expected a text";
            return false;
        }
        out = json.template get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<V, Engine::WallTime>) {
        if (json.is_null()) return true;
        if (!json.is_string() || !ParseUtc(json.template get<std::string>(), out)) {
            error = "expected a date-time text";
            return false;
        }
        return true;
    } else if constexpr (IsVector<V>::value || IsSet<V>::value) {
        if (json.is_null()) {
            out.clear();
            return true;
        }
        if (!json.is_array()) {
            error = "expected a list";
            return false;
        }
        V result;
        for (std::size_t i = 0; i < json.size(); ++i) {
            typename V::value_type item{};
            if (!Read(json[i], item, error)) {
                error = "[" + std::to_string(i) + "] " + error;
                return false;
            }
            if constexpr (IsVector<V>::value) {
                result.push_back(std::move(item));
            } else {
                result.insert(std::move(item));
            }
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsMap<V>::value) {
        using Key = typename V::key_type;
        using Item = typename V::mapped_type;
        if (json.is_null()) {
            out.clear();
            return true;
        }
        if (!json.is_object()) {
            error = "expected an object";
            return false;
        }
        V result;
        for (auto it = json.begin(); it != json.end(); ++it) {
            Item item{};
            if constexpr (std::is_enum_v<Key>) {
                // An enumeration key that names no value: warned, its value read and dropped.
                Key key{};
                if (!EnumNames<Key>::Parse(it.key(), false, key)) {
                    WarnUnknownKey(it.key(), Engine::FullTypeName<Key>());
                    continue;
                }
                if (!Read(it.value(), item, error)) {
                    error = it.key() + ": " + error;
                    return false;
                }
                result[key] = std::move(item);
            } else {
                if (!Read(it.value(), item, error)) {
                    error = it.key() + ": " + error;
                    return false;
                }
                result[it.key()] = std::move(item);
            }
        }
        out = std::move(result);
        return true;
    } else {
        static_assert(sizeof(V) == 0, "no JSON reading for this type");
        return false;
    }
}

// Why a text that did not parse was refused: it nests too deep, or it is no JSON.
std::string WhyNotParsed(std::string_view text);

// Reads a whole text; false with `error` set when it is no JSON, nests deeper than
// BoundedJson::MaxDepth (refused before it is parsed) or does not fit V.
template <typename V>
bool ReadText(const std::string& text, V& out, std::string& error) {
    Json json = BoundedJson::Parse(text);
    if (json.is_discarded()) {
        error = WhyNotParsed(text);
        return false;
    }
    return Read(json, out, error);
}

// As ReadText, keeping the order in which the text lists each object's members.
template <typename V>
bool ReadOrderedText(const std::string& text, V& out, std::string& error) {
    OrderedJson json = BoundedJson::ParseOrdered(text);
    if (json.is_discarded()) {
        error = WhyNotParsed(text);
        return false;
    }
    return Read(json, out, error);
}

}  // namespace JsonRecords
