/*
 * Toggles the previewed kart's squad membership and shows the matching star. UpdateView stores the
 * kart and the card strip, and a click then works on that stored pair. Both paths end in
 * UpdateViewImpl, which reads the kart's record afresh, so the picture follows the user data and
 * not a flag kept here.
 */
#include "garage/CurrentKartFavouriteButtonContext.h"

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "backend/commands/KartFavouriteCommand.h"
#include "backend/model/User.h"
#include "garage/KartCardsContainerContext.h"

namespace Marvane::Contexts {

namespace {

::Model::User* CurrentUser() {
    auto* data = OptionalService<DataManager>();
    return data ? data->CurrentUser() : nullptr;
}

}  // namespace

void CurrentKartFavouriteButtonContext::DeclareProperties(Binding::PropertyTable& t) {
    MonoContext::DeclareProperties(t);
    t.Add("Image", this, &CurrentKartFavouriteButtonContext::Image);
    t.Add("ShowButton", this, &CurrentKartFavouriteButtonContext::ShowButton);
}

void CurrentKartFavouriteButtonContext::UpdateView(Enumerators::KartId currentPreviewKart,
                                                   KartCardsContainerContext* kartCardsContainerContext) {
    _kartId = currentPreviewKart;
    _cards = kartCardsContainerContext;
    UpdateViewImpl();
}

void CurrentKartFavouriteButtonContext::UpdateViewImpl() {
    ::Model::User* user = CurrentUser();
    // Without a user, a kart id or a record this stays null, which gives the off image and a
    // hidden button.
    const ::Model::UserKartData* kart = user && _kartId ? user->KartsDataContainer().Find(*_kartId) : nullptr;
    _image = kart && kart->favourite ? onImage : offImage;
    _showButton = kart && kart->bought;
    OnPropertyChanged(this, &CurrentKartFavouriteButtonContext::Image);
    OnPropertyChanged(this, &CurrentKartFavouriteButtonContext::ShowButton);
}

void CurrentKartFavouriteButtonContext::OnButtonClicked() {
    ::Model::User* user = CurrentUser();
    const ::Model::UserKartData* kart = user && _kartId ? user->KartsDataContainer().Find(*_kartId) : nullptr;
    // The record is checked again at click time, because it is not kept from the last redraw.
    if (!kart || !kart->bought) return;
    ::Model::Commands::UserCommands::KartFavouriteCommand(*user, *_kartId, !kart->favourite, -1, true, false).Execute();
    // The card is updated after the command has run, and the star is then redrawn from the record.
    if (KartCardsContainerContext* cards = _cards.Get()) cards->UpdateCard(*_kartId);
    UpdateViewImpl();
}

}  // namespace Marvane::Contexts
