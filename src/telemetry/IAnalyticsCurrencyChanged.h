#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/Enumerators.h"

namespace Marvane::Enumerators {

// Whether a currency change was a credit or a debit.
enum class CurrencyAction : int {
    Receive = 0,
    Spend = 1,
};
inline constexpr EnumEntry<CurrencyAction> CurrencyActionNames[] = {
    {CurrencyAction::Receive, "Receive"},
    {CurrencyAction::Spend, "Spend"},
};
constexpr std::span<const EnumEntry<CurrencyAction>> EnumTable(CurrencyAction) { return CurrencyActionNames; }

}  // namespace Marvane::Enumerators

namespace Marvane {

// The analytics record of one wallet change; AnalyticsManager.CurrencyChanged sends it.
class IAnalyticsCurrencyChanged {
public:
    virtual ~IAnalyticsCurrencyChanged() = default;

    virtual Enumerators::GameResourceId Type() const = 0;
    virtual void SetType(Enumerators::GameResourceId value) = 0;
    virtual std::int32_t Value() const = 0;
    virtual void SetValue(std::int32_t value) = 0;
    virtual Enumerators::CurrencyAction Action() const = 0;
    virtual void SetAction(Enumerators::CurrencyAction value) = 0;
    // May be empty.
    virtual const std::string& ItemId() const = 0;
    virtual void SetItemId(std::string value) = 0;
    virtual Enumerators::AnalyticsSource Source() const = 0;
    virtual void SetSource(Enumerators::AnalyticsSource value) = 0;
    // Hands the record to AnalyticsManager.CurrencyChanged (nothing without that service).
    virtual void SendTelemetryEvent() = 0;
};

}  // namespace Marvane
