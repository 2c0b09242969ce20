/*
 * Passes a click on to the debug logger's ShareLogs; without a logger nothing happens.
 */
#include "app/devtools/ShareLogsButton.h"

#include "app/DebugLogger.h"

void ShareLogsButton::OnClick() {
    if (::DebugLogger* logger = ::DebugLogger::Instance()) logger->ShareLogs();
}
