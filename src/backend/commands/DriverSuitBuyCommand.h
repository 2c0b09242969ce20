#pragma once

#include "backend/commands/BaseDriverCommand.h"
#include "backend/staticdata/StaticData.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Buys a driver suit. On success the suit's record is bought (the selected suit stays as it was),
// the price is debited, the purchase is reported, the customization is stored and the short
// player data fetched again. A suit without an editor record is not bought.
template <typename T>
class DriverSuitBuyCommand : public BaseDriverCommand<T> {
public:
    DriverSuitBuyCommand(T itemId, ::Model::User& user, Marvane::Enumerators::DriverSuit suit,
                         std::function<void()> resultCallback, std::function<void()> errorCallback)
        : BaseDriverCommand<T>(itemId, user, suit, std::move(resultCallback), std::move(errorCallback)) {}

    void RegisterBoughtItem() override {
        auto& customization = this->user.Customization();
        lastSuit = customization.SelectedSettings.suit;
        ::Model::UserDriverSuitData* record = customization.Get(this->Suit);
        if (record == nullptr) {
            customization.Settings.Suits.push_back(::Model::UserDriverSuitData{this->Suit, false, false});
            record = &customization.Settings.Suits.back();
        }
        record->bought = true;
        record->selected = true;
        BaseDriverCommand<T>::RegisterBoughtItem();
    }

    void UndoRegisterBoughtItem() override {
        auto& customization = this->user.Customization();
        if (::Model::UserDriverSuitData* record = customization.Get(this->Suit)) {
            record->bought = false;
            record->selected = false;
        }
        customization.SelectedSettings.suit = lastSuit;
        BaseDriverCommand<T>::UndoRegisterBoughtItem();
    }

protected:
    void ExecuteImpl() override {
        const ::Model::StaticDatas::StaticData* statics =
            this->DataManager != nullptr ? this->DataManager->StaticData() : nullptr;
        this->data = statics != nullptr ? statics->DriverData().Get(this->Suit) : nullptr;
        BaseDriverCommand<T>::ExecuteImpl();
    }

    void OnPurchased() override {
        RegisterBoughtItem();
        Marvane::AnalyticsResourceReceiveRecord("DriverSuit", this->ItemName(), 1,
                                                Marvane::Enumerators::AnalyticsSource::CustomizationPurchase)
            .SendTelemetryEvent();
        this->SendDataToServer();
    }

private:
    Marvane::Enumerators::DriverSuit lastSuit = Marvane::Enumerators::DriverSuit::Suit1;
};

}  // namespace Model::Commands::UserCommands
