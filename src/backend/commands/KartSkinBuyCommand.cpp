/*
 * Looks up the skin's price in the static data, sends the purchase and updates the local player
 * once the backend confirms it. Every way of not finding the skin ends in one local refusal. The
 * wallet is not looked at before sending. Both callbacks share ownership of the command, since
 * they use its user, ids and callbacks.
 */
#include "backend/commands/KartSkinBuyCommand.h"

#include <stdexcept>

#include "app/DataManager.h"
#include "backend/BackendDirectAPI.h"
#include "backend/commands/CommandErrors.h"
#include "backend/commands/SubstractCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "platform/engine/Log.h"

namespace Model::Commands::UserCommands {

// The analytics record is prepared here from the same item id that the request uses, and is sent
// only after a successful purchase.
KartSkinBuyCommand::KartSkinBuyCommand(::Model::User& user_, Marvane::Enumerators::KartId kartId_,
                                       std::int32_t skinId_, std::function<void()> onSuccess_,
                                       std::function<void()> onError_)
    : BaseKartSkinCommand(user_, kartId_, skinId_),
      onSuccess(std::move(onSuccess_)),
      onError(std::move(onError_)),
      analyticsData("Skin", ItemIdOf(kartId_, skinId_), 1, Marvane::Enumerators::AnalyticsSource::SkinPurchase) {}

std::string KartSkinBuyCommand::ItemIdOf(Marvane::Enumerators::KartId kartId, std::int32_t skinId) {
    return std::string(Marvane::Enumerators::EnumName(kartId)) + "_Skin" + std::to_string(skinId);
}

void KartSkinBuyCommand::ExecuteImpl() {
    using Marvane::Enumerators::GameResourceId;
    const ::Model::StaticDatas::StaticData* staticData = dataManager != nullptr ? dataManager->StaticData() : nullptr;
    // Stays null when the data manager, the static data or the kart entry is absent, so the single
    // skin check below covers all of these cases.
    const Marvane::StaticDatas::Karts::KartStaticData* kart = nullptr;
    if (staticData != nullptr) {
        for (const auto& candidate : staticData->KartsData().karts) {
            if (candidate.id == kartId) {
                kart = &candidate;
                break;
            }
        }
    }
    const Marvane::StaticDatas::Karts::KartSkinStaticData* skin = nullptr;
    if (kart != nullptr) {
        for (const auto& candidate : kart->skins) {
            if (candidate.id == skinId) {
                skin = &candidate;
                break;
            }
        }
    }
    // The log text says "such kart" for absent static data as well, because the kart pointer is
    // null then too.
    if (skin == nullptr) {
        Engine::Debug::LogError("Skin " + ItemIdOf(kartId, skinId) + " is not bought: the static data has no " +
                                (kart == nullptr ? std::string("such kart") : std::string("such skin")));
        if (onError) onError();
        return;
    }

    // A skin priced 300 soft and 20 hard costs 300 SC; one priced 0 soft and 20 hard costs 20 HC.
    // The amount, the resource to debit and the currency code all follow this one flag and must
    // stay in step.
    bool soft = skin->price.softCurrency > 0;
    std::int32_t price = soft ? skin->price.softCurrency : skin->price.hardCurrency;
    GameResourceId resourceId = soft ? GameResourceId::SoftCurrency : GameResourceId::HardCurrency;
    std::string itemId = ItemIdOf(kartId, skin->id);

    // Needs a shared_ptr owner: otherwise the lock gives null and the throw stops the purchase
    // before the call.
    std::shared_ptr<KartSkinBuyCommand> self = weak_from_this().lock();
    if (!self) throw std::logic_error("KartSkinBuyCommand must be built with std::make_shared");
    Marvane::DTO::PurchaseItemRequest request;
    request.ItemId = itemId;
    request.VirtualCurrency = std::string(soft ? "SC" : "HC");
    request.Price = price;
    request.CatalogVersion = std::string("PROD1");
    Marvane::BackendDirectAPI::PurchaseItem(
        request,
        [self, price, resourceId, itemId](const Marvane::DTO::PurchaseItemResult&) {
            // Price, resource and item id were captured by value, so the debit matches the request
            // and does not read the static data again.
            SubstractCurrencyUserCommand(self->user, resourceId, price, itemId,
                                         Marvane::Enumerators::AnalyticsSource::SkinPurchase)
                .Execute();
            ::Model::UserKartsDataContainer& karts = self->user.KartsDataContainer();
            ::Model::UserKartData& kartRecord = karts.Get(self->kartId);
            ::Model::UserKartSkinData& bought = kartRecord.skinData.Get(self->skinId);
            bought.bought = true;
            // The owned-skins count and the open skin screen follow the purchase.
            karts.OnSkinChanged.Raise(kartRecord, bought);
            // Runs after the debit, the bought flag and the skin event, so the caller sees the
            // finished purchase.
            if (self->onSuccess) self->onSuccess();
            self->analyticsData.SendTelemetryEvent();
        },
        [self](const Marvane::BackendError& error) {
            // The caller's callback comes first, before the error is logged and checked for a lost
            // session. No local data has changed at this point, so there is nothing to take back.
            if (self->onError) self->onError();
            CommandErrors::Log(error);
            CommandErrors::CheckLostSession(error);
        });
}

}  // namespace Model::Commands::UserCommands
