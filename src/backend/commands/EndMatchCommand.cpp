/*
 * Turns match results into one backend request and sends it, repeating the call after a failure
 * until it succeeds or the retries run out. The constructor copies what is needed into a shared
 * state, and Execute starts the first attempt. Each attempt builds the request from that state,
 * and a failure either schedules the next attempt or logs the records and gives up. The state also
 * holds the process open while a report is pending.
 */
#include "backend/commands/EndMatchCommand.h"

#include <optional>

#include "app/Utilities.h"
#include "backend/BackendDirectAPI.h"
#include "backend/model/User.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace Model::Commands {

namespace {

constexpr const char CATALOG_VERSION[] = "PROD1";

// Every value of the enumeration, as the backend expects all of them.
template <typename E>
void FillAll(std::map<E, int>& counts) {
    // An existing count is kept because try_emplace inserts only missing keys: a map holding one
    // objective at 3 keeps the 3 and gains the others at 0.
    for (const auto& entry : Marvane::Enumerators::EnumValues<E>()) counts.try_emplace(entry.value, 0);
}

}  // namespace

// Owned jointly by the command, the callbacks of a running call and the delayed retry, so it lives
// as long as the last of them.
struct EndMatchCommand::State {
    // (backend player id, record), in the order given.
    std::vector<std::pair<std::string, Marvane::DTO::PlayerMatchEndData>> records;
    // Runs after a successful call only; giving up does not run it.
    std::function<void()> commandExecuted;
    std::string sessionId;
    int failCount = 0;
    // Keeps the process from quitting while the call or a retry is pending.
    std::optional<Engine::Application::QuitHold> quitHold;
};

EndMatchCommand::EndMatchCommand(const MatchResults& matchResults, std::function<void()> commandExecuted,
                                 std::string sessionId)
    : _state(std::make_shared<State>()) {
    for (const auto& [player, record] : matchResults) {
        // A null player gets an empty id. Its record stays in the list, but the request and the
        // log of dropped records both skip it.
        std::string playerId = player != nullptr ? player->backendPlayerId : std::string();
        Marvane::DTO::PlayerMatchEndData data = record;
        // The id taken from the player replaces whatever id the given record carried.
        data.BackendPlayerId = playerId;
        _state->records.emplace_back(std::move(playerId), std::move(data));
    }
    _state->commandExecuted = std::move(commandExecuted);
    _state->sessionId = std::move(sessionId);
}

int EndMatchCommand::FailCount() const { return _state->failCount; }

Marvane::DTO::EndMatchRequest EndMatchCommand::BuildRequest() const { return BuildRequest(*_state); }

Marvane::DTO::EndMatchRequest EndMatchCommand::BuildRequest(const State& state) {
    Marvane::DTO::EndMatchRequest request;
    request.CatalogVersion = CATALOG_VERSION;
    for (const auto& [playerId, record] : state.records) {
        if (playerId.empty()) continue;
        // A copy is filled, so the kept record holds only the counts it was given.
        Marvane::DTO::PlayerMatchEndData data = record;
        FillAll(data.QuestStatistics);
        FillAll(data.AchievementStatistics);
        request.PlayerData.push_back(std::move(data));
    }
    return request;
}

void EndMatchCommand::Execute() {
    // A hold that is already in place is kept when Execute runs again.
    if (!_state->quitHold) _state->quitHold.emplace("EndMatch report");
    Attempt(_state);
}

void EndMatchCommand::Attempt(const std::shared_ptr<State>& state) {
    // Rebuilt at every attempt from the records kept.
    Marvane::DTO::EndMatchRequest request = BuildRequest(*state);
    Marvane::BackendDirectAPI::EndMatch(
        request, state->sessionId,
        [state](const Marvane::EmptyResult&) {
            // The callback runs before the hold is released, so the process is still held open
            // while it works.
            if (state->commandExecuted) state->commandExecuted();
            state->quitHold.reset();
        },
        [state](const Marvane::BackendError& error) { GetError(state, error); });
}

void EndMatchCommand::GetError(const std::shared_ptr<State>& state, const Marvane::BackendError& error) {
    std::string details = error.ErrorDetails ? JsonRecords::Write(*error.ErrorDetails).dump() : "null";
    Engine::Debug::LogError(error.ErrorMessage + ", details: " + details);
    // The count is tested before it is raised. The first failure finds 0 and schedules a retry,
    // the fifth finds 4 and schedules the last one, and the sixth finds 5 and gives up with the
    // count at 6. That makes six attempts, five of them retries.
    if (state->failCount >= MAX_RETRIES) {
        // Out of retries: what each player earned is lost for this match, so every record
        // dropped is logged for an operator to grant by hand.
        state->failCount += 1;
        for (const auto& [playerId, record] : state->records) {
            if (playerId.empty()) continue;
            Engine::Debug::LogError("EndMatch report dropped after " + std::to_string(state->failCount) +
                                    " attempts: " + Describe(record));
        }
        // Giving up must release the hold too, or it would last as long as the state does.
        state->quitHold.reset();
        return;
    }
    state->failCount += 1;
    Marvane::Utilities::DoActionDelayed([state] { Attempt(state); }, RETRY_DELAY);
    // The text spells out the delay itself, so it has to change together with RETRY_DELAY.
    Engine::Debug::LogError("EndMatch function failed, but will try again in 2s (" + std::to_string(state->failCount) +
                            "/" + std::to_string(MAX_RETRIES) + ")");
}

std::string EndMatchCommand::Describe(const Marvane::DTO::PlayerMatchEndData& record) {
    JsonRecords::OrderedJson line = JsonRecords::OrderedJson::object();
    line["BackendPlayerId"] = record.BackendPlayerId;
    line["GrantTrophies"] = record.GrantTrophies;
    line["GrantXP"] = record.GrantXP;
    line["GrantSC"] = record.GrantSC;
    return line.dump();
}

std::string EndMatchCommand::Describe(const MatchResults& matchResults) {
    JsonRecords::OrderedJson list = JsonRecords::OrderedJson::array();
    for (const auto& [player, record] : matchResults) {
        Marvane::DTO::PlayerMatchEndData data = record;
        data.BackendPlayerId = player != nullptr ? player->backendPlayerId : std::string();
        // The single-record text is parsed back so that the array holds JSON objects and not
        // quoted strings, and both overloads show the same fields.
        list.push_back(JsonRecords::OrderedJson::parse(Describe(data)));
    }
    return list.dump();
}

void EndMatchCommand::LogReport(const MatchResults& matchResults) {
    Engine::Debug::Log("<color=red>EndMatchCommand: " + Describe(matchResults) + "</color>");
}

}  // namespace Model::Commands
