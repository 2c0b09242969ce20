/*
 * Applies a perk change to the user's data at once and settles it when the backend answers.
 * Execute changes the local perks, sends the request, and then either updates the kart's perks
 * from the returned data or calls UndoLocal. The answer handlers share ownership of the command,
 * so its events and ids stay valid until then.
 */
#include "backend/commands/PerkBuyCommand.h"

#include <stdexcept>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/BackendDirectAPI.h"
#include "backend/commands/CommandErrors.h"
#include "backend/commands/SubstractCurrencyUserCommand.h"
#include "backend/model/User.h"
#include "platform/engine/Log.h"
#include "progression/PerksManager.h"

namespace Model::Commands::UserCommands {

PerkBuyCommand::PerkBuyCommand(::Model::User& user_, Marvane::Enumerators::KartId kartId_,
                               std::optional<Perk> addPerkId_, std::optional<Perk> removePerkId_,
                               std::function<void()> onLocalChange, std::function<void()> onSuccess,
                               std::function<void()> onError)
    : BaseUserCommand(user_), kartId(kartId_), addPerkId(addPerkId_), removePerkId(removePerkId_) {
    DataManager = Marvane::OptionalService<Marvane::DataManager>();
    PerksManager = Marvane::OptionalService<Marvane::PerksManager>();
    // Read once here, so the charge on success is the price in force at construction; without a
    // manager it is 0.
    price = PerksManager != nullptr ? PerksManager->UpgradePriceSC() : 0;
    // Empty callbacks are not subscribed, because calling an empty std::function throws
    // std::bad_function_call.
    if (onLocalChange) OnLocalChanged.Subscribe(std::move(onLocalChange));
    if (onSuccess) OnSuccess.Subscribe(std::move(onSuccess));
    if (onError) OnError.Subscribe(std::move(onError));
}

Marvane::DTO::KartUpgradeRequest PerkBuyCommand::BuildRequest() const {
    Marvane::DTO::KartUpgradeRequest request;
    request.CatalogVersion = "PROD1";
    request.Kart = kartId;
    request.AddPerk = addPerkId;
    request.RemovePerk = removePerkId;
    return request;
}

void PerkBuyCommand::ChangeLocal() {
    auto& perks = user.PerksDataContainer();
    if (removePerkId) perks.RemovePerkLocal(kartId, *removePerkId);
    if (addPerkId) perks.AddPerkLocal(kartId, *addPerkId);
    OnLocalChanged.Raise();
}

// Inverts both halves of ChangeLocal and raises the same event, so a listener that redraws on it
// needs no separate undo path.
void PerkBuyCommand::UndoLocal() {
    auto& perks = user.PerksDataContainer();
    if (removePerkId) perks.AddPerkLocal(kartId, *removePerkId);
    if (addPerkId) perks.RemovePerkLocal(kartId, *addPerkId);
    OnLocalChanged.Raise();
}

void PerkBuyCommand::Execute() {
    std::shared_ptr<PerkBuyCommand> self = weak_from_this().lock();
    // Checked before ChangeLocal, so a wrongly built command throws without leaving a local change
    // behind.
    if (!self) throw std::logic_error("PerkBuyCommand must be built with std::make_shared");
    ChangeLocal();
    Marvane::BackendDirectAPI::UpgradeKart(
        BuildRequest(),
        [self](const Marvane::DTO::UserKartPerksData& result) {
            self->user.PerksDataContainer().UpdatePerk(self->kartId, result);
            // Only an added perk is charged: a pure removal leaves the wallet alone, and a swap
            // costs one price.
            if (self->addPerkId) {
                SubstractCurrencyUserCommand(self->user, Marvane::Enumerators::GameResourceId::SoftCurrency,
                                             self->price, std::string(Marvane::Enumerators::EnumName(*self->addPerkId)),
                                             Marvane::Enumerators::AnalyticsSource::PerkPurchase)
                    .Execute();
            }
            Engine::Debug::Log(JsonRecords::Write(result).dump());
            self->OnSuccess.Raise();
        },
        [self](const Marvane::BackendError& error) {
            self->UndoLocal();
            CommandErrors::Log(error);
            self->OnError.Raise();
            CommandErrors::CheckLostSession(error);
        });
}

}  // namespace Model::Commands::UserCommands
