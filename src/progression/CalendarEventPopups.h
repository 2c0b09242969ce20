#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/Enumerators.h"
#include "app/dialogs/BaseDialogContext.h"
#include "app/dialogs/IDialogState.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Image;
}
namespace Marvane::DTO {
class CalendarEvent;
}

namespace Marvane {

// What an announcement popup is opened with; fixed at construction.
class CalendarEventState : public IDialogState {
public:
    CalendarEventState(std::shared_ptr<DTO::CalendarEvent> event, std::function<void()> onOpened,
                       std::function<void()> onOkClicked)
        : currEvent(std::move(event)), OnOpened(std::move(onOpened)), OnOkClicked(std::move(onOkClicked)) {}

    const std::shared_ptr<DTO::CalendarEvent> currEvent;
    const std::function<void()> OnOpened;
    const std::function<void()> OnOkClicked;
};

}  // namespace Marvane

namespace Marvane::Contexts {

// The once-a-day announcement of a running calendar event. OK closes it and opens the event's
// screen (when it has one), leaving the other queued announcements for the next lobby entry;
// close shows the next queued announcement. A newer announcement hides an older one.
class BaseCalendarEventPopup : public Dialogs::BaseDialogContext, public INotificationsDialog {
public:
    // Template fields.
    Engine::UI::Image* _background = nullptr;
    Engine::Transform* _mainContainer = nullptr;

    const CalendarEventState* State() const { return _state.get(); }

    // The OK and close buttons.
    virtual void OkClickHandler();
    virtual void CloseClickHandler();

    // The view templates of the seven announcements, built in code.
    static void RegisterTemplates();

protected:
    void InitImpl(Dialogs::DialogStatePtr state) override;
    // The screen OK opens afterwards; none for an announcement without one.
    virtual std::optional<Dialogs::DialogTypeId> ScreenAfterOk() const { return std::nullopt; }

    std::shared_ptr<CalendarEventState> _state;

private:
    void CloseSelf();
};

// The announcement popup of an event type; none for a type without one.
std::optional<Dialogs::DialogTypeId> AnnouncementPopupOf(Enumerators::CalendarEventType type);

class BattlePassPopupContext : public BaseCalendarEventPopup {
protected:
    std::optional<Dialogs::DialogTypeId> ScreenAfterOk() const override { return Dialogs::DialogTypeId::BattlePassDialog; }
};
class TripleCoinsPopupContext : public BaseCalendarEventPopup {};
class CrazyDealsPopupContext : public BaseCalendarEventPopup {
protected:
    std::optional<Dialogs::DialogTypeId> ScreenAfterOk() const override { return Dialogs::DialogTypeId::ShopDialog; }
};
class FridayBrawlPopupContext : public BaseCalendarEventPopup {};
class ChristmasPopupContext : public BaseCalendarEventPopup {
protected:
    std::optional<Dialogs::DialogTypeId> ScreenAfterOk() const override {
        return Dialogs::DialogTypeId::ChristmasPassDialog;
    }
};
class ThanksgivingPopupContext : public BaseCalendarEventPopup {};
class EasterPopupContext : public BaseCalendarEventPopup {
protected:
    std::optional<Dialogs::DialogTypeId> ScreenAfterOk() const override { return Dialogs::DialogTypeId::EasterPassDialog; }
};

}  // namespace Marvane::Contexts
