#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/KartHealth.h"
#include "netschema/WireEnums.h"

namespace TarnwellKartPhysics {
class Kart;
}

namespace Marvane {

class GameplayManager;

// One kill: its kill events in classification order, the two karts and the damage reason.
struct KartKillEventsParam {
    std::vector<KillEventTypeId> Events;
    TarnwellKartPhysics::Kart* Killer = nullptr;
    TarnwellKartPhysics::Kart* Victim = nullptr;
    DamageReason Reason{DamageReasonId::Suicide};

    KartKillEventsParam(std::vector<KillEventTypeId> events, const DamageParameters& parameters,
                        TarnwellKartPhysics::Kart* victim)
        : Events(std::move(events)), Killer(parameters.DamageDealer), Victim(victim), Reason(parameters.Reason) {}
    KartKillEventsParam(std::vector<KillEventTypeId> events, DamageReasonId reason, TarnwellKartPhysics::Kart* killer,
                        TarnwellKartPhysics::Kart* victim)
        : Events(std::move(events)), Killer(killer), Victim(victim), Reason(reason) {}

    // Suicides and environment kills earn no kill events and no points.
    bool Scores() const { return Scores(Reason.Id); }
    static bool Scores(DamageReasonId reason) {
        return reason != DamageReasonId::Suicide && reason != DamageReasonId::CollisionWithEnvironment;
    }

    // The list as it travels in a KillEvent: a JSON array of the numbers, no blanks ("[2,3]").
    static std::string EventsToText(const std::vector<KillEventTypeId>& events);
    // Reads the list back; numbers and names are both taken. Unknown and repeated entries are
    // skipped with a warning; a text that is no array of them gives none (with a warning).
    static std::optional<std::vector<KillEventTypeId>> EventsFromText(const std::string& text);
};

// One displayed kill event.
struct KartKillEvent {
    KillEventTypeId KillEvent = KillEventTypeId::None;
    TarnwellKartPhysics::Kart* Killer = nullptr;
    TarnwellKartPhysics::Kart* Victim = nullptr;
    DamageReason Reason{DamageReasonId::Suicide};

    KartKillEvent(KillEventTypeId event, TarnwellKartPhysics::Kart* killer, TarnwellKartPhysics::Kart* victim,
                  DamageReason reason)
        : KillEvent(event), Killer(killer), Victim(victim), Reason(reason) {}
};

// Classifies one fatal hit with a dealer and tells the killer's kart. Used once.
class KartKillProcessor {
public:
    KartKillProcessor(const DamageParameters& parameters, TarnwellKartPhysics::Kart* victim, GameplayManager* gameplay)
        : _parameters(parameters), _victim(victim), _gameplay(gameplay) {}

    // Reads every player's statistics as they stood before this kill, then raises the killer's
    // OnKill. Nothing for a suicide, an environment kill or a hit without a dealer.
    void Execute();
    // The list Execute would raise.
    std::vector<KillEventTypeId> Classify() const;

private:
    const DamageParameters& _parameters;
    TarnwellKartPhysics::Kart* _victim;
    GameplayManager* _gameplay;
};

}  // namespace Marvane
