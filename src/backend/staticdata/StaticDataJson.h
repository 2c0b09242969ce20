#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/json/JsonRecord.h"
#include "platform/ui/Sprite.h"

namespace Model::StaticDatas {

// The pictures the static data names, one shared object per name, so pictures compare by identity
// across records.
class StaticSprites {
public:
    // The picture of that name; none for an empty name.
    static Engine::UI::SpriteRef Named(const std::string& name);
};

}  // namespace Model::StaticDatas

// How the authored files write pictures, vectors and colours.
namespace JsonRecords {

// A picture is its name; null or "" is none.
template <>
struct JsonAdapter<Engine::UI::SpriteRef> {
    static bool Read(const Json& json, Engine::UI::SpriteRef& out, std::string& error) {
        if (json.is_null()) {
            out = nullptr;
            return true;
        }
        if (!json.is_string()) {
            error = "expected a picture name";
            return false;
        }
        out = ::Model::StaticDatas::StaticSprites::Named(json.get<std::string>());
        return true;
    }
    static OrderedJson Write(const Engine::UI::SpriteRef& value) {
        return value ? OrderedJson(value->name) : OrderedJson(nullptr);
    }
};

// {"x": 0, "y": 1, "z": -1}; absent members are 0.
template <>
struct JsonAdapter<Engine::Vector3> {
    static bool Read(const Json& json, Engine::Vector3& out, std::string& error) {
        if (json.is_null()) return true;
        if (!json.is_object()) {
            error = "expected {\"x\", \"y\", \"z\"}";
            return false;
        }
        Engine::Vector3 v;
        for (auto [name, member] : {std::pair{"x", &v.x}, std::pair{"y", &v.y}, std::pair{"z", &v.z}}) {
            const Json* value = FindMember(json, name);
            if (value == nullptr || value->is_null()) continue;
            if (!value->is_number()) {
                error = std::string(name) + ": expected a number";
                return false;
            }
            *member = value->get<float>();
        }
        out = v;
        return true;
    }
    static OrderedJson Write(const Engine::Vector3& v) { return OrderedJson{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
};

// {"r": 1, "g": 0.5, "b": 0, "a": 1} in 0..1; "a" is 1 when absent.
template <>
struct JsonAdapter<Engine::Color> {
    static bool Read(const Json& json, Engine::Color& out, std::string& error) {
        if (json.is_null()) return true;
        if (!json.is_object()) {
            error = "expected {\"r\", \"g\", \"b\", \"a\"}";
            return false;
        }
        Engine::Color c(0, 0, 0, 1);
        for (auto [name, member] : {std::pair{"r", &c.r}, std::pair{"g", &c.g}, std::pair{"b", &c.b}, std::pair{"a", &c.a}}) {
            const Json* value = FindMember(json, name);
            if (value == nullptr || value->is_null()) continue;
            if (!value->is_number()) {
                error = std::string(name) + ": expected a number";
                return false;
            }
            *member = value->get<float>();
        }
        out = c;
        return true;
    }
    static OrderedJson Write(const Engine::Color& c) {
        return OrderedJson{{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
    }
};

}  // namespace JsonRecords
