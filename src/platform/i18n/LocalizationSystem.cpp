/*
 * Answers text lookups from a process-wide list of sources and pushes language changes out to the
 * Localize components. The current language is read from PlayerPrefs at each lookup and not cached
 * here. SetCurrentLanguage stores it, then LocalizeAll has each active component fetch its text
 * again and raises the event.
 */
#include "platform/i18n/LocalizationSystem.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/i18n/Localize.h"
#include "ProjectPaths.h"

namespace I18n {

namespace {
constexpr const char* LanguageKey = "Localization.Language";

std::vector<std::shared_ptr<const LanguageSource>>& SourceList() {
    // A function-local static is built on first use, so sources can be added during the start-up
    // of other statics.
    static std::vector<std::shared_ptr<const LanguageSource>> list;
    return list;
}
}  // namespace

void LocalizationSystem::AddSource(std::shared_ptr<const LanguageSource> source) {
    // Null is dropped here, which lets the loops below use each source without a check.
    if (source) SourceList().push_back(std::move(source));
}

void LocalizationSystem::ClearSources() { SourceList().clear(); }

const std::vector<std::shared_ptr<const LanguageSource>>& LocalizationSystem::Sources() { return SourceList(); }

std::filesystem::path LocalizationSystem::DefaultSourcePath() {
    return std::filesystem::path(MARVANE_CONTENT_DIR) / "localization" / "Localization.json";
}

bool LocalizationSystem::LoadDefaultSource() {
    auto source = std::make_shared<LanguageSource>();
    std::string error;
    if (!source->LoadFile(DefaultSourcePath(), error)) {
        Engine::Debug::LogError("Localization table failed to load: " + error);
        return false;
    }
    // Reached only after a full load, so a failed table is not searched. A second successful call
    // adds a second copy.
    AddSource(source);
    return true;
}

std::string LocalizationSystem::CurrentLanguage() {
    std::string stored = Engine::PlayerPrefs::GetString(LanguageKey);
    // The stored name is not compared with the known languages; for an unknown one GetTranslation
    // ends up in its fallback pass.
    if (!stored.empty()) return stored;
    for (const auto& s : SourceList())
        if (!s->Languages().empty()) return s->Languages().front();
    return "English";
}

void LocalizationSystem::SetCurrentLanguage(const std::string& language) {
    // Must be stored before LocalizeAll, because the components read it back through
    // GetTranslation.
    Engine::PlayerPrefs::SetString(LanguageKey, language);
    LocalizeAll();
}

std::vector<std::string> LocalizationSystem::AllLanguages() {
    std::vector<std::string> out;
    for (const auto& s : SourceList())
        for (const auto& l : s->Languages())
            if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    return out;
}

bool LocalizationSystem::IsRightToLeft(const std::string& language) {
    static const char* const rtl[] = {"Arabic", "Hebrew", "Persian", "Urdu"};
    return std::any_of(std::begin(rtl), std::end(rtl), [&](const char* l) { return language == l; });
}

bool LocalizationSystem::HasTerm(const std::string& term) {
    return std::any_of(SourceList().begin(), SourceList().end(), [&](const auto& s) { return s->HasTerm(term); });
}

std::string LocalizationSystem::GetTranslation(const std::string& term, bool, bool, bool) {
    if (term.empty()) return {};
    // Two passes: all sources are tried in the current language before any fallback. A French text
    // in the second source therefore wins over an English one in the first. The three flags are
    // unnamed and have no effect.
    const std::string language = CurrentLanguage();
    for (const auto& s : SourceList())
        if (std::string text = s->Get(term, language); !text.empty()) return text;
    for (const auto& s : SourceList())
        if (!s->Languages().empty())
            if (std::string text = s->Get(term, s->Languages().front()); !text.empty()) return text;
    return {};
}

Engine::Event<>& LocalizationSystem::OnLocalizeEvent() {
    static Engine::Event<> event;
    return event;
}

void LocalizationSystem::LocalizeAll() {
    // Walks the live registry, so OnLocalize must not create or destroy a Localize. The event
    // comes last, so its listeners see the updated texts.
    for (Localize* l : Localize::All())
        if (l->IsAlive() && l->isActiveAndEnabled()) l->OnLocalize();
    OnLocalizeEvent().Raise();
}

void LocalizationSystem::ResetForTests() {
    // The language stored in PlayerPrefs stays as it is.
    ClearSources();
    OnLocalizeEvent().Clear();
}

}  // namespace I18n
