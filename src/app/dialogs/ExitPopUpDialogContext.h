#pragma once

#include <vector>

#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"
#include "platform/engine/Event.h"

namespace Marvane {
class AnalyticsManager;
class ResourcePanelManager;
}  // namespace Marvane

namespace Marvane::Dialogs {

class DialogManager;

// The quit question of the back key, on the screen stack. Quitting stores the last-session
// record first, then quits.
class ExitPopUpDialogContext : public BaseDialogContext {
public:
    std::vector<LocalizedText> localizedTexts;
    Engine::Event<> OnExit;

    // Closes the top screen and shows the currency bar again.
    void OnCloseButtonClick();
    // The last-session record, then quit.
    void OnExitButtonClick();

    void OnDestroy() override;

protected:
    void InitImpl(DialogStatePtr state) override;
    void UpdateLocalization() override;

private:
    void OnExitHandler();
    DialogManager* _dialogManager = nullptr;
    ResourcePanelManager* _resourcePanelManager = nullptr;
    AnalyticsManager* _analyticsManager = nullptr;
    Engine::EventToken _exitToken = 0;
};

}  // namespace Marvane::Dialogs
