#pragma once

#include <cstdint>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Credits the XP of a finished match, then reports it as the resource "XP".
class AddProgressCommand : public BaseUserCommand, public Marvane::AnalyticsResourceReceiveRecord {
public:
    AddProgressCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
