/*
 * Keeps one process-wide map from name to clip and fills it from the content's JSON list on
 * demand. Find and Count trigger that read; Add does not, so clips can go in before the content is
 * touched. The lazy read and a direct LoadJson share one parser, which swaps in a whole new map.
 */
#include "platform/audio/AudioClipLibrary.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Log.h"

namespace Engine {

namespace {
std::map<std::string, AudioClipRef> g_clips;
bool g_contentRead = false;

constexpr const char* ClipsAddress = "sound/AudioClips";

void ReadContentOnce() {
    if (g_contentRead) return;
    // Set before the read, so a missing or malformed list is tried and logged once, not at each
    // look-up.
    g_contentRead = true;
    std::string error;
    auto text = AssetDelivery::ReadText(ClipsAddress, error);
    if (!text) {
        Debug::LogWarning(std::string("No audio clip list at ") + ClipsAddress);
        return;
    }
    // LoadJson replaces the whole map, so earlier clips are copied out first. They return through
    // emplace, which leaves existing keys alone: for a name in both, the content's clip wins.
    std::map<std::string, AudioClipRef> added = g_clips;
    if (!AudioClipLibrary::LoadJson(*text, error)) {
        Debug::LogError(std::string("Audio clip list unreadable: ") + error);
        return;
    }
    // Clips added in code before the first look-up stay.
    for (auto& [name, clip] : added) g_clips.emplace(name, clip);
}
}  // namespace

AudioClipRef AudioClipLibrary::Find(const std::string& name) {
    ReadContentOnce();
    auto it = g_clips.find(name);
    return it == g_clips.end() ? nullptr : it->second;
}

void AudioClipLibrary::Add(AudioClip clip) {
    std::string name = clip.name;
    g_clips[name] = std::make_shared<const AudioClip>(std::move(clip));
}

bool AudioClipLibrary::LoadJson(const std::string& text, std::string& error) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("clips") || !json["clips"].is_array()) {
        error = "expected an object with a \"clips\" array";
        return false;
    }
    // Filled aside and moved in at the end, so a bad entry halfway through costs nothing already
    // loaded.
    std::map<std::string, AudioClipRef> clips;
    for (const auto& entry : json["clips"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("length") ||
            !entry["length"].is_number()) {
            error = "every clip needs a name and a length";
            return false;
        }
        float length = entry["length"].get<float>();
        if (!std::isfinite(length) || length < 0) {
            error = "clip " + entry["name"].get<std::string>() + " has a negative length";
            return false;
        }
        AudioClip clip{entry["name"].get<std::string>(), length};
        // For a repeated name the last entry wins.
        clips[clip.name] = std::make_shared<const AudioClip>(clip);
    }
    g_clips = std::move(clips);
    // Keeps a later look-up from reading the content list over these clips.
    g_contentRead = true;
    return true;
}

std::size_t AudioClipLibrary::Count() {
    ReadContentOnce();
    return g_clips.size();
}

void AudioClipLibrary::ResetForTests() {
    g_clips.clear();
    g_contentRead = false;
}

}  // namespace Engine
