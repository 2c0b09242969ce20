#pragma once

#include <vector>

#include "app/LocalizedText.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {

// Tells the player to update; it has no button that closes it.
class GameUpdateDialogContext : public BaseDialogContext, public INotificationsDialog {
public:
    std::vector<LocalizedText> localizedTexts;

    // Opens the store page the game configuration holds.
    void OnUpdateClick();

protected:
    void InitImpl(DialogStatePtr state) override;
    void UpdateLocalization() override;
};

// Translates every entry: the widget shows the translation of its key.
void TranslateAll(const std::vector<LocalizedText>& texts, const LocalizationManager* localization);

}  // namespace Marvane::Dialogs
