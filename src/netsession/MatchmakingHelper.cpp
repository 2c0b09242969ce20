/*
 * Draws a bot roster, turns it into text and reads such text back. The constructor parses the name
 * list once into _botNames, which the roster draw, the id lookup and the random names all share.
 * GetBotsData shuffles a copy of that list and pairs it with random karts, skins and suits
 * unlocked for the current season. Convert keeps just the name's id, so Parse has to find the
 * display name again in its own list, and both ends need the same list to show the same names.
 */
#include "netsession/MatchmakingHelper.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "app/DataManager.h"
#include "app/ServiceLocator.h"
#include "app/WzRandom.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

namespace {

std::string_view Trim(std::string_view text) {
    // The carriage return is among the blanks because rows are split at '\n' alone, and a file
    // with "\r\n" endings would otherwise keep it in each last field.
    constexpr std::string_view blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Splits at each comma followed by an even number of double quotes up to the end of the row,
// so that commas inside a quoted field stay in it (with its quotes).
std::vector<std::string> SplitRow(std::string_view row) {
    std::vector<bool> splitsAt(row.size(), false);
    int quotesAfter = 0;
    // Walking backwards, quotesAfter already holds the number of quotes to the right of i, so one
    // pass settles every comma. In a,"b,c" the comma before c has one quote after it and stays in
    // the field, while the first comma has two and splits.
    for (std::size_t i = row.size(); i-- > 0;) {
        if (row[i] == ',') splitsAt[i] = quotesAfter % 2 == 0;
        if (row[i] == '"') ++quotesAfter;
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= row.size(); ++i) {
        // The end of the row closes the last field, so even an empty row gives one empty field and
        // callers may use front() unchecked.
        if (i == row.size() || splitsAt[i]) {
            fields.emplace_back(Trim(row.substr(start, i - start)));
            start = i + 1;
        }
    }
    return fields;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        // The parts are views into text and stay valid only as long as it does. A text without the
        // separator, or an empty one, comes back as a single part.
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A decimal integer with optional sign and surrounding blanks; 0 for anything else.
int ParseIntOrZero(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The check on end refuses trailing characters, so "12x" gives 0 and not 12; a number too
    // large for int gives 0 as well.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

// A record that belongs to a season is drawn only once that season has come.
bool IsUnlockedForSeason(int rewardForSeason, int season) {
    // A record for season 3 is locked in season 2 and open from season 3 on. With season 0,
    // meaning unknown, only records bound to no season pass.
    return rewardForSeason <= 0 || (season > 0 && rewardForSeason <= season);
}

template <typename T>
const T& Pick(const std::vector<T>& list) {
    // The list must not be empty; callers test for that first.
    return list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

MatchmakingHelper::MatchmakingHelper(DataManager* dataManager, CalendarEventsManager* calendar)
    : _dataManager(dataManager), _calendar(calendar) {
    const auto* data = StaticData();
    _botNames = data != nullptr ? ParseBotNames(data->AISettings().botNames) : std::vector<MatchmakingBotName>{};
}

const ::Model::StaticDatas::StaticData* MatchmakingHelper::StaticData() const {
    // A data manager that was given is final: if it has no static data the result is null, without
    // falling back to the loader.
    if (_dataManager != nullptr) return _dataManager->StaticData();
    return ::Model::StaticDatas::StaticDataLoader::Current();
}

std::vector<MatchmakingBotName> MatchmakingHelper::ParseBotNames(std::string_view csv) {
    std::vector<std::string> keys;  // in order of first appearance; the first is the header's
    std::map<std::string, std::vector<std::string>> values;
    auto rows = Split(csv, '\n');
    for (std::size_t row = 0; row < rows.size(); ++row) {
        auto fields = SplitRow(rows[row]);
        const std::string& key = fields.front();
        bool hasId = fields.size() >= 2 && !fields[1].empty();
        // A row without an id (an empty last line too) would give a bot no id to travel by.
        if (row > 0 && (key.empty() || !hasId)) {
            Engine::Debug::LogWarning("Bot names: row " + std::to_string(row + 1) + " (\"" + std::string(Trim(rows[row])) +
                                      "\") has no name or id and is skipped");
            continue;
        }
        // The header's first field becomes a key like the others, and a bot row with that same
        // name joins the header's entry and is dropped with it.
        auto [it, added] = values.try_emplace(key);
        if (added) keys.push_back(key);
        // A repeated name appends its fields behind the earlier ones, so the first id wins:
        // "Bob,b1" followed by "Bob,b2" gives Bob with b1.
        it->second.insert(it->second.end(), fields.begin() + 1, fields.end());
    }
    std::vector<MatchmakingBotName> names;
    // Starting at 1 skips the header's key. The front() is valid since later keys are added only
    // from rows that have an id.
    for (std::size_t i = 1; i < keys.size(); ++i) names.push_back({keys[i], values[keys[i]].front()});
    return names;
}

int MatchmakingHelper::CurrentSeason() const {
    CalendarEventsManager* calendar = _calendar != nullptr ? _calendar : ServiceLocator::TryGet<CalendarEventsManager>();
    if (calendar == nullptr) return 0;
    auto* pass = calendar->GetAs<DTO::BattlePassEvent>(Enumerators::CalendarEventType::BattlePass);
    return pass != nullptr ? pass->GetCurrentSeasonNumber() : 0;
}

std::vector<MatchmakingBotData> MatchmakingHelper::GetBotsData() const {
    // The shuffle works on a copy, so _botNames keeps its file order, on which GetName's first
    // match depends.
    std::vector<MatchmakingBotName> names = _botNames;
    // Fisher-Yates from the end on the match's shared generator.
    for (int n = static_cast<int>(names.size()); n >= 2; --n) {
        // A list of n names takes n - 1 draws from the shared generator, so peers with lists of
        // different length would leave it in different states.
        std::swap(names[static_cast<std::size_t>(n - 1)], names[static_cast<std::size_t>(Tools::WzRandom::Next(n))]);
    }

    int season = CurrentSeason();
    const auto* data = StaticData();
    std::vector<const Marvane::StaticDatas::Karts::KartStaticData*> karts;
    std::vector<int> suits;
    if (data != nullptr) {
        for (const auto& kart : data->KartsData().KartsCollection()) {
            // These are pointers into the static data and are used only within this call.
            if (kart.availableInGame && IsUnlockedForSeason(kart.rewardForSeason, season)) karts.push_back(&kart);
        }
        for (const auto& suit : data->DriverData().suits) {
            if (IsUnlockedForSeason(suit.RewardForSeason(), season)) suits.push_back(static_cast<int>(suit.suit));
        }
    }
    if (karts.empty()) {
        Engine::Debug::LogError("Bot roster: no kart is available for season " + std::to_string(season) +
                                "; the roster is empty");
        return {};
    }

    std::vector<MatchmakingBotData> bots;
    for (int i = 0; i < BOTS_COUNT; ++i) {
        MatchmakingBotData bot;
        // With 15 names, bots 0 to 14 get one each and bots 15 to 17 share the fallback name.
        bot.name = i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)]
                                                     : MatchmakingBotName{FALLBACK_NAME_TEXT, FALLBACK_NAME_ID};
        const auto* kart = Pick(karts);
        bot.kartId = static_cast<int>(kart->id);
        bot.suitID = suits.empty() ? 0 : Pick(suits);
        std::vector<int> skins;
        for (const auto& skin : kart->skins) {
            if (skin.availableInGame && IsUnlockedForSeason(skin.rewardForSeason, season)) skins.push_back(skin.id);
        }
        // The skins are gathered again for each bot because they belong to the kart just drawn.
        // Without an unlocked one the id is 0.
        bot.kartSkinId = skins.empty() ? 0 : Pick(skins);
        bots.push_back(std::move(bot));
    }
    return bots;
}

std::string MatchmakingHelper::Convert(const std::vector<MatchmakingBotData>& bots) {
    std::string text;
    for (const auto& bot : bots) {
        text += bot.name.id;
        text += DELIMETER;
        text += std::to_string(bot.kartId);
        text += DELIMETER;
        text += std::to_string(bot.kartSkinId);
        text += DELIMETER;
        text += std::to_string(bot.suitID);
        // Each bot ends with the separator and the loop below strips the last one, since Parse
        // would read a trailing ':' as one more, blank bot. A bot "b7" with kart 3, skin 12 and
        // suit 1 gives "b7_3_12_1".
        text += DELIMETER_2;
    }
    while (!text.empty() && text.back() == DELIMETER_2) text.pop_back();
    return text;
}

std::vector<MatchmakingBotData> MatchmakingHelper::Parse(std::string_view text) const {
    std::vector<MatchmakingBotData> bots;
    // An empty text still splits into one part, so it yields one blank bot and a warning rather
    // than an empty roster.
    for (std::string_view part : Split(text, DELIMETER_2)) {
        MatchmakingBotData bot;
        auto fields = Split(part, DELIMETER);
        if (fields.size() >= 4) {
            bot.name.id = std::string(fields[0]);
            bot.name.text = GetName(fields[0]);
            bot.kartId = ParseIntOrZero(fields[1]);
            bot.kartSkinId = ParseIntOrZero(fields[2]);
            bot.suitID = ParseIntOrZero(fields[3]);
        } else {
            Engine::Debug::LogWarning("strData length = " + std::to_string(fields.size()) + ", but expected 4");
        }
        // A malformed part is pushed too, so that bot i always stands for part i.
        bots.push_back(std::move(bot));
    }
    return bots;
}

std::string MatchmakingHelper::GetName(std::string_view id) const {
    for (const auto& name : _botNames) {
        if (name.id == id) return name.text;
    }
    return UNKNOWN_NAME;
}

std::string MatchmakingHelper::GetRandomName() const {
    if (_botNames.empty()) return FALLBACK_NAME_TEXT;
    return _botNames[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(_botNames.size())))].text;
}

std::string MatchmakingHelper::GetRandomName(const std::vector<std::string>& taken) const {
    // The pointers refer to entries of _botNames, which this const method leaves unchanged.
    std::vector<const std::string*> free;
    for (const auto& name : _botNames)
        if (std::find(taken.begin(), taken.end(), name.text) == taken.end()) free.push_back(&name.text);
    if (free.empty()) return GetRandomName();
    return *free[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(free.size())))];
}

}  // namespace Marvane
