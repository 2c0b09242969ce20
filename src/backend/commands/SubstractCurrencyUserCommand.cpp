#include "backend/commands/SubstractCurrencyUserCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

SubstractCurrencyUserCommand::SubstractCurrencyUserCommand(::Model::User& user,
                                                           Marvane::Enumerators::GameResourceId resourceId,
                                                           std::int32_t amount, std::string itemId,
                                                           Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user),
      AnalyticsCurrencyChangedRecord(resourceId, amount, Marvane::Enumerators::CurrencyAction::Spend, std::move(itemId),
                                     source),
      _resourceId(resourceId),
      _amount(amount) {}

// The backend has already taken the price; a wallet that holds less stays as it is (the next
// refresh brings the true balance) and the spend is still reported.
void SubstractCurrencyUserCommand::Execute() {
    (void)user.GameResourceContainer().Subtract(_resourceId, _amount);
    SendTelemetryEvent();
}

}  // namespace Model::Commands::UserCommands
