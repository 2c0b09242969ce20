#pragma once

#include <map>
#include <string>

#include "app/IService.h"
#include "backend/BackendEnumerators.h"
#include "netschema/WireEnums.h"
#include "platform/engine/Event.h"

namespace Marvane {

// The value name is also the language name the localisation package uses.
enum class Language { English = 0, French = 1, German = 2, Italian = 3, Spanish = 4 };

const char* LanguageName(Language language);

// The program's only way from a localisation key to the text shown to the player, and the owner
// of the current language. A failed lookup never shows a key or an empty text: it shows
// "Unknown".
class LocalizationManager : public Marvane::IService {
public:
    static constexpr const char* DEFAULT_STRING = "Unknown";

    LocalizationManager();

    // Takes the package's current language; a name that is not one of the five switches to
    // English (and raises LanguageChanged).
    void Init() override;
    void Dispose() override {}

    // Raised after every accepted language change.
    Engine::Event<> LanguageChanged;

    Language CurrentLanguage() const { return _currentLanguage; }
    // Without `force`, asking for the current language does nothing.
    void SetLanguage(Language language, bool force);

    std::string GetTranslation(const std::string& key) const;
    std::string GetTranslation(Enumerators::ShopCategory category) const;
    std::string GetTranslation(PowerupType type) const;
    std::string GetTranslation(KillEventTypeId type) const;

private:
    Language _currentLanguage = Language::English;
    std::map<Enumerators::ShopCategory, std::string> _shopCategoriesLocales;
    std::map<PowerupType, std::string> _powerupLocales;
    std::map<KillEventTypeId, std::string> _killEventLocales;
};

}  // namespace Marvane
