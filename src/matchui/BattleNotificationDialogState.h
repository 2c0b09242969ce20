#pragma once

#include <optional>

#include "app/Enumerators.h"
#include "app/dialogs/IDialogState.h"
#include "karts/Kart.h"
#include "match/KartKillProcessor.h"
#include "platform/engine/Object.h"

namespace UI::BattleNotification {

// One toast: exactly one of KillEvent, BoxPoints and EventItemInteraction is set. A toast may
// wait several seconds in the queue, so the karts it names are held by handles and read as none
// once they are gone.
class BattleNotificationDialogState : public Marvane::IDialogState {
public:
    Engine::Ref<TarnwellKartPhysics::Kart> EventSource;
    std::optional<Marvane::KartKillEvent> KillEvent;
    std::optional<int> BoxPoints;
    std::optional<Marvane::Enumerators::CalendarEventType> EventItemInteraction;

    void SetKillEvent(const Marvane::KartKillEvent& kill) {
        KillEvent = kill;
        _killer = kill.Killer;
        _victim = kill.Victim;
    }
    // The kill with its karts as they are now (a kart that left reads as none).
    std::optional<Marvane::KartKillEvent> LiveKillEvent() const {
        if (!KillEvent) return std::nullopt;
        Marvane::KartKillEvent live = *KillEvent;
        live.Killer = _killer.Get();
        live.Victim = _victim.Get();
        return live;
    }

private:
    Engine::Ref<TarnwellKartPhysics::Kart> _killer;
    Engine::Ref<TarnwellKartPhysics::Kart> _victim;
};

}  // namespace UI::BattleNotification
