/*
 * Finds the JSON object that an override starts from, words the warnings, and parses numeric texts
 * strictly for ConvertValue. Failures are reported by a null pointer or false, never by an
 * exception of its own, so the caller can keep the old value and carry on.
 */
#include "backend/JsonOverrides.h"

#include <cerrno>

#include "platform/engine/Log.h"

namespace Marvane {

// The result points into the caller's document and is valid only as long as that document is. For
// the path A, B with B absent, the warning names "A.B", the part walked so far.
const nlohmann::json* JsonOverrides::GetJsonPath(const nlohmann::json* json, const std::vector<std::string>& path) {
    std::string walked;
    std::string whole;
    for (const auto& step : path) whole += (whole.empty() ? "" : ".") + step;
    const nlohmann::json* current = json;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::string& step = path[i];
        walked += (walked.empty() ? "" : ".") + step;
        if (current == nullptr || current->is_null()) {
            Engine::Debug::LogWarning("Unable to traverse a null JSON");
            return nullptr;
        }
        // find is meant for objects, so another kind takes end() and falls into the same warning.
        auto member = current->is_object() ? current->find(step) : current->end();
        if (!current->is_object() || member == current->end()) {
            Engine::Debug::LogWarning("Unable to traverse JSON path <b>" + walked + "</b>");
            return nullptr;
        }
        if (i + 1 == path.size()) {
            if (member->is_object()) return &*member;
            Engine::Debug::LogWarning("JSON path <b>" + whole + "</b> holds a value of type " + KindName(*member) +
                                      ", not of the expected type object");
            return nullptr;
        }
        if (!member->is_object()) {
            Engine::Debug::LogWarning("JSON path <b>" + whole + "</b> is not an object");
            return nullptr;
        }
        current = &*member;
    }
    // Reached only for an empty path, which selects the document itself; a document that is no
    // object gives none, without a warning.
    return current != nullptr && current->is_object() ? current : nullptr;
}

void JsonOverrides::WarnNoJson(const std::string& className) {
    Engine::Debug::LogWarning("No JSON to deserialize for <b>" + className + "</b>");
}

void JsonOverrides::WarnUnknownMember(const std::string& className, const std::string& member) {
    Engine::Debug::LogWarning("JSON deserialization: <b>" + className + "</b> doesn't have a field named <i>" + member +
                              "</i>");
}

void JsonOverrides::WarnUnconverted(const std::string& className, const std::string& member, const std::string& why) {
    Engine::Debug::LogWarning("JSON deserialization: <b>" + className + "</b> kept its value of <i>" + member +
                              "</i>: " + why);
}

const char* JsonOverrides::KindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "object";
        case nlohmann::json::value_t::array: return "array";
        case nlohmann::json::value_t::string: return "text";
        case nlohmann::json::value_t::boolean: return "boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "integer";
        case nlohmann::json::value_t::number_float: return "number";
        default: return "value";
    }
}

// The whole text must be used up: "12" parses, "12.5" and "12 " do not. On failure the output is
// left untouched.
bool JsonOverrides::ParseWhole(const std::string& text, long long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0') return false;
    out = value;
    return true;
}

bool JsonOverrides::ParseWhole(const std::string& text, double& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan" as numbers, so the finite test is what turns them away.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace Marvane
