/*
 * Joins a user command and a currency telemetry record in one object, so a single Execute can
 * change the wallet and send the report.
 */
#pragma once

#include <cstdint>
#include <string>

#include "backend/commands/BaseCommand.h"
#include "telemetry/AnalyticsCurrencyChangedRecord.h"

namespace Model::Commands::UserCommands {

// Debits a virtual-currency purchase from the wallet, then reports the Spend.
class SubstractCurrencyUserCommand : public BaseUserCommand, public Marvane::AnalyticsCurrencyChangedRecord {
public:
    // The amount given here serves both the debit and the reported spend.
    SubstractCurrencyUserCommand(::Model::User& user, Marvane::Enumerators::GameResourceId resourceId,
                                 std::int32_t amount, std::string itemId, Marvane::Enumerators::AnalyticsSource source);

    void Execute() override;

private:
    Marvane::Enumerators::GameResourceId _resourceId;
    std::int32_t _amount;
};

}  // namespace Model::Commands::UserCommands
