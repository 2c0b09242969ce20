#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// The members of one class that title data may overwrite, by the exact name the data uses.
// Only these can change: remote data never reaches a member that is not listed.
template <typename T>
class JsonOverrideTable {
public:
    // Applies one JSON value to the member; false with `error` when the value does not convert.
    using Apply = std::function<bool(T& target, const nlohmann::json& value, std::string& error)>;

    explicit JsonOverrideTable(std::string className) : _className(std::move(className)) {}

    template <typename M>
    JsonOverrideTable& Member(std::string name, M T::*field);
    template <typename M>
    JsonOverrideTable& Property(std::string name, M (T::*getter)() const, void (T::*setter)(M));

    const std::string& ClassName() const { return _className; }
    // The member of exactly this name (letter case counts), or none.
    const Apply* Find(std::string_view name) const {
        for (const auto& [memberName, apply] : _members) {
            if (memberName == name) return &apply;
        }
        return nullptr;
    }

private:
    std::string _className;
    std::vector<std::pair<std::string, Apply>> _members;
};

// A class with an override table: `static const JsonOverrideTable<T>& OverrideMembers();`.
template <typename T>
concept Overridable = requires {
    { T::OverrideMembers() } -> std::convertible_to<const JsonOverrideTable<T>&>;
};

// The one rule by which title data overrides settings objects: the JSON object overwrites only
// the members it names, nested objects member by member and arrays whole; what it does not name
// keeps its value.
//
// Unlike a reflective writer this never stops half-way: a member the class does not list, or a
// value that does not convert, is warned about and skipped, and the rest of the object applies.
class JsonOverrides {
public:
    template <Overridable T>
    static void OverrideObjectByPath(T& target, const nlohmann::json* json, std::string_view path) {
        OverrideObjectData(target, GetJsonPath(json, {std::string(path)}));
    }
    template <Overridable T>
    static void OverrideObjectByPath(T& target, const nlohmann::json* json, const std::vector<std::string>& path) {
        OverrideObjectData(target, GetJsonPath(json, path));
    }

    // The JSON object at `path`, or none with a warning saying where the walk stopped.
    static const nlohmann::json* GetJsonPath(const nlohmann::json* json, const std::vector<std::string>& path);

    template <Overridable T>
    static void OverrideObjectData(T& target, const nlohmann::json* json);

    // Converts one JSON value to M the way a standard value conversion does (numbers to numbers,
    // numeric texts to numbers, whole arrays to lists); false with `error` when it cannot.
    template <typename M>
    static bool ConvertValue(const nlohmann::json& value, M& out, std::string& error);

    // The warnings, kept in one place so their texts stay exact.
    static void WarnNoJson(const std::string& className);
    static void WarnUnknownMember(const std::string& className, const std::string& member);
    static void WarnUnconverted(const std::string& className, const std::string& member, const std::string& why);

    static const char* KindName(const nlohmann::json& value);

private:
    static bool ParseWhole(const std::string& text, long long& out);
    static bool ParseWhole(const std::string& text, double& out);
};

// ---------------------------------------------------------------------------------------------

template <typename T>
template <typename M>
JsonOverrideTable<T>& JsonOverrideTable<T>::Member(std::string name, M T::*field) {
    _members.emplace_back(std::move(name), [field](T& target, const nlohmann::json& value, std::string& error) {
        M converted = target.*field;
        if (!JsonOverrides::ConvertValue(value, converted, error)) return false;
        target.*field = std::move(converted);
        return true;
    });
    return *this;
}

template <typename T>
template <typename M>
JsonOverrideTable<T>& JsonOverrideTable<T>::Property(std::string name, M (T::*getter)() const, void (T::*setter)(M)) {
    _members.emplace_back(std::move(name), [getter, setter](T& target, const nlohmann::json& value, std::string& error) {
        std::decay_t<M> converted = (target.*getter)();
        if (!JsonOverrides::ConvertValue(value, converted, error)) return false;
        (target.*setter)(std::move(converted));
        return true;
    });
    return *this;
}

template <Overridable T>
void JsonOverrides::OverrideObjectData(T& target, const nlohmann::json* json) {
    const JsonOverrideTable<T>& table = T::OverrideMembers();
    if (json == nullptr || !json->is_object()) {
        WarnNoJson(table.ClassName());
        return;
    }
    for (auto it = json->begin(); it != json->end(); ++it) {
        const auto* apply = table.Find(it.key());
        if (apply == nullptr) {
            WarnUnknownMember(table.ClassName(), it.key());
            continue;
        }
        std::string error;
        if (!(*apply)(target, it.value(), error)) WarnUnconverted(table.ClassName(), it.key(), error);
    }
}

template <typename M>
bool JsonOverrides::ConvertValue(const nlohmann::json& value, M& out, std::string& error) {
    using JsonRecords::IsMap;
    using JsonRecords::IsOptional;
    using JsonRecords::IsSet;
    using JsonRecords::IsVector;
    if constexpr (std::is_same_v<M, nlohmann::json>) {
        out = value;
        return true;
    } else if constexpr (Overridable<M>) {
        // A nested record changes member by member.
        if (!value.is_object()) {
            error = std::string("expected an object, not ") + KindName(value);
            return false;
        }
        OverrideObjectData(out, &value);
        return true;
    } else if constexpr (IsOptional<M>::value) {
        if (value.is_null()) {
            out.reset();
            return true;
        }
        // A nested value that is none is made with its default constructor, then filled.
        typename M::value_type inner = out ? *out : typename M::value_type{};
        if (!ConvertValue(value, inner, error)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsVector<M>::value) {
        // Arrays replace the whole list; elements never merge with the old ones.
        using Item = typename M::value_type;
        if (value.is_null()) {
            out.clear();
            return true;
        }
        if (!value.is_array()) {
            error = std::string("expected an array, not ") + KindName(value);
            return false;
        }
        M result;
        for (const auto& element : value) {
            Item item{};
            if (!ConvertValue(element, item, error)) return false;
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsSet<M>::value || IsMap<M>::value) {
        M result;
        if (!JsonRecords::Read(value, result, error)) return false;
        out = std::move(result);
        return true;
    } else if constexpr (std::is_same_v<M, bool>) {
        if (value.is_boolean()) {
            out = value.get<bool>();
        } else if (value.is_number()) {
            out = value.get<double>() != 0.0;
        } else if (value.is_string() && (value.get<std::string>() == "true" || value.get<std::string>() == "True")) {
            out = true;
        } else if (value.is_string() && (value.get<std::string>() == "false" || value.get<std::string>() == "False")) {
            out = false;
        } else {
            error = std::string("cannot convert ") + KindName(value) + " to a boolean";
            return false;
        }
        return true;
    } else if constexpr (std::is_enum_v<M>) {
        if (value.is_string()) {
            if constexpr (Enumerators::NamedEnum<M>) {
                if (Enumerators::TryParseEnum(value.get<std::string>(), true, out)) return true;
            }
        }
        std::underlying_type_t<M> number{};
        if (!ConvertValue(value, number, error)) return false;
        out = static_cast<M>(number);
        return true;
    } else if constexpr (std::is_integral_v<M>) {
        double number = 0;
        if (value.is_number_integer()) {
            number = static_cast<double>(value.get<long long>());
            if (value.is_number_unsigned()) number = static_cast<double>(value.get<unsigned long long>());
        } else if (value.is_number_float()) {
            // Fractions round half to even, as the standard conversion does.
            number = std::nearbyint(value.get<double>());
        } else if (value.is_boolean()) {
            number = value.get<bool>() ? 1 : 0;
        } else if (long long parsed = 0; value.is_string() && ParseWhole(value.get<std::string>(), parsed)) {
            number = static_cast<double>(parsed);
        } else {
            error = std::string("cannot convert ") + KindName(value) + " to a whole number";
            return false;
        }
        if (!std::isfinite(number) || number < static_cast<double>(std::numeric_limits<M>::min()) ||
            number > static_cast<double>(std::numeric_limits<M>::max())) {
            error = "the number is out of range";
            return false;
        }
        out = static_cast<M>(number);
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        double parsed = 0;
        if (value.is_number()) {
            out = static_cast<M>(value.get<double>());
        } else if (value.is_boolean()) {
            out = value.get<bool>() ? M(1) : M(0);
        } else if (value.is_string() && ParseWhole(value.get<std::string>(), parsed)) {
            out = static_cast<M>(parsed);
        } else {
            error = std::string("cannot convert ") + KindName(value) + " to a number";
            return false;
        }
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (value.is_string()) {
            out = value.get<std::string>();
        } else if (value.is_null()) {
            out.clear();
        } else if (value.is_boolean()) {
            out = value.get<bool>() ? "True" : "False";
        } else if (value.is_number()) {
            out = value.dump();
        } else {
            error = std::string("cannot convert ") + KindName(value) + " to a text";
            return false;
        }
        return true;
    } else if constexpr (JsonRecords::Record<M>) {
        // A record without an override table is rebuilt whole by the general reader.
        M result{};
        if (!JsonRecords::Read(value, result, error)) return false;
        out = std::move(result);
        return true;
    } else {
        static_assert(sizeof(M) == 0, "this member type cannot be overridden from JSON");
        return false;
    }
}

}  // namespace Marvane
