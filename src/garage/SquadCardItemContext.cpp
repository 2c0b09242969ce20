/*
 * Backs an empty squad place with a background that depends on the place's index, and passes the
 * place's filter to the garage when it is pressed.
 */
#include "garage/SquadCardItemContext.h"

#include <memory>

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "backend/staticdata/KartCardSettingObject.h"
#include "garage/GarageDialogState.h"
#include "platform/engine/Log.h"

namespace Marvane::Contexts {

SquadCardItemContext::SquadCardItemContext(KartCardsFilter filter, int index,
                                           const ::Model::StaticDatas::KartCardSettingObject* settings)
    : _filter(std::move(filter)), _index(index), _settings(settings) {}

void SquadCardItemContext::DeclareProperties(Binding::PropertyTable& t) {
    BaseCardItemContext::DeclareProperties(t);
    t.Add("BackgroundImage", this, &SquadCardItemContext::BackgroundImage);
}

// Notifies the view on each call, even when the sprite is unchanged.
void SquadCardItemContext::SetBackgroundImage(const Engine::UI::SpriteRef& value) {
    _backgroundImage = value;
    OnPropertyChanged(this, &SquadCardItemContext::BackgroundImage);
}

// The index is stored even without settings, but the background then keeps its value. With
// settings, index 4 takes backgroundImageOpen1 and index 5 backgroundImageOpen2.
void SquadCardItemContext::UpdatePositionRelativeViewData(int index) {
    _index = index;
    if (_settings) SetBackgroundImage(index % 2 == 0 ? _settings->backgroundImageOpen1 : _settings->backgroundImageOpen2);
}

void SquadCardItemContext::OnClicked() {
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (dialogs == nullptr) {
        Engine::Debug::LogError("SquadCardItemContext: no dialog manager to open the garage");
        return;
    }
    // The state receives the filter, so the garage opens narrowed to this place.
    dialogs->Open(Dialogs::DialogTypeId::GarageDialog, std::make_shared<Dialogs::GarageDialogState>(_filter));
}

}  // namespace Marvane::Contexts
