/*
 * Shows calendar events as a carousel of banners with one visible at a time, and runs the event
 * buttons with their unclaimed-reward dot. The ticket walks the calendar's list, creates or
 * destroys a banner per event, and keeps the order in _types and the objects in _banners. Each
 * banner contains its own countdown, whose shared events close the loop: an expiry makes the
 * ticket check again, an update recolors the banner. Banner templates must be registered before
 * the ticket asks for them; an event whose banner cannot be created is tried again at the next
 * check.
 */
#include "progression/CalendarEventTicket.h"

#include <algorithm>
#include <string>

#include "app/DataManager.h"
#include "app/OptionalService.h"
#include "app/dialogs/DialogManager.h"
#include "app/dialogs/ViewBuilding.h"
#include "backend/dto/CalendarEvent.h"
#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"
#include "matchui/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewTemplates.h"
#include "progression/CalendarEventCountdown.h"
#include "progression/CalendarEventsManager.h"

namespace Marvane {

using Enumerators::CalendarEventType;

namespace {

// Prefers the data manager's static data and falls back to the loader's current set when the
// manager is absent or has none yet. The result can still be null, which both callers check.
const ::Model::StaticDatas::StaticData* Statics() {
    auto* data = OptionalService<DataManager>();
    if (data != nullptr && data->StaticData() != nullptr) return data->StaticData();
    return ::Model::StaticDatas::StaticDataLoader::Current();
}

}  // namespace

// ---- CalendarEventTicket -----------------------------------------------------------------

void CalendarEventTicket::Init() {
    StopListening();
    _calendar = OptionalService<CalendarEventsManager>();
    if (_calendar != nullptr) {
        _updatedToken = _calendar->OnEventsUpdated.Subscribe(
            [this] {
                if (gameObject() && gameObject()->activeInHierarchy()) CheckEvents();
            },
            this);
    }
    // The expiry event is shared by all countdowns and its type is ignored here, so any event
    // running out leads to a full check of the list.
    _expiredToken = CalendarEventCountdown::OnEventExpired().Subscribe(
        [this](CalendarEventType) {
            if (gameObject() && gameObject()->activeInHierarchy()) CheckEvents();
        },
        this);
    CheckEvents();
}

void CalendarEventTicket::OnEnable() { CheckEvents(); }

void CalendarEventTicket::OnDestroy() {
    StopListening();
    Component::OnDestroy();
}

void CalendarEventTicket::StopListening() {
    if (_calendar != nullptr && _updatedToken != 0 && OptionalService<CalendarEventsManager>() == _calendar)
        _calendar->OnEventsUpdated.Unsubscribe(_updatedToken);
    // The static event is never destroyed, so a token is enough here, whereas the calendar above
    // must first be recognised as the one subscribed to.
    if (_expiredToken != 0) CalendarEventCountdown::OnEventExpired().Unsubscribe(_expiredToken);
    _updatedToken = _expiredToken = 0;
    _calendar = nullptr;
}

// The season test comes first, so an Easter season event follows trackSeasonEvents whatever the
// other flags say. Of the rest, CrazyDeals belongs to the shop and everything else counts as
// common.
bool CalendarEventTicket::Tracks(CalendarEventType type, bool seasonEvent) const {
    if (seasonEvent) return trackSeasonEvents;
    if (type == CalendarEventType::CrazyDeals) return trackShopEvents;
    return trackCommonEvents;
}

// Null means either that the type has no entry or that the referenced object is gone. CheckEvents
// relies on this to notice a banner it has to build again.
Engine::GameObject* CalendarEventTicket::Banner(CalendarEventType type) const {
    auto it = _banners.find(type);
    return it != _banners.end() ? it->second.Get() : nullptr;
}

// Brings the banners in line with the calendar. During the tutorial it returns before touching
// anything, so banners that already exist stay as they are. Without a tutorial manager the check
// goes ahead.
void CalendarEventTicket::CheckEvents() {
    if (_calendar == nullptr) return;
    auto* tutorial = OptionalService<TutorialManager>();
    if (tutorial != nullptr && (tutorial->IsTutorial() || !tutorial->IsTutorialCompleted())) {
        Engine::Debug::Log("Ticket disabled during tutorial");
        return;
    }
    const auto* statics = Statics();
    for (const auto& event : _calendar->Events()) {
        const CalendarEventType type = event->Type();
        // The class of the event decides how it is judged, not its type; an event that is neither
        // seasonal nor common is skipped.
        auto* season = dynamic_cast<const DTO::SeasonEvent*>(event.get());
        const bool common = dynamic_cast<const DTO::CommonEvent*>(event.get()) != nullptr;
        if (!season && !common) continue;
        if (!Tracks(type, season != nullptr)) continue;
        // A season event stays active as long as its rewards can be claimed, so its banner remains
        // for the claim window. Other events depend on running, with the ticket's own
        // hideInAdvance.
        const bool active = season ? season->CanClaimRewards() : event->IsRunning(hideInAdvance);
        const bool shown = active || event->IsStartingSoon();
        auto listed = std::find(_types.begin(), _types.end(), type);
        if (shown) {
            // A listed type whose banner has vanished goes on to get a new one, and the check
            // before push_back keeps it from being listed twice.
            if (listed != _types.end() && Banner(type) != nullptr) continue;
            const auto* settings = statics ? statics->CalendarEventsData().Get(type) : nullptr;
            if (settings == nullptr || settings->bannerTemplate.empty()) continue;
            Engine::GameObject* banner = Engine::UI::ViewTemplates::Instantiate(settings->bannerTemplate, transform());
            if (banner == nullptr) continue;
            _banners[type] = Engine::Ref<Engine::GameObject>(banner);
            if (listed == _types.end()) _types.push_back(type);
        } else {
            // Removal moves later entries down while _index stays put. With three banners and
            // index 2, removing one leaves two, and Show then starts again at 0.
            if (listed != _types.end()) _types.erase(listed);
            if (Engine::GameObject* banner = Banner(type)) Engine::Object::Destroy(banner);
            _banners.erase(type);
        }
    }
    Show();
}

void CalendarEventTicket::Show() {
    if (_types.empty()) return;
    // After removals the index may lie past the end: it starts over at the first banner.
    if (_index < 0 || _index >= static_cast<int>(_types.size())) _index = 0;
    // The loop visits every banner, so the one shown before is switched off in the same pass that
    // switches on the current one.
    for (std::size_t i = 0; i < _types.size(); ++i)
        if (Engine::GameObject* banner = Banner(_types[i])) banner->SetActive(static_cast<int>(i) == _index);
}

void CalendarEventTicket::Next() {
    if (_types.empty()) return;
    // The remainder wraps the end to the start: with three banners, index 2 gives 3 % 3 = 0.
    _index = (_index + 1) % static_cast<int>(_types.size());
    Show();
}

void CalendarEventTicket::Previous() {
    if (_types.empty()) return;
    // Wrapping backwards is spelled out because a remainder of -1 stays negative in C++. With
    // three banners, index 0 goes to 2.
    _index = _index <= 0 ? static_cast<int>(_types.size()) - 1 : _index - 1;
    Show();
}

// ---- CalendarEventTicketUI ---------------------------------------------------------------

void CalendarEventTicketUI::OnEnable() {
    // The token check prevents a second subscription if the component is enabled again without
    // having been disabled.
    if (_token == 0)
        _token = CalendarEventCountdown::OnEventUpdated().Subscribe(
            [this](CalendarEventType type, bool comingSoon) { OnEventUpdated(type, comingSoon); }, this);
    // The banner's own countdown may have reported before this look listened.
    auto* own = gameObject() ? gameObject()->GetComponentInChildren<CalendarEventCountdown>(true) : nullptr;
    if (own != nullptr && own->IsCounting()) OnEventUpdated(own->trackedEvent, own->ComingSoon());
}

void CalendarEventTicketUI::OnDisable() {
    if (_token != 0) CalendarEventCountdown::OnEventUpdated().Unsubscribe(_token);
    _token = 0;
}

// Every countdown reports on the one shared event: a banner follows only the countdown of its
// own event, or another banner's event would repaint it.
void CalendarEventTicketUI::OnEventUpdated(CalendarEventType type, bool comingSoon) {
    auto* own = gameObject() ? gameObject()->GetComponentInChildren<CalendarEventCountdown>(true) : nullptr;
    if (own != nullptr && own->trackedEvent != type) return;
    if (background) background->color = comingSoon ? backgroundDefault : backgroundRunning;
    if (countdownBackground) countdownBackground->sprite = comingSoon ? countdownBackgroundDefault : countdownBackgroundRunning;
}

// ---- CalendarEventButton -----------------------------------------------------------------

void CalendarEventButton::Awake() {
    if (auto* button = GetComponent<Engine::UI::Button>()) {
        // The click handler holds a reference instead of the raw pointer, so a click arriving
        // after this component is gone finds null and does nothing.
        Engine::Ref<CalendarEventButton> self(this);
        button->onClick.Subscribe([self] {
            if (CalendarEventButton* me = self.Get()) me->OnClickHandler();
        });
    }
}

void CalendarEventButton::OnEnable() { CheckHasUnclaimedReward(); }

void CalendarEventButton::CheckHasUnclaimedReward() {
    auto* calendar = OptionalService<CalendarEventsManager>();
    auto* data = OptionalService<DataManager>();
    DTO::CalendarEvent* event = calendar ? calendar->Get(eventType) : nullptr;
    ::Model::User* user = data ? data->CurrentUser() : nullptr;
    // The dot is set on every call, so a missing event, user or service switches it off instead of
    // leaving an old state. An event that is only starting soon never shows it.
    ActiveUnclaimedDot(event && user && !event->IsStartingSoon() && user->CalendarEventsProgress().HasUnclaimedReward(*event));
}

void CalendarEventButton::ActiveUnclaimedDot(bool active) {
    if (unclaimedRewardDot) unclaimedRewardDot->SetActive(active);
}

void CalendarEventButton::OnClickHandler() {
    auto* calendar = OptionalService<CalendarEventsManager>();
    DTO::CalendarEvent* event = calendar ? calendar->Get(eventType) : nullptr;
    if (!event || event->IsStartingSoon()) return;
    auto* dialogs = OptionalService<Dialogs::DialogManager>();
    if (!dialogs) return;
    // Only these two types have a screen to open from this button; for other types a click has no
    // effect.
    if (eventType == CalendarEventType::Easter) dialogs->Open(Dialogs::DialogTypeId::EasterPassDialog);
    if (eventType == CalendarEventType::Christmas) dialogs->Open(Dialogs::DialogTypeId::ChristmasPassDialog);
}

// ---- Banner templates --------------------------------------------------------------------

namespace {

using Marvane::Views::Child;

// A banner: its background, the event's name and its countdown on a picture of its own.
void BuildBanner(Engine::GameObject& root, CalendarEventType type) {
    Marvane::Views::Rect(&root)->sizeDelta = {520, 200};
    auto* background = root.AddComponent<Engine::UI::Image>();
    // Neither picture takes pointer hits, so the banner's decoration does not catch clicks itself.
    background->raycastTarget = false;
    Marvane::Views::Label(root, "Title", {0, 40}, {480, 60}, 36)->text = std::string(Enumerators::EnumName(type));
    Engine::GameObject* counter = Child(root, "Countdown", {0, -50}, {440, 70});
    auto* counterBackground = counter->AddComponent<Engine::UI::Image>();
    counterBackground->raycastTarget = false;
    Engine::UI::Text* text = Marvane::Views::Label(*counter, "Text", {0, 0}, {420, 60}, 30);
    // The countdown sits on the text inside the banner, where CalendarEventTicketUI finds it among
    // the root's children. Moved outside the root, it would no longer be recognised as the
    // banner's own.
    auto* countdown = text->gameObject()->AddComponent<CalendarEventCountdown>();
    countdown->trackedEvent = type;
    countdown->_countdownText = text;
    auto* look = root.AddComponent<CalendarEventTicketUI>();
    look->background = background;
    look->countdownBackground = counterBackground;
    // The default colors and sprite stand for an event about to start, the running ones for any
    // other update.
    look->backgroundDefault = Engine::Color(0.35f, 0.35f, 0.45f, 1);
    look->backgroundRunning = Engine::Color(0.95f, 0.65f, 0.15f, 1);
    look->countdownBackgroundDefault = Engine::UI::MakeSprite("event_countdown_default");
    look->countdownBackgroundRunning = Engine::UI::MakeSprite("event_countdown_running");
}

}  // namespace

// Without static data nothing is registered, so this has to be called once the data is available.
void CalendarEventTicket::RegisterBannerTemplates() {
    const auto* statics = Statics();
    if (statics == nullptr) return;
    for (const auto& settings : statics->CalendarEventsData().events) {
        // An empty name marks an event without a banner, and CheckEvents skips such events in the
        // same way.
        if (settings.bannerTemplate.empty()) continue;
        const CalendarEventType type = settings.type;
        // The type is captured by value because the builder runs later, when this loop and its
        // variables no longer exist.
        Engine::UI::ViewTemplates::Register(settings.bannerTemplate, [type](Engine::GameObject& root) { BuildBanner(root, type); });
    }
}

}  // namespace Marvane
