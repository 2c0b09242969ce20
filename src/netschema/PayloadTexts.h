#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/Enumerators.h"

// The texts that travel inside match events, as pure codecs over plain values. Every parser
// takes outside input: it never throws, and a malformed text gives none (the event is dropped).
namespace Marvane::PayloadTexts {

// ---- MatchStarted.ActiveEvents ----------------------------------------------------------------
// The calendar event numbers, each followed by one blank, trailing blanks removed ("4 5"; the
// empty text for none).
std::string FormatActiveEvents(std::span<const Enumerators::CalendarEventType> events);
// Splits at each blank; every piece that parses as a calendar event type (a decimal number or a
// value name, letter case counting) gives its value, in order; other pieces are skipped.
std::vector<Enumerators::CalendarEventType> ParseActiveEvents(std::string_view text);

// ---- MatchEnded.Leaderboard -------------------------------------------------------------------
struct LeaderboardRow {
    int PlayerId = 0;
    int Rank = 0;
    std::string Score;  // a display text of the match rules, unchanged
    bool Defeated = false;
};
// A JSON array of one "{id}_{rank}_{score}_{True|False}" string per row, in row order.
std::string FormatLeaderboard(std::span<const LeaderboardRow> rows);
// None unless the text is a JSON array of strings. Each string splits at "_": with at least four
// parts the first two are read as the player id and the rank (0 where they do not parse), the
// third is the score and the fourth the defeated flag; with fewer the row stays empty and the
// warning "strData length = {0}, but expected 4" is logged.
std::optional<std::vector<LeaderboardRow>> ParseLeaderboard(std::string_view text);

// ---- KillEvent.Events -------------------------------------------------------------------------
// A JSON array of the kill event numbers, without spaces ("[1,3]").
std::string FormatKillEvents(std::span<const int> killEvents);
// None unless the text is a JSON array of integers that are kill event numbers (0..9).
std::optional<std::vector<int>> ParseKillEvents(std::string_view text);

// ---- WZStationSlotWasSetted.SlotItemIDs -------------------------------------------------------
// A JSON object with one member "SlotItemIDs", the array of the slots' item numbers in slot
// order, without spaces ({"SlotItemIDs":[1,100,5]}).
std::string FormatSlotItemIDs(std::span<const int> items);
// None unless the text is a JSON object whose member "SlotItemIDs" is an array of 32-bit integers.
std::optional<std::vector<int>> ParseSlotItemIDs(std::string_view text);

// ---- ClientLeaveEvent.LeftTime ----------------------------------------------------------------
// "MM/dd/yyyy HH:mm:ss" in UTC ("03/03/2025 14:05:09").
std::string FormatLeaveTime(std::chrono::sys_seconds utc);
// None unless the text has exactly that pattern with a real date and time.
std::optional<std::chrono::sys_seconds> ParseLeaveTime(std::string_view text);

}  // namespace Marvane::PayloadTexts
