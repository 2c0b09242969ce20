#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Model::StaticDatas {
class StaticData;
}

namespace Marvane {

class DataManager;
class CalendarEventsManager;

// One bot name: the display name and the short id the roster carries.
struct MatchmakingBotName {
    std::string text;
    std::string id;
};

// One bot of a roster. kartId is an Enumerators::KartId number, suitID an Enumerators::DriverSuit number.
struct MatchmakingBotData {
    MatchmakingBotName name;
    int kartSkinId = 0;
    int kartId = 0;
    int suitID = 0;
};

// The bot roster every peer of a match agrees on: drawn by one client from the bot-name list and
// the season's unlocked karts, skins and suits, carried as text by the matchmaking ticket and the
// connect token, and read back by the host.
//
// Roster text: per bot "id_kart_skin_suit" (decimal numbers), bots joined by ':' with none at
// the end. Name ids therefore never hold '_' or ':'.
class MatchmakingHelper {
public:
    static constexpr char DELIMETER = '_';
    static constexpr char DELIMETER_2 = ':';
    // Bots in a drawn roster (the match's other two seats are people at least).
    static constexpr int BOTS_COUNT = 18;
    // The name of a bot for which the list has no entry.
    static constexpr const char FALLBACK_NAME_ID[] = "A";
    static constexpr const char FALLBACK_NAME_TEXT[] = "Pilot06";
    static constexpr const char UNKNOWN_NAME[] = "Unknown";

    // Loads the bot-name list from the data manager's static data (the loader's current static
    // data without one). The calendar decides the season; without one the registry's is used, and
    // with none at all the season is 0.
    explicit MatchmakingHelper(DataManager* dataManager, CalendarEventsManager* calendar = nullptr);

    // The current match's roster text; empty until set.
    std::string ExpectedBots;

    // A fresh roster of 18 bots: names from the list shuffled with the match's WzRandom, karts,
    // suits and skins drawn with the engine's random among the season's unlocked ones. Empty, with
    // an error logged, when no kart can be drawn.
    std::vector<MatchmakingBotData> GetBotsData() const;
    static std::string Convert(const std::vector<MatchmakingBotData>& bots);
    // One entry per ':'-separated part; a part of fewer than 4 fields stays empty and logs a warning.
    std::vector<MatchmakingBotData> Parse(std::string_view text) const;
    // The display name of the first bot name with that id; "Unknown" when none has it.
    std::string GetName(std::string_view id) const;
    // A uniformly chosen display name; "Pilot06" when the list is empty.
    std::string GetRandomName() const;
    // A uniformly chosen display name that is none of `taken`, so bots of one match never share a
    // name; any name (as GetRandomName) once every name is taken.
    std::string GetRandomName(const std::vector<std::string>& taken) const;

    const std::vector<MatchmakingBotName>& BotNames() const { return _botNames; }

    // The bot-name list of a comma-separated text: the header row skipped, every other row a
    // display name and its id. A row without an id is skipped with a warning; a name seen again
    // adds no second entry.
    static std::vector<MatchmakingBotName> ParseBotNames(std::string_view csv);

private:
    int CurrentSeason() const;
    const ::Model::StaticDatas::StaticData* StaticData() const;

    DataManager* _dataManager = nullptr;
    CalendarEventsManager* _calendar = nullptr;
    std::vector<MatchmakingBotName> _botNames;
};

}  // namespace Marvane
