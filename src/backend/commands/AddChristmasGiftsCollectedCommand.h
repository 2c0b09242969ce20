#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Reports Christmas gifts as the resource "ChristmasGifts", then credits them to the Christmas event.
class AddChristmasGiftsCollectedCommand : public BaseUserCommand, public Marvane::AnalyticsResourceReceiveRecord {
public:
    AddChristmasGiftsCollectedCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
