/*
 * Turns the authored JSON text into a GameplaySettings object, or into no object and an error
 * text. FromJson starts from the defaults and walks the members of the JSON object: the scene
 * block and the two karts have readers of their own, and every other name is looked up in a table
 * of member pointers whose type picks the check. The first reader that returns false ends the
 * whole read, so a caller never gets settings that are only partly applied.
 */
#include "match/GameplaySettings.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Marvane {

namespace {
// The type test comes first because get<std::string>() throws on a value that is not a string. The
// rejected value is dumped into the error so an author can find it.
bool ReadSceneName(const nlohmann::json& value, SceneName& out, std::string& error) {
    if (!value.is_string() || !Enumerators::TryParseEnum(value.get<std::string>(), false, out)) {
        error = "not a scene name: " + value.dump();
        return false;
    }
    return true;
}

bool ReadSceneLoading(const nlohmann::json& loading, SceneLoadingSettings& target, std::string& error) {
    if (!loading.is_object()) {
        error = "\"sceneLoadingSettings\" must be an object";
        return false;
    }
    // Both members are optional: without one, the target keeps what it already holds.
    if (auto it = loading.find("defaultGameplayScene"); it != loading.end())
        if (!ReadSceneName(*it, target.defaultGameplayScene, error)) return false;
    if (auto it = loading.find("gameplayScenes"); it != loading.end()) {
        if (!it->is_array()) {
            error = "\"gameplayScenes\" must be an array";
            return false;
        }
        for (const auto& entry : *it) {
            SceneSettings scene;
            // The order of the tests matters: on a const value operator[] needs the key to exist,
            // so contains runs before it.
            if (!entry.is_object() || !entry.contains("sceneName") || !ReadSceneName(entry["sceneName"], scene.sceneName, error)) {
                // ReadSceneName has already written its own error for an unknown name; this text
                // fills in only when the entry was no object or had no name.
                if (error.empty()) error = "every gameplay scene needs a scene name";
                return false;
            }
            auto chance = entry.find("loadProbability");
            // Both ends pass: 0 and 100 are accepted, while 50.0 is refused because it is not
            // stored as an integer.
            if (chance == entry.end() || !chance->is_number_integer() || chance->get<int>() < 0 || chance->get<int>() > 100) {
                error = "loadProbability of " + ToString(scene.sceneName) + " must be a whole percentage 0..100";
                return false;
            }
            scene.loadProbability = chance->get<int>();
            target.gameplayScenes.push_back(scene);
        }
    }
    return true;
}

// {"kartId": "BattleKart1" or 3, "skinId": 0}
bool ReadKartType(const nlohmann::json& value, const std::string& member, std::optional<KartTypeModel>& out,
                  std::string& error) {
    // An explicit null clears the kart, which in fresh settings gives the same result as leaving
    // the member out.
    if (value.is_null()) {
        out.reset();
        return true;
    }
    KartTypeModel model;
    auto kart = value.is_object() ? value.find("kartId") : value.end();
    bool kartRead = false;
    // A kart may be given by name or by number. A number is compared with the enum's table instead
    // of being cast, so one that matches no kart is refused.
    if (kart != value.end() && kart->is_string())
        kartRead = Enumerators::TryParseEnum(kart->get<std::string>(), false, model.kartId);
    else if (kart != value.end() && kart->is_number_integer())
        for (const auto& entry : EnumTable(Enumerators::KartId{}))
            if (static_cast<int>(entry.value) == kart->get<int>()) {
                model.kartId = entry.value;
                kartRead = true;
            }
    if (!kartRead) {
        error = "\"" + member + "\" needs a kart name as \"kartId\"";
        return false;
    }
    // The skin is optional and stays 0 when left out. Whether the kart has such a skin is not
    // checked here; KartCreator::SkinOrFirst falls back to the first skin for one it lacks.
    if (auto skin = value.find("skinId"); skin != value.end()) {
        if (!skin->is_number_integer() || skin->get<int>() < 0) {
            error = "\"" + member + "\".skinId must be a whole number from 0";
            return false;
        }
        model.skinId = skin->get<int>();
    }
    // Written only after every check has passed, so a failed read leaves the caller's value as it
    // was.
    out = model;
    return true;
}

// The members content may set, by their content names.
using MemberPointer = std::variant<int GameplaySettings::*, float GameplaySettings::*, bool GameplaySettings::*,
                                   std::string GameplaySettings::*>;
const std::vector<std::pair<const char*, MemberPointer>>& ScalarMembers() {
    // Built once, on the first call. A new scalar setting needs a row here, or FromJson refuses
    // its name as unknown; the type of the member it points to decides which JSON type is
    // accepted.
    static const std::vector<std::pair<const char*, MemberPointer>> members = {
        {"objectiveArrowTemplate", &GameplaySettings::objectiveArrowTemplate},
        {"matchStartLimit", &GameplaySettings::matchStartLimit},
        {"mediumHealthThreshold", &GameplaySettings::mediumHealthThreshold},
        {"lowHealthThreshold", &GameplaySettings::lowHealthThreshold},
        {"collisionForce", &GameplaySettings::collisionForce},
        {"useCollisionForce", &GameplaySettings::useCollisionForce},
        {"maxSpeedPercentage", &GameplaySettings::maxSpeedPercentage},
        {"maxAngleDifference", &GameplaySettings::maxAngleDifference},
        {"dropWeaponOnDeathHeight", &GameplaySettings::dropWeaponOnDeathHeight},
        {"dropWeaponOnDeathDuration", &GameplaySettings::dropWeaponOnDeathDuration},
        {"dropWeaponOnDeathLifetime", &GameplaySettings::dropWeaponOnDeathLifetime},
        {"dropWeaponOnDeathSetupTime", &GameplaySettings::dropWeaponOnDeathSetupTime},
        {"powerupSetupTime", &GameplaySettings::powerupSetupTime},
        {"unstuckDuration", &GameplaySettings::unstuckDuration},
        {"trainDamage", &GameplaySettings::trainDamage},
        {"enableTutorialOnStart", &GameplaySettings::enableTutorialOnStart},
    };
    return members;
}

bool ReadScalar(GameplaySettings& settings, const char* name, const MemberPointer& member, const nlohmann::json& value,
                std::string& error) {
    if (auto* field = std::get_if<int GameplaySettings::*>(&member)) {
        // The comma operator stores the message and then returns false. A whole number is
        // required, so 40 passes and 40.5 does not.
        if (!value.is_number_integer()) return error = std::string("\"") + name + "\" must be a whole number", false;
        settings.*(*field) = value.get<int>();
    } else if (auto* field = std::get_if<float GameplaySettings::*>(&member)) {
        // Whole numbers are accepted too: 30 and 30.5 both fit a float member.
        if (!value.is_number()) return error = std::string("\"") + name + "\" must be a number", false;
        settings.*(*field) = value.get<float>();
    } else if (auto* field = std::get_if<bool GameplaySettings::*>(&member)) {
        if (!value.is_boolean()) return error = std::string("\"") + name + "\" must be true or false", false;
        settings.*(*field) = value.get<bool>();
    } else if (auto* field = std::get_if<std::string GameplaySettings::*>(&member)) {
        if (!value.is_string()) return error = std::string("\"") + name + "\" must be a text", false;
        settings.*(*field) = value.get<std::string>();
    }
    return true;
}
}  // namespace

std::shared_ptr<GameplaySettings> GameplaySettings::FromJson(const std::string& text, std::string& error) {
    // The last argument turns exceptions off, so broken text comes back as a discarded value and
    // takes the same error path as valid JSON that is not an object.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the gameplay settings must be a JSON object";
        return nullptr;
    }
    auto settings = std::make_shared<GameplaySettings>();
    for (const auto& [name, value] : json.items()) {
        bool ok = true;
        if (name == "sceneLoadingSettings") {
            ok = ReadSceneLoading(value, settings->sceneLoadingSettings, error);
        } else if (name == "playerKart") {
            ok = ReadKartType(value, name, settings->playerKart, error);
        } else if (name == "botKart") {
            ok = ReadKartType(value, name, settings->botKart, error);
        } else {
            const auto& members = ScalarMembers();
            auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return name == m.first; });
            // Unknown names fail the read, so a misspelt setting is reported instead of quietly
            // leaving a default in place.
            if (it == members.end()) {
                error = "unknown gameplay setting \"" + name + "\"";
                return nullptr;
            }
            ok = ReadScalar(*settings, it->first, it->second, value, error);
        }
        if (!ok) return nullptr;
    }
    // Checked here because ReadScalar tests types and not ranges: 0 passes, -1 fails.
    if (settings->matchStartLimit < 0) {
        error = "\"matchStartLimit\" must not be negative";
        return nullptr;
    }
    return settings;
}

}  // namespace Marvane
