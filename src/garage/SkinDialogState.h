#pragma once

#include "app/Enumerators.h"
#include "app/dialogs/IDialogState.h"

namespace Marvane::Dialogs {

// Opens the skins screen on a kart.
class SkinDialogState : public IDialogState {
public:
    explicit SkinDialogState(Enumerators::KartId kartId) : KartId(kartId) {}

    Enumerators::KartId KartId;
};

}  // namespace Marvane::Dialogs
