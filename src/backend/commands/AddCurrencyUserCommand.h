#pragma once

#include <cstdint>
#include <string>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsCurrencyChangedRecord.h"

namespace Model::Commands::UserCommands {

// Credits the wallet with a reward or refund the client learns of, then reports the Receive.
class AddCurrencyUserCommand : public BaseUserCommand, public Marvane::AnalyticsCurrencyChangedRecord {
public:
    AddCurrencyUserCommand(::Model::User& user, Marvane::Enumerators::GameResourceId resourceId, std::int32_t amount,
                           std::string itemId, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    Marvane::Enumerators::GameResourceId _resourceId;
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
