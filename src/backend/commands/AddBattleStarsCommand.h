#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Credits battle-pass stars, then reports them as the resource "BattleStars".
class AddBattleStarsCommand : public BaseUserCommand, public Marvane::AnalyticsResourceReceiveRecord {
public:
    AddBattleStarsCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
