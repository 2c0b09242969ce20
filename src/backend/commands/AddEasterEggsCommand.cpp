/*
 * Records Easter eggs by sending the telemetry event first and then crediting the same amount,
 * with the Easter type selecting which calendar event's progress grows.
 */
#include "backend/commands/AddEasterEggsCommand.h"

#include "backend/model/User.h"

namespace Model::Commands::UserCommands {

AddEasterEggsCommand::AddEasterEggsCommand(::Model::User& user, std::int32_t amount, Marvane::Enumerators::AnalyticsSource source)
    : BaseUserCommand(user), AnalyticsResourceReceiveRecord("EasterEggs", "EasterEggs", amount, source), _amount(amount) {}

void AddEasterEggsCommand::Execute() {
    SendTelemetryEvent();
    user.CalendarEventsProgress().Add(_amount, Marvane::Enumerators::CalendarEventType::Easter);
}

}  // namespace Model::Commands::UserCommands
