#pragma once

#include <map>
#include <string>

#include "platform/audio/AudioClip.h"

namespace Engine {

// The clips of the content, by name: "sound/AudioClips" lists each clip with its length, so
// settings and templates can name a clip and get the shared record.
//   {"clips": [{"name": "menu_theme", "length": 92.5}, ...]}
class AudioClipLibrary {
public:
    // The clip of that name, or none. The content list is read on the first look-up.
    static AudioClipRef Find(const std::string& name);
    // Adds or replaces a clip (tests, clips made in code).
    static void Add(AudioClip clip);
    // Replaces the library with the clips of `text`; false (library unchanged) for malformed text.
    static bool LoadJson(const std::string& text, std::string& error);
    static std::size_t Count();
    static void ResetForTests();
};

}  // namespace Engine
