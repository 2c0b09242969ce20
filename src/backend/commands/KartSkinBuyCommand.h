#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/commands/BaseKartSkinCommand.h"
#include "backend/dto/HostedBackendRecords.h"
#include "telemetry/AnalyticsResourceReceiveRecord.h"

namespace Model::Commands::UserCommands {

// Buys one skin of a kart through the backend function PurchaseItem, for its soft-currency price
// when it has one, else its hard-currency price. On success the price is debited and the skin is
// marked bought (not selected, nothing stored: the inventory holds it). A kart or skin the static
// data does not know is not bought: an error is logged and the error callback runs.
//
// Build it with std::make_shared: it lives until the backend answers.
class KartSkinBuyCommand : public BaseKartSkinCommand, public std::enable_shared_from_this<KartSkinBuyCommand> {
public:
    KartSkinBuyCommand(::Model::User& user, Marvane::Enumerators::KartId kartId, std::int32_t skinId,
                       std::function<void()> onSuccess, std::function<void()> onError);

    // "{kart}_Skin{n}".
    static std::string ItemIdOf(Marvane::Enumerators::KartId kartId, std::int32_t skinId);

protected:
    void ExecuteImpl() override;

private:
    std::function<void()> onSuccess;
    std::function<void()> onError;
    Marvane::AnalyticsResourceReceiveRecord analyticsData;
};

}  // namespace Model::Commands::UserCommands
