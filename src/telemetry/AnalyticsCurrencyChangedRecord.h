/*
 * Holds one change of a currency as plain values behind the IAnalyticsCurrencyChanged interface,
 * so that a caller can fill it through the constructor or the setters and then send it.
 * AnalyticsManager::CurrencyChangedPayload reads such a record through the getters alone.
 */
#pragma once

#include "telemetry/IAnalyticsCurrencyChanged.h"

namespace Marvane {

// A plain currency-change record: the properties as fields, sent through AnalyticsManager.
class AnalyticsCurrencyChangedRecord : public IAnalyticsCurrencyChanged {
public:
    AnalyticsCurrencyChangedRecord() = default;
    AnalyticsCurrencyChangedRecord(Enumerators::GameResourceId type, std::int32_t value, Enumerators::CurrencyAction action,
                                   std::string itemId, Enumerators::AnalyticsSource source)
        : _type(type), _value(value), _action(action), _itemId(std::move(itemId)), _source(source) {}

    Enumerators::GameResourceId Type() const override { return _type; }
    void SetType(Enumerators::GameResourceId value) override { _type = value; }
    std::int32_t Value() const override { return _value; }
    void SetValue(std::int32_t value) override { _value = value; }
    Enumerators::CurrencyAction Action() const override { return _action; }
    void SetAction(Enumerators::CurrencyAction value) override { _action = value; }
    // Refers to the record's own string, so the reference must not outlive the record, and
    // SetItemId changes the text behind it.
    const std::string& ItemId() const override { return _itemId; }
    void SetItemId(std::string value) override { _itemId = std::move(value); }
    Enumerators::AnalyticsSource Source() const override { return _source; }
    void SetSource(Enumerators::AnalyticsSource value) override { _source = value; }
    void SendTelemetryEvent() override;

private:
    // A default-built record is already readable: it says that 0 of the soft currency was
    // received, with no item and no source. Callers set what differs.
    Enumerators::GameResourceId _type = Enumerators::GameResourceId::SoftCurrency;
    std::int32_t _value = 0;
    Enumerators::CurrencyAction _action = Enumerators::CurrencyAction::Receive;
    std::string _itemId;
    Enumerators::AnalyticsSource _source = Enumerators::AnalyticsSource::None;
};

}  // namespace Marvane
