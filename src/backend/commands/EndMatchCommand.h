#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/BackendError.h"
#include "backend/commands/BaseCommand.h"
#include "backend/dto/EndMatchRequest.h"

namespace Model {
class User;
}

namespace Model::Commands {

// The match server's end-of-match report: one EndMatch call carrying the records of the given
// players, repeated at most five times 2 s apart (game time) when it fails.
//
// Only each player's backend player id is read, when the command is built: a player who leaves
// while a retry waits is still reported, and no player model is touched afterwards. The command
// may be destroyed once executed; its retries keep their own state.
class EndMatchCommand : public BaseCommand {
public:
    using MatchResults = std::vector<std::pair<const ::Model::User*, Marvane::DTO::PlayerMatchEndData>>;

    static constexpr int MAX_RETRIES = 5;
    static constexpr float RETRY_DELAY = 2.0f;

    // `sessionId` names the match in the call's headers (the hosting agent's session id).
    EndMatchCommand(const MatchResults& matchResults, std::function<void()> commandExecuted = {},
                    std::string sessionId = {});

    void Execute() override;

    // Failed attempts so far (0 to 6).
    int FailCount() const;

    // The request as it is sent: the records whose player has a backend player id, each with every
    // quest and achievement objective (0 when not counted), and the catalogue version "PROD1".
    Marvane::DTO::EndMatchRequest BuildRequest() const;

    // A log line of the report that names only player ids and grants. Player models hold session
    // tickets and tokens, so the report is never logged whole.
    static std::string Describe(const Marvane::DTO::PlayerMatchEndData& record);
    static std::string Describe(const MatchResults& matchResults);
    // The match server's line for a report it is about to send: "<color=red>EndMatchCommand: ",
    // the description above, "</color>".
    static void LogReport(const MatchResults& matchResults);

private:
    struct State;
    static Marvane::DTO::EndMatchRequest BuildRequest(const State& state);
    static void Attempt(const std::shared_ptr<State>& state);
    static void GetError(const std::shared_ptr<State>& state, const Marvane::BackendError& error);

    std::shared_ptr<State> _state;
};

}  // namespace Model::Commands
