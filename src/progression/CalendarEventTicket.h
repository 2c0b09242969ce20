#pragma once

#include <map>
#include <vector>

#include "app/Enumerators.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Image;
}

namespace Marvane {

class CalendarEventsManager;

// A lobby ticket cycling through banners of the calendar events it tracks while they run
// (season events: while their rewards can still be claimed) or start soon, one banner shown at a
// time. A banner is made from the event type's static settings; a type without them gets none.
// The ticket stays empty until the first-run tutorial is completed.
class CalendarEventTicket : public Engine::Component {
public:
    // Triple coins and Friday brawl.
    bool trackCommonEvents = false;
    // Crazy deals.
    bool trackShopEvents = false;
    bool trackSeasonEvents = false;
    bool hideInAdvance = true;

    // Called by the lobby when it opens.
    void Init();
    void CheckEvents();
    // Only the banner at the current index is active.
    void Show();
    void Next();
    void Previous();

    // The banner types in the order they came.
    const std::vector<Enumerators::CalendarEventType>& ShownTypes() const { return _types; }
    // The banner of a type; none without one.
    Engine::GameObject* Banner(Enumerators::CalendarEventType type) const;
    int CurrentIndex() const { return _index; }

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDestroy() override;

    // The banner view templates of the authored event settings, built in code.
    static void RegisterBannerTemplates();

private:
    bool Tracks(Enumerators::CalendarEventType type, bool seasonEvent) const;
    void StopListening();

    std::map<Enumerators::CalendarEventType, Engine::Ref<Engine::GameObject>> _banners;
    std::vector<Enumerators::CalendarEventType> _types;
    int _index = 0;
    CalendarEventsManager* _calendar = nullptr;
    Engine::EventToken _updatedToken = 0;
    Engine::EventToken _expiredToken = 0;
};

// The look of a banner: the default background and countdown picture while its event starts
// soon, the running ones otherwise.
class CalendarEventTicketUI : public Engine::Component {
public:
    Engine::UI::Image* background = nullptr;
    Engine::UI::Image* countdownBackground = nullptr;
    Engine::UI::SpriteRef countdownBackgroundDefault;
    Engine::UI::SpriteRef countdownBackgroundRunning;
    Engine::Color backgroundDefault = Engine::Color::White();
    Engine::Color backgroundRunning = Engine::Color::White();

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEventUpdated(Enumerators::CalendarEventType type, bool comingSoon);
    Engine::EventToken _token = 0;
};

// A button opening a seasonal pass screen, with a dot while a reached reward of its event waits.
class CalendarEventButton : public Engine::Component {
public:
    Enumerators::CalendarEventType eventType = Enumerators::CalendarEventType::None;
    // Optional.
    Engine::GameObject* unclaimedRewardDot = nullptr;

    bool WantsUpdate() const override { return false; }
    void Awake() override;
    void OnEnable() override;

    void CheckHasUnclaimedReward();
    void ActiveUnclaimedDot(bool active);
    // Nothing for an absent event or one that only starts soon.
    void OnClickHandler();
};

}  // namespace Marvane
