#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Reports Easter eggs as the resource "EasterEggs", then credits them to the Easter event.
class AddEasterEggsCommand : public BaseUserCommand, public Marvane::AnalyticsResourceReceiveRecord {
public:
    AddEasterEggsCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
