#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/i18n/LanguageSource.h"

namespace I18n {

// The localisation package: the language sources, the current language and the re-localisation
// of every per-text translator. A term missing in the current language falls back to the
// source's first language (English); a term found nowhere gives the empty text, which callers
// turn into their own fallback. The chosen language is remembered in the preference store.
class LocalizationSystem {
public:
    // Adds a table; later sources are searched after earlier ones.
    static void AddSource(std::shared_ptr<const LanguageSource> source);
    static void ClearSources();
    static const std::vector<std::shared_ptr<const LanguageSource>>& Sources();
    // Loads the game's table (content/localization/Localization.json) as a source; false and
    // logged when it cannot be read.
    static bool LoadDefaultSource();
    static std::filesystem::path DefaultSourcePath();

    // The remembered language, else the first source's first language, else "English".
    static std::string CurrentLanguage();
    // Makes `language` current (remembered) and re-localises every translator.
    static void SetCurrentLanguage(const std::string& language);
    static std::vector<std::string> AllLanguages();
    static bool IsRightToLeft(const std::string& language);

    // The term's text in the current language (see the fallback above). `fixForRTL` reshapes
    // right-to-left scripts for display (the five game languages need none);
    // `ignoreRTLNumbers` keeps digits in reading order; `applyParameters` fills "{[name]}"
    // parameters (none are registered, so it leaves the text as it is).
    static std::string GetTranslation(const std::string& term, bool fixForRTL = true, bool ignoreRTLNumbers = true,
                                      bool applyParameters = true);
    static bool HasTerm(const std::string& term);

    // Raised after every language change, once the translators are updated.
    static Engine::Event<>& OnLocalizeEvent();
    // Updates every enabled translator and raises OnLocalizeEvent.
    static void LocalizeAll();

    static void ResetForTests();
};

}  // namespace I18n
