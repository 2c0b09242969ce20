/*
 * Buys a kart in two stages. ExecuteImpl fixes the price, refuses locally when the kart is owned
 * or too expensive, and otherwise sends the request. The answer then leads either to the
 * registration of kart, skin, perks and payment or to the error callback. The price member links
 * the stages: the check, the request, the debit and the undo all use the same amount.
 */
#include "backend/commands/KartBuyCommand.h"

#include <stdexcept>
#include <string>

#include "app/OptionalService.h"
#include "backend/BackendDirectAPI.h"
#include "backend/commands/CommandErrors.h"
#include "backend/commands/SubstractCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"
#include "progression/PerksManager.h"

namespace Model::Commands::UserCommands {

namespace {

std::string NameOf(Marvane::Enumerators::KartId kartId) {
    return std::string(Marvane::Enumerators::EnumName(kartId));
}

}  // namespace

KartBuyCommand::KartBuyCommand(::Model::User& user_, Marvane::Enumerators::KartId kartId_,
                               std::function<void(Marvane::Enumerators::KartId)> resultCallback_,
                               std::function<void()> onError_)
    : BaseKartCommand(user_, kartId_),
      resultCallback(std::move(resultCallback_)),
      onError(std::move(onError_)),
      analyticsData("Kart", NameOf(kartId_), 1, Marvane::Enumerators::AnalyticsSource::KartPurchase) {}

// Reads the price member, which is 0 until ExecuteImpl has set it, so an earlier call tests only
// that the kart is not owned. A kart without a record counts as not bought, and a wallet holding
// exactly the price is enough.
bool KartBuyCommand::CheckBuyPossibility() const {
    const ::Model::UserKartData* record = user.KartsDataContainer().Find(kartId);
    bool bought = record != nullptr && record->bought;
    return !bought && user.GameResourceContainer().GetCount(resourceId) >= price;
}

void KartBuyCommand::ExecuteImpl() {
    auto* perks = Marvane::OptionalService<Marvane::PerksManager>();
    price = perks != nullptr ? perks->AssemblePriceSC() : 0;
    if (!CheckBuyPossibility()) {
        const ::Model::UserKartData* record = user.KartsDataContainer().Find(kartId);
        Engine::Debug::LogWarning("Kart " + NameOf(kartId) + " is not assembled: " +
                                  (record != nullptr && record->bought ? std::string("it is already bought")
                                                                       : "the wallet holds less than " +
                                                                             std::to_string(price) + " SC"));
        if (onError) onError();
        return;
    }
    // Both callbacks capture this shared pointer, which keeps the command alive until the answer.
    // The lock gives null when no shared_ptr owns the command, and the throw then comes before
    // anything is sent.
    std::shared_ptr<KartBuyCommand> self = weak_from_this().lock();
    if (!self) throw std::logic_error("KartBuyCommand must be built with std::make_shared");
    Marvane::DTO::PurchaseItemRequest request;
    request.ItemId = NameOf(kartId);
    request.Price = price;
    request.VirtualCurrency = std::string("SC");
    request.CatalogVersion = std::string("PROD1");
    Marvane::BackendDirectAPI::AssembleKart(
        request,
        [self](const Marvane::DTO::PurchaseItemResult& result) {
            // Registration comes first, so the result callback already sees the kart as owned and
            // the price as debited.
            self->RegisterBoughtKart(result);
            Engine::Debug::Log(JsonRecords::Write(result).dump());
            if (self->resultCallback) self->resultCallback(self->kartId);
        },
        [self](const Marvane::BackendError& error) {
            if (self->onError) self->onError();
            CommandErrors::Log(error);
            CommandErrors::CheckLostSession(error);
        });
}

void KartBuyCommand::RegisterBoughtKart(const Marvane::DTO::PurchaseItemResult& result) {
    ::Model::UserKartData& record = user.KartsDataContainer().Get(kartId);
    // Only ownership changes on the kart itself; its selected flag is left alone.
    record.bought = true;
    ::Model::UserKartSkinData& firstSkin =
        record.skinData.skinData.empty() ? record.skinData.Get(0) : record.skinData.skinData.front();
    // When the record already lists skins, the front one is used whatever its id is; skin 0 is
    // asked for only when the list is empty.
    firstSkin.bought = true;
    firstSkin.selected = true;
    if (!result.Items.empty()) {
        user.PerksDataContainer().AddPerkFromItem(result.Items.front());
    } else {
        // An answer without items still has to give the kart a perk record, so an instance with
        // just the kart's name and class is built here.
        GameBackend::ItemInstance granted;
        granted.ItemId = NameOf(kartId);
        granted.ItemClass = "Kart";
        user.PerksDataContainer().AddPerkFromItem(granted);
    }
    SubstractCurrencyUserCommand(user, resourceId, price, NameOf(kartId),
                                 Marvane::Enumerators::AnalyticsSource::KartPurchase)
        .Execute();
    analyticsData.SendTelemetryEvent();
}

// Call this once per registration: the price is added back without a check that it was debited. A
// kart without a record skips the flags, but the event, the perk removal and the refund still
// happen.
void KartBuyCommand::UndoRegisterBoughtKart() {
    if (::Model::UserKartData* record = user.KartsDataContainer().Find(kartId)) {
        record->bought = false;
        record->selected = false;
        record->favourite = false;
    }
    user.KartsDataContainer().OnDataChanged.Raise();
    user.PerksDataContainer().RemoveKartPerksLocal(kartId);
    user.GameResourceContainer().Add(resourceId, price);
}

}  // namespace Model::Commands::UserCommands
