#pragma once

#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {

// Opens the disconnect popup so that it hides itself after HideAfter seconds (0: it stays).
class DisconnectDialogState : public IDialogState {
public:
    explicit DisconnectDialogState(float hideAfter) : HideAfter(hideAfter) {}
    float HideAfter = 0;
};

}  // namespace Marvane::Dialogs
