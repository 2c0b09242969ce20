#pragma once

#include <functional>
#include <vector>

#include "backend/commands/BaseCommand.h"
#include "backend/model/UserKartData.h"

namespace Model::Commands::UserCommands {

// Stores several kart records in one player-data write (the squad changes of the garage).
class BaseKartsCommand : public BaseUserCommand {
public:
    BaseKartsCommand(::Model::User& user, std::vector<::Model::UserKartData> karts)
        : BaseUserCommand(user), karts(std::move(karts)) {}

    // SendKartsDataToServer without callbacks.
    void Execute() override;
    // One write holding "kart_{0}" with its JSON text for each record. Two records of the same
    // kart are a fault of the caller: logged, nothing sent. A failed write logs the backend's
    // message, shows it in the error popup and runs `onError`.
    void SendKartsDataToServer(std::function<void()> onResult, std::function<void()> onError);

protected:
    std::vector<::Model::UserKartData> karts;
};

}  // namespace Model::Commands::UserCommands
