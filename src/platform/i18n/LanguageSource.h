#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace I18n {

// A translation table: its languages in column order (the first is the one others fall back
// to) and, per term, one text per language (empty where not yet translated).
//
// File form (UTF-8 JSON):
//   {"Languages": ["English", "French", ...],
//    "Terms": {"term_key": {"English": "Text", "French": "Texte"}, ...}}
class LanguageSource {
public:
    const std::vector<std::string>& Languages() const { return _languages; }
    bool HasLanguage(const std::string& language) const;
    bool HasTerm(const std::string& term) const { return _terms.count(term) > 0; }
    std::size_t TermCount() const { return _terms.size(); }

    // The term's text in `language`; empty when the term or its text is missing.
    std::string Get(const std::string& term, const std::string& language) const;
    void Set(const std::string& term, const std::string& language, std::string text);
    void AddLanguage(const std::string& language);

    // Parses the file form; false (with `error` set, the source left empty) on malformed input.
    bool LoadJson(const std::string& text, std::string& error);
    bool LoadFile(const std::filesystem::path& path, std::string& error);

private:
    std::vector<std::string> _languages;
    std::map<std::string, std::map<std::string, std::string>> _terms;
};

}  // namespace I18n
