#pragma once

#include <vector>

#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Engine::UI {
class Text;
}

namespace Marvane {
class GameMaintenance;
}

namespace UI::Contexts {

// Stops the player while the game is under maintenance: it shows the web site and leaves only
// the link and the exit button; nothing closes it.
class GameMaintenanceDialogContext : public Marvane::Dialogs::BaseDialogContext, public Marvane::INotificationsDialog {
public:
    // Shows the web site's bare domain; hidden when there is none.
    Engine::UI::Text* websiteText = nullptr;
    std::vector<Marvane::LocalizedText> localizedTexts;

    // Opens the web site's full address (http and https only).
    void OnLinkClick();
    // Quits the application.
    void OnExitClick();

protected:
    void InitImpl(Marvane::Dialogs::DialogStatePtr state) override;
    void UpdateLocalization() override;

private:
    // The maintenance record the game configuration's check read; none without one.
    static const Marvane::GameMaintenance* Maintenance();
};

}  // namespace UI::Contexts
