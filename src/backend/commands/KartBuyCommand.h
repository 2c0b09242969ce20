#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "backend/commands/BaseKartCommand.h"
#include "backend/dto/HostedBackendRecords.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Assembles a kart through the backend function AssembleKart for the assemble price in soft
// currency. Only a kart the player can pay for and does not own yet is sent; any other request
// reaches the error callback at once, so the garage never shows success for a kart that was not
// assembled. On success the kart, its first skin and its perk record are registered, the price is
// debited, and the result callback gets the kart id.
//
// Build it with std::make_shared: it lives until the backend answers.
class KartBuyCommand : public BaseKartCommand, public std::enable_shared_from_this<KartBuyCommand> {
public:
    KartBuyCommand(::Model::User& user, Marvane::Enumerators::KartId kartId,
                   std::function<void(Marvane::Enumerators::KartId)> resultCallback, std::function<void()> onError);

    // True when the wallet holds the price in soft currency and the kart is not bought.
    bool CheckBuyPossibility() const;
    // Takes a registration back: the kart is no longer bought, selected or in the squad, its perk
    // record goes and the price returns to the wallet.
    void UndoRegisterBoughtKart();

    std::int32_t Price() const { return price; }

protected:
    void ExecuteImpl() override;

private:
    void RegisterBoughtKart(const Marvane::DTO::PurchaseItemResult& result);

    std::function<void(Marvane::Enumerators::KartId)> resultCallback;
    std::function<void()> onError;
    Marvane::Enumerators::GameResourceId resourceId = Marvane::Enumerators::GameResourceId::SoftCurrency;
    std::int32_t price = 0;
    Marvane::AnalyticsResourceReceiveRecord analyticsData;
};

}  // namespace Model::Commands::UserCommands
