/*
 * Maps calendar event types to their announcement popups, handles the two ways out of a popup and
 * builds every view with one template function. The subclasses differ only in the screen they name
 * for OK, so all behaviour sits in the base class. The state passed at opening carries two
 * optional callbacks, one called when the popup opens and one after OK. Both buttons close the
 * popup first, but only the close button moves on to the next announcement.
 */
#include "progression/CalendarEventPopups.h"

#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/NotificationManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane::Contexts {

using Enumerators::CalendarEventType;
using Dialogs::DialogTypeId;

// The default branch gives an empty result for types without an announcement. A new popup needs a
// case here and a line in RegisterTemplates.
std::optional<DialogTypeId> AnnouncementPopupOf(CalendarEventType type) {
    switch (type) {
        case CalendarEventType::BattlePass: return DialogTypeId::BattlePassPopup;
        case CalendarEventType::TripleCoins: return DialogTypeId::TripleCoinsPopup;
        case CalendarEventType::CrazyDeals: return DialogTypeId::CrazyDealsPopup;
        case CalendarEventType::FridayBrawl: return DialogTypeId::FridayBrawlPopup;
        case CalendarEventType::Christmas: return DialogTypeId::ChristmasPopup;
        case CalendarEventType::Thanksgiving: return DialogTypeId::ThanksgivingPopup;
        case CalendarEventType::Easter: return DialogTypeId::EasterPopup;
        default: return std::nullopt;
    }
}

void BaseCalendarEventPopup::InitImpl(Dialogs::DialogStatePtr state) {
    BaseDialogContext::InitImpl(state);
    // A state of another type becomes null here, and the popup then runs without callbacks.
    _state = std::dynamic_pointer_cast<CalendarEventState>(state);
    Dialogs::DialogManager::AnimatePopup(_background, _mainContainer);
    if (_state && _state->OnOpened) _state->OnOpened();
}

void BaseCalendarEventPopup::CloseSelf() {
    // Without a notification manager nothing is closed, yet the handlers still carry on with their
    // remaining steps.
    if (auto* popups = OptionalService<NotificationManager>()) popups->Close(this);
}

void BaseCalendarEventPopup::OkClickHandler() {
    // The object outlives this call (destruction waits for the frame's end), so the state stays.
    std::shared_ptr<CalendarEventState> state = _state;
    // The order is close, callback, screen. For CrazyDeals the popup closes, OnOkClicked runs and
    // ShopDialog opens; TripleCoins names no screen and ends after the callback.
    std::optional<DialogTypeId> screen = ScreenAfterOk();
    CloseSelf();
    if (state && state->OnOkClicked) state->OnOkClicked();
    if (!screen) return;
    if (auto* dialogs = OptionalService<Dialogs::DialogManager>()) dialogs->Open(*screen);
}

void BaseCalendarEventPopup::CloseClickHandler() {
    CloseSelf();
    if (auto* calendar = OptionalService<CalendarEventsManager>()) calendar->ShowNextPopup();
}

namespace {

using Marvane::Views::Child;

// The dimmed background and the popup with its OK and close buttons; the pictures and texts
// of each event are the editor's.
template <typename Context>
void BuildAnnouncement(Engine::GameObject& root) {
    Marvane::Views::Rect(&root)->Stretch();
    root.AddComponent<Engine::UI::CanvasGroup>();
    auto* popup = root.AddComponent<Context>();
    Engine::GameObject* background = Marvane::Views::Stretched(root, "Background");
    // InitImpl hands this image and the main container to the opening animation, so the template
    // has to fill both fields.
    popup->_background = background->AddComponent<Engine::UI::Image>();
    popup->_background->color = Engine::Color(0, 0, 0, 0.7f);
    Engine::GameObject* main = Child(root, "Main", {0, 0}, {1000, 720});
    main->AddComponent<Engine::UI::Image>();
    popup->_mainContainer = main->transform();
    Child(*main, "Illustration", {0, 80}, {900, 440})->AddComponent<Engine::UI::Image>()->raycastTarget = false;
    Engine::UI::Button* ok = Marvane::Views::Button(*main, "OkButton", {0, -270}, {420, 110}, popup,
                                                    &BaseCalendarEventPopup::OkClickHandler);
    Marvane::Views::Translated(Marvane::Views::ButtonLabel(ok), "popup_button_ok");
    Marvane::Views::Button(*main, "CloseButton", {450, 310}, {90, 90}, popup, &BaseCalendarEventPopup::CloseClickHandler);
}

template <typename Context>
void Register(DialogTypeId id) {
    // The context class is the only thing that differs between the registered templates, hence one
    // builder for all of them.
    Engine::UI::ViewTemplates::Register(Dialogs::DialogsTypes::ToString(id), BuildAnnouncement<Context>);
}

}  // namespace

void BaseCalendarEventPopup::RegisterTemplates() {
    Register<BattlePassPopupContext>(DialogTypeId::BattlePassPopup);
    Register<TripleCoinsPopupContext>(DialogTypeId::TripleCoinsPopup);
    Register<CrazyDealsPopupContext>(DialogTypeId::CrazyDealsPopup);
    Register<FridayBrawlPopupContext>(DialogTypeId::FridayBrawlPopup);
    Register<ChristmasPopupContext>(DialogTypeId::ChristmasPopup);
    Register<ThanksgivingPopupContext>(DialogTypeId::ThanksgivingPopup);
    Register<EasterPopupContext>(DialogTypeId::EasterPopup);
}

}  // namespace Marvane::Contexts
