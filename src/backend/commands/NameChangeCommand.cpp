/*
 * Renames the player for a price taken from the shop catalogue. The constructor fixes the cost,
 * Execute sends one purchase request, and the answer either updates the local user and then calls
 * the result callback, or goes to the error callback without RegisterBoughtItem having run. Both
 * answer handlers hold a shared reference to the command, which keeps it alive until they are
 * released.
 */
#include "backend/commands/NameChangeCommand.h"

#include <stdexcept>

#include "app/AppModel.h"
#include "app/OptionalService.h"
#include "backend/BackendDirectAPI.h"
#include "backend/Constants.h"
#include "backend/ShopManager.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"

namespace Model::Commands::UserCommands {

namespace {

using Marvane::Enumerators::GameResourceId;

// Codes are matched exactly; an unlisted or empty one yields no resource, and Subtract then leaves
// the wallet alone.
std::optional<GameResourceId> ResourceOf(const std::string& code) {
    if (code == "SC") return GameResourceId::SoftCurrency;
    if (code == "HC") return GameResourceId::HardCurrency;
    return std::nullopt;
}

}  // namespace

NameChangeCommand::NameChangeCommand(::Model::User& user_, std::string name, bool buy, ResultCallback resultCallback,
                                     ErrorCallback errorCallback)
    : BaseUserCommand(user_),
      _resultCallback(std::move(resultCallback)),
      _errorCallback(std::move(errorCallback)),
      _prevName(user_.Name),
      _newName(std::move(name)) {
    auto* shop = Marvane::OptionalService<Core::Managers::ShopManager>();
    const GameBackend::CatalogItem* coupon =
        shop != nullptr ? shop->GetCatalogItem(Marvane::Constants::ITEM_ID_CHANGE_NAME) : nullptr;
    if (coupon == nullptr) return;
    // The item is copied, so nothing later depends on the shop's pointer staying valid.
    _catalogItem = *coupon;
    if (coupon->VirtualCurrencyPrices) {
        if (const auto* first = coupon->VirtualCurrencyPrices->First()) _price = *first;
    }
    // A coupon priced ("HC", 50) gives activePrice 50 when buy is true and 0 otherwise; _price
    // keeps the 50 either way.
    activePrice = buy ? static_cast<std::int32_t>(_price.second) : 0;
}

Marvane::DTO::PurchaseItemRequest NameChangeCommand::BuildRequest() const {
    Marvane::DTO::PurchaseItemRequest request;
    request.ItemId = Marvane::Constants::ITEM_ID_CHANGE_NAME;
    request.Price = activePrice;
    request.VirtualCurrency = _price.first;
    request.CatalogVersion = "PROD1";
    request.CustomTags = Marvane::DTO::TextMap{{"name", _newName}};
    return request;
}

void NameChangeCommand::Execute() {
    if (!_catalogItem) {
        // Without the coupon the rename cannot be priced; the caller hears of it so the screen
        // puts the previous name back instead of waiting.
        Marvane::BackendError error = Marvane::BackendDirectAPI::MakeClientError(
            "The item " + std::string(Marvane::Constants::ITEM_ID_CHANGE_NAME) + " is not in the catalogue");
        error.Error = COUPON_MISSING_ERROR;
        Engine::Debug::LogError("Name change to " + _newName + " not attempted: " + error.ErrorMessage);
        if (_errorCallback) _errorCallback(error);
        return;
    }
    // lock() yields null for an object that no shared_ptr owns. The throw comes before anything is
    // sent, so no handler is left with a dead command.
    std::shared_ptr<NameChangeCommand> self = weak_from_this().lock();
    if (!self) throw std::logic_error("NameChangeCommand must be built with std::make_shared");
    Marvane::DTO::PurchaseItemRequest request = BuildRequest();
    Marvane::BackendDirectAPI::ChangeNickname(
        request,
        [self](const Marvane::DTO::PurchaseItemResult& result) {
            // The user is updated before the callback, so a screen that reads it there finds the
            // rename already applied.
            self->RegisterBoughtItem();
            if (self->_resultCallback) self->_resultCallback(result);
        },
        [self, request](const Marvane::BackendError& error) {
            Engine::Debug::LogError("Error on purchase " + error.ErrorMessage + ", request :" +
                                    JsonRecords::Write(request).dump() + "!!!");
            if (auto* root = Marvane::Model::AppModel::InstanceIfAny()) root->CheckLostSession(error);
            if (self->_errorCallback) self->_errorCallback(error);
        });
}

// Takes a signed amount: 50 debits the wallet and -50 credits 50 back. Without a known currency
// nothing moves, and only a positive amount is logged, so free renames and undos stay quiet.
void NameChangeCommand::Subtract(std::int32_t amount) {
    auto resource = ResourceOf(_price.first);
    if (!resource) {
        if (amount > 0) Engine::Debug::LogError("Name change priced in an unknown currency: " + _price.first);
        return;
    }
    if (amount >= 0) {
        user.GameResourceContainer().Subtract(*resource, amount);
    } else {
        user.GameResourceContainer().Add(*resource, -amount);
    }
}

void NameChangeCommand::RegisterBoughtItem() {
    user.ChangeUserName(_newName);
    Subtract(activePrice);
}

// Mirrors RegisterBoughtItem in reverse order, putting back the name the user had when the command
// was built.
void NameChangeCommand::UndoRegisterBoughtItem() {
    Subtract(-activePrice);
    user.ChangeUserName(_prevName);
}

}  // namespace Model::Commands::UserCommands
