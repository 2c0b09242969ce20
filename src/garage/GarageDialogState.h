#pragma once

#include "app/dialogs/IDialogState.h"
#include "garage/KartCardsFilter.h"

namespace Marvane::Dialogs {

// How the garage screen opens: slid in by the drag handle, or from an empty squad place with the
// squad view's filter (the kart picked there then joins the squad).
class GarageDialogState : public IDialogState {
public:
    GarageDialogState() = default;
    explicit GarageDialogState(bool openFromDrag) : OpenFromDrag(openFromDrag) {}
    explicit GarageDialogState(Contexts::KartCardsFilter filter)
        : Filter(std::move(filter)), OpenFromSquad(Filter.isFavourite) {}

    bool OpenFromDrag = false;
    Contexts::KartCardsFilter Filter;
    bool OpenFromSquad = false;
};

}  // namespace Marvane::Dialogs
