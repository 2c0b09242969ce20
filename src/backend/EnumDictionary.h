#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "platform/json/JsonRecord.h"

namespace Marvane {

// Reads a JSON object keyed by enumeration names; keys that name no value are dropped silently
// (unlike the enum-keyed members of backend records, which warn).
class EnumDictionary {
public:
    // False with `error` when the text is no object of TValue. Names match exactly, so no two
    // keys of one object can name the same value.
    template <typename TEnum, typename TValue>
    static bool DeserializeObject(const std::string& json, std::map<TEnum, TValue>& out, std::string& error) {
        std::map<std::string, TValue> byName;
        if (!JsonRecords::ReadText(json, byName, error)) return false;
        std::map<TEnum, TValue> result;
        for (auto& [name, value] : byName) {
            TEnum key{};
            if (Enumerators::TryParseEnum(name, false, key)) result[key] = std::move(value);
        }
        out = std::move(result);
        return true;
    }
};

// A list written inside a wrapper object {"Items": [...]}.
class JsonUtilityArrays {
public:
    template <typename T>
    struct Wrapper {
        std::vector<T> Items;
        static constexpr auto JsonMembers() { return std::make_tuple(JsonRecords::Field("Items", &Wrapper::Items)); }
    };

    template <typename T>
    static bool FromJson(const std::string& json, std::vector<T>& out, std::string& error) {
        Wrapper<T> wrapper;
        if (!JsonRecords::ReadText(json, wrapper, error)) return false;
        out = std::move(wrapper.Items);
        return true;
    }
    template <typename T>
    static std::string ToJson(const std::vector<T>& items, bool prettyPrint = false) {
        Wrapper<T> wrapper{items};
        return JsonRecords::Write(wrapper).dump(prettyPrint ? 4 : -1);
    }
};

}  // namespace Marvane
