#pragma once

#include "app/Enumerators.h"
#include "backend/commands/BaseCommand.h"

namespace Marvane {
class LocalizationManager;
class NotificationManager;
namespace Dialogs {
class DialogManager;
}
}  // namespace Marvane

namespace Model::Commands {

// Offers the shop when the player cannot pay: a confirmation naming the missing currency's shop
// group, whose confirm opens the shop screen.
class OpenShopPopupCommand : public BaseCommand {
public:
    explicit OpenShopPopupCommand(Marvane::Enumerators::GameResourceId currency);

    void Execute() override;

private:
    Marvane::Enumerators::GameResourceId _currency;
    Marvane::NotificationManager* _notificationManager = nullptr;
    Marvane::LocalizationManager* _localizationManager = nullptr;
    Marvane::Dialogs::DialogManager* _dialogManager = nullptr;
};

}  // namespace Model::Commands
