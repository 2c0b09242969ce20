/*
 * Adds currency to the player's wallet and reports it as received, the wallet first and the event
 * second.
 */
#include "backend/commands/AddCurrencyUserCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

// The item id is moved into the analytics base and serves only the event; the wallet credit needs
// just the resource and the amount.
AddCurrencyUserCommand::AddCurrencyUserCommand(::Model::User& user, Marvane::Enumerators::GameResourceId resourceId,
                                               std::int32_t amount, std::string itemId,
                                               Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user),
      AnalyticsCurrencyChangedRecord(resourceId, amount, Marvane::Enumerators::CurrencyAction::Receive,
                                     std::move(itemId), source),
      _resourceId(resourceId),
      _amount(amount) {}

// The wallet ignores amounts of 0 or less; the event goes out regardless.
void AddCurrencyUserCommand::Execute() {
    user.GameResourceContainer().Add(_resourceId, _amount);
    SendTelemetryEvent();
}

}  // namespace Model::Commands::UserCommands
