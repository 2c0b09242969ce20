#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Credits the daily trophies of a finished match, then reports them as the resource "Trophies".
class AddDailyRewardsCommand : public BaseUserCommand, public Marvane::AnalyticsResourceReceiveRecord {
public:
    AddDailyRewardsCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
