#pragma once

#include <functional>

#include "app/Enumerators.h"
#include "backend/commands/BaseCommand.h"

namespace Marvane {
class DataManager;
}

namespace Model {
struct UserKartData;
}

namespace Model::Commands::UserCommands {

// A change of one kart of the player. Execute runs the change, then tells the kart container
// its records changed (for the purchases, as soon as the backend call has been started).
class BaseKartCommand : public BaseUserCommand {
public:
    BaseKartCommand(::Model::User& user, Marvane::Enumerators::KartId kartId);

    void Execute() override;

    // Stores one kart record as "kart_{0}" while signed in. A failed write logs the backend's
    // message, shows it in the error popup and then runs `onError`; the local change stays.
    static void SendKartDataToServer(const ::Model::UserKartData& record, std::function<void()> onError = {});

protected:
    virtual void ExecuteImpl() = 0;

    Marvane::Enumerators::KartId kartId;
    Marvane::DataManager* dataManager = nullptr;
};

}  // namespace Model::Commands::UserCommands
