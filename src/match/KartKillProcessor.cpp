/*
 * Turns a fatal hit into a list of kill events for the killer's kart, and converts such lists to
 * and from JSON text. Classification only reads the match state and the players' statistics, so it
 * has to run before this kill is counted in them. The processor keeps a reference to the damage
 * parameters, which must stay alive until it has run.
 */
#include "match/KartKillProcessor.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/OptionalService.h"
#include "karts/Kart.h"
#include "match/GameplayManager.h"
#include "match/KartManager.h"
#include "match/MatchState.h"
#include "platform/engine/Log.h"

namespace Marvane {

namespace {

// The position of a name is the numeric value of its event, since ReadEvent casts the index
// straight to the enum; a new event must take the same place in both.
constexpr std::array<std::string_view, 10> kEventNames = {"None",        "Kill",         "RamKill",     "FirstBlood",
                                                          "DoubleKill",  "KillingSpree", "HeadHunting", "Shutdown",
                                                          "Eliminated",  "LastVictim"};

std::optional<KillEventTypeId> ReadEvent(const nlohmann::json& entry) {
    if (entry.is_number_integer()) {
        // Range-checked at full width before the cast: with ten names, 0 to 9 pass, while -1 and
        // 10 give nothing.
        const auto value = entry.get<long long>();
        if (value >= 0 && value < static_cast<long long>(kEventNames.size())) return static_cast<KillEventTypeId>(value);
        return std::nullopt;
    }
    if (entry.is_string()) {
        const auto& name = entry.get_ref<const std::string&>();
        for (std::size_t i = 0; i < kEventNames.size(); ++i)
            if (kEventNames[i] == name) return static_cast<KillEventTypeId>(i);
    }
    return std::nullopt;
}

const PlayerStatistics* StatisticsOf(const TarnwellKartPhysics::Kart* kart) {
    return kart != nullptr && kart->PlayerData != nullptr ? &kart->PlayerData->PlayerStatistics : nullptr;
}

}  // namespace

std::string KartKillEventsParam::EventsToText(const std::vector<KillEventTypeId>& events) {
    std::string text = "[";
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(static_cast<int>(events[i]));
    }
    return text + "]";
}

std::optional<std::vector<KillEventTypeId>> KartKillEventsParam::EventsFromText(const std::string& text) {
    // With exceptions turned off, malformed text yields a discarded value, which is no array and
    // so takes the same exit as valid JSON of another kind. An empty array passes and gives an
    // empty list.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Engine::Debug::LogWarning("Kill events are no list: " + text.substr(0, 64));
        return std::nullopt;
    }
    std::vector<KillEventTypeId> events;
    for (const nlohmann::json& entry : list) {
        const std::optional<KillEventTypeId> event = ReadEvent(entry);
        if (!event) {
            Engine::Debug::LogWarning("Unknown kill event skipped: " + entry.dump().substr(0, 32));
            continue;
        }
        // Compared after conversion, so a number and a name for the same event count as a repeat:
        // [2,"RamKill",99] gives RamKill alone.
        if (std::find(events.begin(), events.end(), *event) != events.end()) {
            Engine::Debug::LogWarning("Repeated kill event skipped: " + std::to_string(static_cast<int>(*event)));
            continue;
        }
        events.push_back(*event);
    }
    return events;
}

std::vector<KillEventTypeId> KartKillProcessor::Classify() const {
    std::vector<KillEventTypeId> events;
    events.push_back(_parameters.Reason.Id == DamageReasonId::RamKill ? KillEventTypeId::RamKill : KillEventTypeId::Kill);

    const MatchState* match = _gameplay != nullptr ? _gameplay->CurrentMatchState() : nullptr;
    // Without a match state the kill also counts as the first.
    if (match == nullptr || match->TotalKills == 0) events.push_back(KillEventTypeId::FirstBlood);

    if (const PlayerStatistics* killer = StatisticsOf(_parameters.DamageDealer)) {
        // The streak does not yet include this kill: 1 before it makes this the second in a row, 2
        // or more a spree.
        if (killer->killsInRow == 1) events.push_back(KillEventTypeId::DoubleKill);
        else if (killer->killsInRow >= 2) events.push_back(KillEventTypeId::KillingSpree);
    }

    const PlayerStatistics* victim = StatisticsOf(_victim);
    int highest = 0;
    if (auto* karts = OptionalService<KartManager>()) {
        for (const auto& ref : karts->Karts())
            if (const PlayerStatistics* statistics = StatisticsOf(ref.Get()))
                highest = std::max(highest, statistics->victoryPoints);
    }
    // A tie for the lead is enough, and while nobody has points there is no leader: with 5, 5 and
    // 2 points, either kart on 5 qualifies.
    if (victim != nullptr && highest > 0 && victim->victoryPoints == highest) events.push_back(KillEventTypeId::HeadHunting);
    if (victim != nullptr && victim->killsInRow >= 3) events.push_back(KillEventTypeId::Shutdown);
    return events;
}

void KartKillProcessor::Execute() {
    TarnwellKartPhysics::Kart* killer = _parameters.DamageDealer;
    if (killer == nullptr || !KartKillEventsParam::Scores(_parameters.Reason.Id)) return;
    killer->OnKill.Raise(KartKillEventsParam(Classify(), _parameters, _victim));
}

}  // namespace Marvane
