#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"

namespace Model::Commands::UserCommands {

// Takes daily trophies back (adds the amount negated).
class SubstractDailyRewardsCommand : public BaseUserCommand {
public:
    SubstractDailyRewardsCommand(::Model::User& user, std::int32_t amount) : BaseUserCommand(user), _amount(amount) {}

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
