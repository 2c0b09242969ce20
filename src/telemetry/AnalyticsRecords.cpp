/*
 * Sends each record by handing it to the matching AnalyticsManager method; when OptionalService
 * returns no manager, the record is not sent and the caller gets no sign of it.
 */
#include "app/OptionalService.h"
#include "telemetry/AnalyticsCurrencyChangedRecord.h"
#include "telemetry/AnalyticsManager.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Marvane {

void AnalyticsCurrencyChangedRecord::SendTelemetryEvent() {
    if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->CurrencyChanged(*this);
}

void AnalyticsResourceReceiveRecord::SendTelemetryEvent() {
    if (auto* analytics = OptionalService<AnalyticsManager>()) analytics->ResourcesReceive(*this);
}

}  // namespace Marvane
