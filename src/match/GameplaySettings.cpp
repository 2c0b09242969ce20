#include "match/GameplaySettings.h"

#include <nlohmann/json.hpp>

namespace Marvane {

namespace {
bool ReadSceneName(const nlohmann::json& value, SceneName& out, std::string& error) {
    if (!value.is_string() || !Enumerators::TryParseEnum(value.get<std::string>(), false, out)) {
        error = "not a scene name: " + value.dump();
        return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<GameplaySettings> GameplaySettings::FromJson(const std::string& text, std::string& error) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the gameplay settings must be a JSON object";
        return nullptr;
    }
    auto settings = std::make_shared<GameplaySettings>();
    auto loading = json.find("sceneLoadingSettings");
    if (loading == json.end()) return settings;
    if (!loading->is_object()) {
        error = "\"sceneLoadingSettings\" must be an object";
        return nullptr;
    }
    SceneLoadingSettings& target = settings->sceneLoadingSettings;
    if (auto it = loading->find("defaultGameplayScene"); it != loading->end())
        if (!ReadSceneName(*it, target.defaultGameplayScene, error)) return nullptr;
    if (auto it = loading->find("gameplayScenes"); it != loading->end()) {
        if (!it->is_array()) {
            error = "\"gameplayScenes\" must be an array";
            return nullptr;
        }
        for (const auto& entry : *it) {
            SceneSettings scene;
            if (!entry.is_object() || !entry.contains("sceneName") || !ReadSceneName(entry["sceneName"], scene.sceneName, error)) {
                if (error.empty()) error = "every gameplay scene needs a scene name";
                return nullptr;
            }
            auto chance = entry.find("loadProbability");
            if (chance == entry.end() || !chance->is_number_integer() || chance->get<int>() < 0 || chance->get<int>() > 100) {
                error = "loadProbability of " + ToString(scene.sceneName) + " must be a whole percentage 0..100";
                return nullptr;
            }
            scene.loadProbability = chance->get<int>();
            target.gameplayScenes.push_back(scene);
        }
    }
    return settings;
}

}  // namespace Marvane
