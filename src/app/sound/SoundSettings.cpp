/*
 * Turns the text of a sound settings asset into a filled settings container, or into none plus an
 * error message. FromJson walks the sections in turn and hands single values to the small readers,
 * which share one contract: an absent key keeps the default already in the target, and a value of
 * the wrong type sets the error and returns false. The first failure ends the whole load, while
 * unknown clip and sound kind names only log a warning.
 */
#include "app/sound/SoundSettings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioClipLibrary.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {

// Returns false only for a present but unusable value. A missing "musicVolume" therefore reads as
// success and leaves the 0.15 from SoundSettings in place.
bool ReadFloat(const nlohmann::json& object, const char* key, float& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadInt(const nlohmann::json& object, const char* key, int& out, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    // Stricter than ReadFloat: 10 passes, but 10.0 is a floating-point value to the JSON library
    // and is refused.
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    out = it->get<int>();
    return true;
}

// A clip named in the settings; none for no name, and a warning for a name the library lacks.
bool ReadClip(const nlohmann::json& object, const char* key, Engine::AudioClipRef& out, std::string& error) {
    auto it = object.find(key);
    // Null counts as not given, like a missing key or an empty name, so the target stays as it
    // was.
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must name a clip";
        return false;
    }
    const std::string name = it->get<std::string>();
    if (name.empty()) return true;
    out = Engine::AudioClipLibrary::Find(name);
    if (!out) Engine::Debug::LogWarning("Sound settings name an unknown audio clip: " + name);
    return true;
}

}  // namespace

std::shared_ptr<SoundSettingsContainer> SoundSettingsContainer::FromJson(const std::string& text, std::string& error) {
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // check turns into an ordinary error.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "the sound settings must be a JSON object";
        return nullptr;
    }
    auto container = std::make_shared<SoundSettingsContainer>();
    auto root = json.find("soundSettings");
    // An object without this section is valid and yields a container holding nothing but defaults.
    if (root == json.end()) return container;
    if (!root->is_object()) {
        error = "\"soundSettings\" must be an object";
        return nullptr;
    }
    SoundSettings& s = container->soundSettings;
    // The chain stops at the first reader that fails, so the error names that key and is not
    // overwritten by a later one.
    if (!ReadFloat(*root, "musicVolume", s.musicVolume, error) || !ReadFloat(*root, "musicFadeOutDuration", s.musicFadeOutDuration, error) ||
        !ReadFloat(*root, "spatialBlendHighPriority", s.spatialBlendHighPriority, error) ||
        !ReadClip(*root, "sportEngineLoop", s.sportEngineLoop, error) || !ReadClip(*root, "offroadEngineLoop", s.offroadEngineLoop, error) ||
        !ReadClip(*root, "battleEngineLoop", s.battleEngineLoop, error))
        return nullptr;
    if (auto it = root->find("priorities"); it != root->end()) {
        if (!it->is_object()) {
            error = "\"priorities\" must be an object";
            return nullptr;
        }
        SoundPriorities& p = s.priorities;
        if (!ReadInt(*it, "musicPriority", p.musicPriority, error) || !ReadInt(*it, "ambientPriority", p.ambientPriority, error) ||
            !ReadInt(*it, "miscPriority", p.miscPriority, error) ||
            !ReadInt(*it, "highPriorityIncrease", p.highPriorityIncrease, error))
            return nullptr;
    }
    if (auto it = root->find("sounds"); it != root->end()) {
        if (!it->is_array()) {
            error = "\"sounds\" must be an array";
            return nullptr;
        }
        for (const auto& row : *it) {
            // The order of the tests matters: the row is const here, and indexing a const JSON
            // object by a key it lacks is undefined, so contains must come first.
            if (!row.is_object() || !row.contains("soundType") || !row["soundType"].is_string()) {
                error = "every sound row needs a soundType";
                return nullptr;
            }
            // A fresh item per row keeps values from leaking between rows; a row giving only its
            // kind gets volume 1 and blend 1, which is fully positional.
            SoundSettingsItem item;
            const std::string kind = row["soundType"].get<std::string>();
            // An unknown kind skips the row before its other fields are read, so a wrongly typed
            // volume in such a row does not fail the load.
            if (!Enumerators::TryParseEnum(kind, false, item.soundType)) {
                Engine::Debug::LogWarning("Sound settings row of unknown kind dropped: " + kind);
                continue;
            }
            if (!ReadClip(row, "audioClip", item.audioClip, error) || !ReadFloat(row, "volume", item.volume, error) ||
                !ReadFloat(row, "spatialBlend", item.spatialBlend, error))
                return nullptr;
            // Rows keep the order of the asset, which decides which row of a kind counts as the
            // first.
            s.sounds.push_back(std::move(item));
        }
    }
    if (auto it = root->find("volumeOverDistance"); it != root->end()) {
        if (!it->is_array()) {
            error = "\"volumeOverDistance\" must be an array of keys";
            return nullptr;
        }
        for (const auto& key : *it) {
            if (!key.is_object()) {
                error = "every curve key must be an object";
                return nullptr;
            }
            // A key may give just some of its fields; {"time": 40, "value": 0} leaves both
            // tangents at the Keyframe defaults.
            Engine::Keyframe frame;
            if (!ReadFloat(key, "time", frame.time, error) || !ReadFloat(key, "value", frame.value, error) ||
                !ReadFloat(key, "inTangent", frame.inTangent, error) || !ReadFloat(key, "outTangent", frame.outTangent, error))
                return nullptr;
            s.volumeOverDistance.AddKey(frame);
        }
    }
    return container;
}

}  // namespace Marvane
