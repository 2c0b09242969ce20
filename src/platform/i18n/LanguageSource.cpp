/*
 * Keeps translations in a map from term to language to text, beside an ordered list of languages.
 * Set and AddLanguage build the table by hand, while LoadFile reads a file and passes its text to
 * LoadJson, which replaces the whole table.
 */
#include "platform/i18n/LanguageSource.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace I18n {

bool LanguageSource::HasLanguage(const std::string& language) const {
    return std::find(_languages.begin(), _languages.end(), language) != _languages.end();
}

std::string LanguageSource::Get(const std::string& term, const std::string& language) const {
    // Looks up with find, as operator[] would insert missing terms. A missing text and an empty
    // one look the same to the caller.
    auto it = _terms.find(term);
    if (it == _terms.end()) return {};
    auto text = it->second.find(language);
    return text == it->second.end() ? std::string() : text->second;
}

void LanguageSource::Set(const std::string& term, const std::string& language, std::string text) {
    // Registers the language first, so a text set by hand has its language in the list; the first
    // one registered in an empty source becomes the fallback.
    AddLanguage(language);
    _terms[term][language] = std::move(text);
}

void LanguageSource::AddLanguage(const std::string& language) {
    if (!HasLanguage(language)) _languages.push_back(language);
}

bool LanguageSource::LoadJson(const std::string& text, std::string& error) {
    _languages.clear();
    _terms.clear();
    // The last argument turns exceptions off; bad JSON comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto languages = doc.find("Languages");
    auto terms = doc.find("Terms");
    if (languages == doc.end() || !languages->is_array() || terms == doc.end() || !terms->is_object()) {
        error = "needs a \"Languages\" array and a \"Terms\" object";
        return false;
    }
    std::vector<std::string> names;
    for (const auto& l : *languages) {
        if (!l.is_string()) {
            error = "a language name is not a text";
            return false;
        }
        names.push_back(l.get<std::string>());
    }
    // Filled apart from the members and moved in only after every entry has passed, so an error
    // midway leaves no half-loaded table. A term with an empty object gets no entry, so HasTerm is
    // false for it.
    std::map<std::string, std::map<std::string, std::string>> table;
    for (auto it = terms->begin(); it != terms->end(); ++it) {
        if (!it->is_object()) {
            error = "term \"" + it.key() + "\" is not an object";
            return false;
        }
        for (auto t = it->begin(); t != it->end(); ++t) {
            if (!t->is_string()) {
                error = "term \"" + it.key() + "\" has a non-text translation";
                return false;
            }
            table[it.key()][t.key()] = t->get<std::string>();
        }
    }
    _languages = std::move(names);
    _terms = std::move(table);
    return true;
}

bool LanguageSource::LoadFile(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Unlike a parse error, a file that cannot be opened leaves the earlier table in place.
        error = "cannot open " + path.string();
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return LoadJson(buffer.str(), error);
}

}  // namespace I18n
