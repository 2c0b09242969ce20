#pragma once

#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {

// Opens the driver customisation screen on a suit (a DriverSuit value; -1 for none).
class CustomizeDriverDialogState : public IDialogState {
public:
    explicit CustomizeDriverDialogState(int selectedSuit) { SelectedSuit = selectedSuit; }
    int SelectedSuit = -1;
};

}  // namespace Marvane::Dialogs
