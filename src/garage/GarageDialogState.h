#pragma once

#include "app/dialogs/IDialogState.h"
#include "garage/KartCardsFilter.h"

namespace Marvane::Dialogs {

// How the garage screen opens: the card filter it starts with, and whether the kart picked there
// joins the squad (opened from an empty squad place).
class GarageDialogState : public IDialogState {
public:
    Contexts::KartCardsFilter Filter;
    bool OpenFromSquad = false;
};

}  // namespace Marvane::Dialogs
