/*
 * Start looks the crazy-deals event up once, shows or hides the content, and sets at most one
 * delayed call for the next change: the end of a running event, or the start of one that is soon.
 * That call flips the content and then tells the listeners.
 */
#include "progression/CrazyDealsDiscountLabel.h"

#include <chrono>

#include "app/OptionalService.h"
#include "app/Utilities.h"
#include "backend/dto/CalendarEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

namespace {
// Keeps fractions, so 1500 ms ahead gives 1.5; a moment already past gives a negative number.
float SecondsUntil(Engine::WallTime moment) {
    return std::chrono::duration<float>(moment - Engine::Time::UtcNow()).count();
}
}  // namespace

void CrazyDealsDiscountLabel::SetShown(bool shown) {
    if (content) content->SetActive(shown);
}

void CrazyDealsDiscountLabel::Start() {
    auto* calendar = OptionalService<CalendarEventsManager>();
    DTO::CalendarEvent* deals = calendar ? calendar->Get(Enumerators::CalendarEventType::CrazyDeals) : nullptr;
    const bool running = deals && deals->IsRunning(false);
    SetShown(running);
    if (!deals) return;
    // The delayed call reaches the label through this reference and does nothing once it yields
    // null.
    Engine::Ref<CrazyDealsDiscountLabel> self(this);
    if (running) {
        _timer = Utilities::CallDelayed(
            [self] {
                if (CrazyDealsDiscountLabel* label = self.Get()) {
                    label->SetShown(false);
                    label->OnStatusChanged.Raise(false);
                }
            },
            SecondsUntil(deals->GetEndDate()), true);
    } else if (deals->IsStartingSoon()) {
        _timer = Utilities::CallDelayed(
            [self] {
                if (CrazyDealsDiscountLabel* label = self.Get()) {
                    label->SetShown(true);
                    label->OnStatusChanged.Raise(true);
                }
            },
            SecondsUntil(deals->GetStartDate()), true);
    }
}

void CrazyDealsDiscountLabel::OnDestroy() {
    // Stops a pending call before the component is torn down.
    _timer = Utilities::KillCoroutine(_timer);
    Component::OnDestroy();
}

}  // namespace Marvane
