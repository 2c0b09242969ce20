#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "backend/BackendError.h"
#include "backend/commands/BaseCommand.h"
#include "backend/dto/HostedBackendRecords.h"
#include "platform/gamebackend/GameBackendRecords.h"

namespace Model::Commands::UserCommands {

// Renames the player through the backend function ChangeNickname, buying the catalogue item
// "ChangeNameCoupon" at its first price (or for 0 when the rename is free). The mirror changes only
// when the backend accepts: the new name, and the price taken from the wallet.
//
// Build it with std::make_shared: it lives until the backend answers.
class NameChangeCommand : public BaseUserCommand, public std::enable_shared_from_this<NameChangeCommand> {
public:
    using ResultCallback = std::function<void(const Marvane::DTO::PurchaseItemResult&)>;
    using ErrorCallback = std::function<void(const Marvane::BackendError&)>;

    // The error given when the catalogue holds no coupon (HTTP code 400).
    static constexpr int COUPON_MISSING_ERROR = 1123;

    NameChangeCommand(::Model::User& user, std::string name, bool buy, ResultCallback resultCallback,
                      ErrorCallback errorCallback);

    void Execute() override;
    // The name and the wallet after the backend accepted.
    virtual void RegisterBoughtItem();
    virtual void UndoRegisterBoughtItem();

    // The amount this rename costs: the coupon's amount when bought, else 0.
    std::int32_t ActivePrice() const { return activePrice; }
    // (currency code, amount) of the coupon's first price; empty without a coupon.
    const std::pair<std::string, std::uint32_t>& Price() const { return _price; }
    Marvane::DTO::PurchaseItemRequest BuildRequest() const;

private:
    void Subtract(std::int32_t amount);

    ResultCallback _resultCallback;
    ErrorCallback _errorCallback;
    std::optional<GameBackend::CatalogItem> _catalogItem;
    std::pair<std::string, std::uint32_t> _price;
    std::int32_t activePrice = 0;
    std::string _prevName;
    std::string _newName;
};

}  // namespace Model::Commands::UserCommands
