#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/DataManager.h"
#include "app/Enumerators.h"
#include "app/OptionalService.h"
#include "backend/BackendDirectAPI.h"
#include "backend/commands/BaseCommand.h"
#include "backend/commands/CommandErrors.h"
#include "backend/commands/SubstractCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/DriverItemStaticData.h"
#include "platform/engine/Log.h"

namespace Model::Commands::UserCommands {

// Buys one driver item (T names the items; its value name is the store item id) through the
// backend function PurchaseItem, for the editor record's soft-currency price when above 0, else
// its hard-currency price. An item without an editor record is not bought: an error is logged and
// the error callback runs. Subclasses find the record and register the bought item.
//
// Build it with std::make_shared: it lives until the backend answers.
template <typename T>
class BaseDriverCommand : public BaseUserCommand, public std::enable_shared_from_this<BaseDriverCommand<T>> {
public:
    BaseDriverCommand(T itemId, ::Model::User& user_, std::function<void()> resultCallback_,
                      std::function<void()> errorCallback_)
        : BaseUserCommand(user_),
          ItemID(itemId),
          resultCallback(std::move(resultCallback_)),
          errorCallback(std::move(errorCallback_)),
          DataManager(Marvane::OptionalService<Marvane::DataManager>()) {}
    BaseDriverCommand(T itemId, ::Model::User& user_, Marvane::Enumerators::DriverSuit suit,
                      std::function<void()> resultCallback_, std::function<void()> errorCallback_)
        : BaseDriverCommand(itemId, user_, std::move(resultCallback_), std::move(errorCallback_)) {
        Suit = suit;
    }
    BaseDriverCommand(T itemId, ::Model::User& user_, Marvane::Enumerators::DriverMove move,
                      std::function<void()> resultCallback_, std::function<void()> errorCallback_)
        : BaseDriverCommand(itemId, user_, std::move(resultCallback_), std::move(errorCallback_)) {
        Move = move;
    }

    T ItemID;
    Marvane::Enumerators::DriverSuit Suit = Marvane::Enumerators::DriverSuit::Suit1;
    Marvane::Enumerators::DriverMove Move = Marvane::Enumerators::DriverMove::Idle;

    // Starts the purchase, then tells the customization container it changed.
    void Execute() override {
        ExecuteImpl();
        user.Customization().DataChanged();
    }

    // Debits the price, then runs the result callback.
    virtual void RegisterBoughtItem() {
        SubstractCurrencyUserCommand(user, resourceId, price, ItemName(),
                                     Marvane::Enumerators::AnalyticsSource::CustomizationPurchase)
            .Execute();
        if (resultCallback) resultCallback();
    }
    virtual void UndoRegisterBoughtItem() {
        user.GameResourceContainer().Add(resourceId, price);
        user.Customization().DataChanged();
    }

    std::int32_t Price() const { return price; }
    const std::string& Currency() const { return currency; }

protected:
    std::string ItemName() const { return std::string(Marvane::Enumerators::EnumName(ItemID)); }

    virtual void ExecuteImpl() {
        if (data == nullptr) {
            Engine::Debug::LogError("Driver item " + ItemName() + " is not bought: the static data has no record of it");
            if (errorCallback) errorCallback();
            return;
        }
        if (data->price.softCurrency > 0) {
            price = data->price.softCurrency;
            resourceId = Marvane::Enumerators::GameResourceId::SoftCurrency;
            currency = "SC";
        } else {
            price = data->price.hardCurrency;
            resourceId = Marvane::Enumerators::GameResourceId::HardCurrency;
            currency = "HC";
        }
        std::shared_ptr<BaseDriverCommand<T>> self = this->weak_from_this().lock();
        if (!self) throw std::logic_error("A driver command must be built with std::make_shared");
        Marvane::DTO::PurchaseItemRequest request;
        request.ItemId = ItemName();
        request.Price = price;
        request.VirtualCurrency = currency;
        request.CatalogVersion = std::string("PROD1");
        Marvane::BackendDirectAPI::PurchaseItem(
            request, [self](const Marvane::DTO::PurchaseItemResult&) { self->OnPurchased(); },
            [self, request](const Marvane::BackendError& error) {
                Engine::Debug::LogError("Error on purchase " + error.ErrorMessage + ", request :" +
                                        JsonRecords::Write(request).dump() + "!!!");
                self->GetError(error);
            });
    }

    // What a success does; the base only registers the item.
    virtual void OnPurchased() { RegisterBoughtItem(); }

    // Stores the customization and fetches the short player data again.
    void SendDataToServer() {
        user.Customization().SendToServer();
        if (DataManager != nullptr) DataManager->UpdateUserData();
    }

    void GetError(const Marvane::BackendError& error) {
        if (errorCallback) errorCallback();
        CommandErrors::Log(error);
        CommandErrors::CheckLostSession(error);
    }

    std::function<void()> resultCallback;
    std::function<void()> errorCallback;
    Marvane::DataManager* DataManager = nullptr;
    const Marvane::StaticDatas::Drivers::DriverItemStaticData* data = nullptr;
    std::string currency;
    std::int32_t price = 0;
    Marvane::Enumerators::GameResourceId resourceId = Marvane::Enumerators::GameResourceId::SoftCurrency;
};

}  // namespace Model::Commands::UserCommands
