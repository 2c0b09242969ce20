/*
 * Records collected Christmas gifts in two steps that share one constructor amount: the telemetry
 * event goes out first, while the calendar progress still holds its old value, and the credit
 * follows.
 */
#include "backend/commands/AddChristmasGiftsCollectedCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

AddChristmasGiftsCollectedCommand::AddChristmasGiftsCollectedCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user), AnalyticsResourceReceiveRecord("ChristmasGifts", "ChristmasGifts", amount, source), _amount(amount) {}

void AddChristmasGiftsCollectedCommand::Execute() {
    SendTelemetryEvent();
    user.CalendarEventsProgress().Add(_amount, Marvane::Enumerators::CalendarEventType::Christmas);
}

}  // namespace Model::Commands::UserCommands
