#pragma once

#include "app/Enumerators.h"
#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {

// Opens or re-targets the current-kart screen on a kart.
class CurrentKartDialogState : public IDialogState {
public:
    explicit CurrentKartDialogState(Enumerators::KartId kart) : PreviewSelectedKart(kart) {}

    Enumerators::KartId PreviewSelectedKart;
};

}  // namespace Marvane::Dialogs
