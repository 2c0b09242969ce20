#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Mobile {

// A word list with a whole-term test: a term is profane when it equals a listed word, letter case
// ignored. The list is a text file with one word per line; blank lines and lines starting with '#'
// are skipped.
class ProfanityList {
public:
    // The list the game ships (the stand-in reads the same file): profanity.txt of the content folder.
    static constexpr const char CONTENT_PATH[] = "profanity.txt";

    ProfanityList() = default;
    // Reads the words of a list's text.
    explicit ProfanityList(std::string_view text);

    // False (the list stays empty, with a logged error) when the file cannot be read.
    bool LoadFile(const std::filesystem::path& path);
    void LoadText(std::string_view text);

    // True when `term` (compared in lower case) is a listed word.
    bool IsProfane(std::string_view term) const;
    std::size_t Count() const { return _words.size(); }

    // The shipped list, read from the content folder at first use. Tests may replace it.
    static const ProfanityList& Shared();
    static void SetShared(std::shared_ptr<const ProfanityList> list);
    // Forgets the shared list, so the next use reads the content folder again.
    static void ResetShared();

private:
    std::unordered_set<std::string> _words;
};

}  // namespace Mobile
