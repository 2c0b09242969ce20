/*
 * Reports a failed write in three steps, log, popup and callback, of which the last two depend on
 * what is available.
 */
#include "backend/commands/KartDataWriteError.h"

#include <memory>

#include "app/OptionalService.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/BackendError.h"
#include "platform/engine/Log.h"

namespace Model::Commands::UserCommands {

void OnKartDataWriteError(const Marvane::BackendError& error, const std::function<void()>& onError) {
    Engine::Debug::LogError(error.ErrorMessage);
    // Without a notification manager the popup is skipped, and the callback still runs.
    if (auto* popups = Marvane::OptionalService<Marvane::NotificationManager>()) {
        popups->Open(Marvane::Dialogs::DialogTypeId::ErrorDialog,
                     std::make_shared<Marvane::Dialogs::ErrorDialogState>(error.ErrorMessage), true);
    }
    // Calling an empty std::function would throw, hence the test.
    if (onError) onError();
}

}  // namespace Model::Commands::UserCommands
