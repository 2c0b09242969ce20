#pragma once

// Tolerant readers for a map file's object lists: a missing or mistyped value gives the fallback,
// so one bad entry never stops the rest of the map from loading.

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"

namespace Marvane::MapJson {

inline Engine::Vector3 Vec(const nlohmann::json& j, Engine::Vector3 fallback = {}) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (const auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

template <typename T>
T Get(const nlohmann::json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->get<std::string>() : fallback;
    } else if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->get<bool>() : fallback;
    } else {
        return it->is_number() ? it->get<T>() : fallback;
    }
}

inline const nlohmann::json& Array(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}

}  // namespace Marvane::MapJson
