#pragma once

#include <string>

namespace Marvane {

// What a price shows, as the shop's tiles and the item-info popup read it.
class IPrice {
public:
    virtual ~IPrice() = default;
    virtual std::string GetLocalizedPrice() const = 0;
    virtual void SetLocalizedPrice(std::string value) = 0;
    virtual std::string GetCurrency() const = 0;
    virtual void SetCurrency(std::string value) = 0;
    virtual std::string GetStrValue() const = 0;
    virtual void SetStrValue(std::string value) = 0;
    virtual float GetValue() const = 0;
    virtual void SetValue(float value) = 0;
};

// A price as the shop and the item-info popup show it.
struct ShopItemPrice : IPrice {
    // "{amount} {code}", e.g. "50 HC"; empty when not set.
    std::string LocalizedPrice;
    // The currency code: "SC" soft currency, "HC" hard currency.
    std::string Currency;
    // The amount as shown on buttons (a translation of "free" for 0 where the shop says so).
    std::string StrValue;
    float Value = 0;

    std::string GetLocalizedPrice() const override { return LocalizedPrice; }
    void SetLocalizedPrice(std::string value) override { LocalizedPrice = std::move(value); }
    std::string GetCurrency() const override { return Currency; }
    void SetCurrency(std::string value) override { Currency = std::move(value); }
    std::string GetStrValue() const override { return StrValue; }
    void SetStrValue(std::string value) override { StrValue = std::move(value); }
    float GetValue() const override { return Value; }
    void SetValue(float value) override { Value = value; }
};

}  // namespace Marvane
