/*
 * Recognises the backend's lost-session error and answers it with an error popup whose callback
 * quits the application.
 */
#include <memory>

#include "app/AppModel.h"
#include "app/LocalizationManager.h"
#include "app/ServiceLocator.h"
#include "app/dialogs/ErrorDialogContext.h"
#include "app/dialogs/NotificationManager.h"
#include "backend/BackendError.h"
#include "platform/engine/Application.h"

namespace Marvane::Model {

bool AppModel::CheckLostSession(const BackendError& error) {
    // Exact and case-sensitive: the backend's own wording.
    if (error.ErrorMessage != "SessionLost") return false;
    auto* localization = ServiceLocator::Get<LocalizationManager>();
    // Without a localization service the popup still opens, showing the default string.
    std::string message = localization ? localization->GetTranslation("info_popup_session_lost")
                                       : LocalizationManager::DEFAULT_STRING;
    auto state = std::make_shared<Dialogs::ErrorDialogState>(message, [] { Engine::Application::Quit(); });
    if (auto* popups = ServiceLocator::Get<NotificationManager>())
        popups->Open(Dialogs::DialogTypeId::ErrorDialog, state, true);
    // The result says that the error was recognised, not that a popup appeared: it is true even
    // when there is no NotificationManager.
    return true;
}

}  // namespace Marvane::Model
