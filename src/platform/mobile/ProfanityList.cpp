/*
 * Tests whole terms against a set of lower-cased words read from text. Words are lowered on
 * loading and terms on lookup, so both sides must keep using the same Lower(). The shared list is
 * loaded at first use and kept in one slot that tests can fill or clear.
 */
#include "platform/mobile/ProfanityList.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/engine/AssetDelivery.h"
#include "platform/engine/Log.h"

namespace Mobile {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trim(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::shared_ptr<const ProfanityList>& SharedSlot() {
    static std::shared_ptr<const ProfanityList> shared;
    return shared;
}

}  // namespace

ProfanityList::ProfanityList(std::string_view text) { LoadText(text); }

void ProfanityList::LoadText(std::string_view text) {
    _words.clear();
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // A last line without a newline is still read; the rest then becomes empty and ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        _words.insert(Lower(line));
    }
}

bool ProfanityList::LoadFile(const std::filesystem::path& path) {
    // Binary mode can leave a '\r' at line ends, which Trim removes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        _words.clear();
        Engine::Debug::LogError("The profanity list cannot be read: " + path.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    LoadText(text.str());
    return true;
}

bool ProfanityList::IsProfane(std::string_view term) const {
    if (term.empty() || _words.empty()) return false;
    // The term is not trimmed, so surrounding spaces prevent a match.
    return _words.contains(Lower(term));
}

const ProfanityList& ProfanityList::Shared() {
    auto& shared = SharedSlot();
    if (!shared) {
        auto list = std::make_shared<ProfanityList>();
        // A failed load still leaves an empty list in the slot, so it is not retried until
        // ResetShared.
        list->LoadFile(Engine::AssetDelivery::ContentRoot() / CONTENT_PATH);
        shared = std::move(list);
    }
    return *shared;
}

void ProfanityList::SetShared(std::shared_ptr<const ProfanityList> list) { SharedSlot() = std::move(list); }

void ProfanityList::ResetShared() { SharedSlot().reset(); }

}  // namespace Mobile
