/*
 * Pairs a user with an XP amount fixed at construction; the progress itself is touched only when
 * Execute runs.
 */
#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"

namespace Model::Commands::UserCommands {

// Takes XP back.
class SubstractProgressCommand : public BaseUserCommand {
public:
    SubstractProgressCommand(::Model::User& user, std::int32_t amount) : BaseUserCommand(user), _amount(amount) {}

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
