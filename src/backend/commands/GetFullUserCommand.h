#pragma once

#include <memory>
#include <string>

#include "backend/commands/BaseCommand.h"
#include "backend/model/User.h"

namespace Model::Commands {

// Builds the blank player used while nobody is signed in: the default kart list and nothing
// else. The id is kept for callers that name a player; the blank player does not use it.
class GetFullUserCommand : public BaseCommand {
public:
    explicit GetFullUserCommand(std::string playerId) : _playerId(std::move(playerId)) {}

    void Execute() override { Result = std::make_unique<::Model::User>(); }

    std::unique_ptr<::Model::User> Result;

private:
    std::string _playerId;
};

}  // namespace Model::Commands
