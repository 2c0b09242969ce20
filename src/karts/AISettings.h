/*
 * Groups the bots' tuning numbers into one section per behaviour, with working defaults built in.
 * Each section, and the root that holds them, lists its JSON keys and member pointers in a static
 * JsonMembers tuple, which ties the file's keys to the fields. A field added without an entry
 * there still compiles, but the file cannot set it. Ranges are MinMax pairs that store only their
 * ends, so one settings object can serve many bots while each draw stays with its caller.
 */
#pragma once

#include <tuple>

#include "platform/json/JsonRecord.h"
#include "platform/physics/LayerMask.h"

namespace Marvane {

// Every tunable number of the bots, shared by all of them; read from content/staticdata/aisettings.json,
// members the file leaves out keep the defaults below.
struct AISettings {
    // A range of values; Random() draws uniformly with both ends included.
    struct MinMax {
        float min = 0.0f;
        float max = 0.0f;
        // Needed because the two-float constructor suppresses the implicit default one. A range
        // made this way runs from 0 to 0.
        MinMax() = default;
        // Takes the low end first and stores both ends as given, without swapping them.
        MinMax(float lo, float hi) : min(lo), max(hi) {}
        // Draws anew on each call and keeps nothing. Code that measures time against a drawn
        // duration has to store the result once, or its limit would change at every comparison.
        float Random() const;
        // The keys are plain strings, independent of the C++ names: renaming a member leaves the
        // file format alone, while changing a string disconnects files that use the old key.
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("min", &MinMax::min), JsonRecords::Field("max", &MinMax::max));
        }
    };

    struct ChasingEnemies {
        float searchRadius = 80.0f;        // m
        float searchCooldown = 1.0f;       // s
        float lowHealthRadius = 40.0f;     // m
        float closeToEnemyDistance = 10.0f;  // m
        float randomPointRadius = 8.0f;    // m
        float updatePathInterval = 2.0f;   // s
        // At 15, the rolls 1 to 15 ram, which is 15 of 99 or about 15.2%. A value of 0 never rams
        // and 99 rams every time.
        int ramChance = 15;                // rolls of 1..99 at or below it ram
        bool useLineOfSight = true;
        // The line cast that picks a candidate must reach its kart body.
        int lineOfSightMask = 1 << Engine::LayerMask::Kart;
        // One draw lies between 6 and 16 s, so at the defaults a chase spans at least three
        // updatePathInterval periods of 2 s.
        MinMax duration{6.0f, 16.0f};      // s
        // lineOfSightMask is exposed as the finished bit mask, not as a layer index: a file that
        // wanted layer 3 alone would give 8, and layers 3 and 4 together would be 24.
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = ChasingEnemies;
            return std::make_tuple(Field("searchRadius", &T::searchRadius), Field("searchCooldown", &T::searchCooldown),
                                   Field("lowHealthRadius", &T::lowHealthRadius),
                                   Field("closeToEnemyDistance", &T::closeToEnemyDistance),
                                   Field("randomPointRadius", &T::randomPointRadius),
                                   Field("updatePathInterval", &T::updatePathInterval), Field("ramChance", &T::ramChance),
                                   Field("useLineOfSight", &T::useLineOfSight),
                                   Field("lineOfSightMask", &T::lineOfSightMask), Field("duration", &T::duration));
        }
    };

    struct Crowd {
        int minimumPlayers = 2;
        float radius = 30.0f;               // m
        // An interval of 0.2 s allows about five checks a second; halving it doubles that rate for
        // each bot.
        float checkInterval = 0.2f;         // s
        float maxAvoidanceDuration = 20.0f;  // s
        // Counted from the edge of the crowd circle, not its centre. With the default radius of 30
        // m, a draw of 30 to 50 m ends up 60 to 80 m from the centre, and raising radius pushes
        // both ends outward too.
        MinMax moveAwayDistance{30.0f, 50.0f};  // m beyond the radius
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = Crowd;
            return std::make_tuple(Field("minimumPlayers", &T::minimumPlayers), Field("radius", &T::radius),
                                   Field("checkInterval", &T::checkInterval),
                                   Field("maxAvoidanceDuration", &T::maxAvoidanceDuration),
                                   Field("moveAwayDistance", &T::moveAwayDistance));
        }
    };

    struct FindPowerups {
        int switchWeaponChance = 15;
        float radius = 60.0f;             // m
        // Separate from the patrol value, so the two kinds of path request can be tuned apart. At
        // 6 m it is tighter than the 8 m of Patrol.
        float nextWaypointRadius = 6.0f;  // m, advance distance of FindingPowerups requests
        MinMax cooldown{2.0f, 15.0f};     // s
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = FindPowerups;
            return std::make_tuple(Field("switchWeaponChance", &T::switchWeaponChance), Field("radius", &T::radius),
                                   Field("nextWaypointRadius", &T::nextWaypointRadius), Field("cooldown", &T::cooldown));
        }
    };

    struct FindTrophyBox {
        bool prioritizeOverPowerups = true;
        // A quarter of the default powerup radius of 60 m, so even with prioritizeOverPowerups
        // set, boxes between 15 and 60 m away lie outside this search while powerups there are
        // within theirs.
        float radius = 15.0f;          // m
        MinMax cooldown{5.0f, 9.0f};   // s
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = FindTrophyBox;
            return std::make_tuple(Field("prioritizeOverPowerups", &T::prioritizeOverPowerups),
                                   Field("radius", &T::radius), Field("cooldown", &T::cooldown));
        }
    };

    struct PowerupsUsage {
        // Held as a percentage figure, 80 and not 0.8, so a health fraction must be multiplied by
        // 100 before it is compared with this.
        float lowHealthPercentage = 80.0f;
        float enemiesNearbyRadius = 40.0f;     // m
        float raycastDistance = 20.0f;         // m
        float innerUsageCooldown = 2.0f;       // s
        // Ten of these intervals fit into the default innerUsageCooldown of 2 s.
        float findWeaponTargetInterval = 0.2f;  // s
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = PowerupsUsage;
            return std::make_tuple(Field("lowHealthPercentage", &T::lowHealthPercentage),
                                   Field("enemiesNearbyRadius", &T::enemiesNearbyRadius),
                                   Field("raycastDistance", &T::raycastDistance),
                                   Field("innerUsageCooldown", &T::innerUsageCooldown),
                                   Field("findWeaponTargetInterval", &T::findWeaponTargetInterval));
        }
    };

    struct MoveToObjective {
        MinMax delay{6.0f, 32.0f};             // s
        // Kept apart from delay so that a respawned bot can head out sooner: its longest wait is
        // 11 s against 32 s otherwise.
        MinMax delayAfterRespawn{2.0f, 11.0f};  // s
        // The zone's own size counts as well: for a zone radius of 20 m, the default range gives
        // distances of 50 to 120 m.
        MinMax outerRadius{30.0f, 100.0f};     // m added to the zone radius
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = MoveToObjective;
            return std::make_tuple(Field("delay", &T::delay), Field("delayAfterRespawn", &T::delayAfterRespawn),
                                   Field("outerRadius", &T::outerRadius));
        }
    };

    struct Patrol {
        float radius = 80.0f;              // m
        // A larger value moves the bot on to its next waypoint earlier, so it cuts corners more
        // widely.
        float nextWaypointRadius = 8.0f;   // m, advance distance of Patroling requests
        float maximumDuration = 12.0f;     // s
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = Patrol;
            return std::make_tuple(Field("radius", &T::radius), Field("nextWaypointRadius", &T::nextWaypointRadius),
                                   Field("maximumDuration", &T::maximumDuration));
        }
    };

    struct Pathfinding {
        // At the defaults this exceeds searchTimeout plus findPathCooldown, 3.6 s together.
        // Shortening it below that sum could make a bot count as stuck while it is still waiting
        // for a path.
        float stuckTimeout = 5.0f;      // s of no headway before unstuck
        float searchTimeout = 3.0f;     // s
        float findPathCooldown = 0.6f;  // s between path requests
        int multiTargetPathPoints = 3;
        static constexpr auto JsonMembers() {
            using JsonRecords::Field;
            using T = Pathfinding;
            return std::make_tuple(Field("stuckTimeout", &T::stuckTimeout), Field("searchTimeout", &T::searchTimeout),
                                   Field("findPathCooldown", &T::findPathCooldown),
                                   Field("multiTargetPathPoints", &T::multiTargetPathPoints));
        }
    };

    struct Debugging {
        // Off unless the file turns it on, so logging can be switched without a rebuild.
        bool enableLogs = false;
        static constexpr auto JsonMembers() {
            return std::make_tuple(JsonRecords::Field("enableLogs", &Debugging::enableLogs));
        }
    };

    // The file's section names follow these members and not their types: the Crowd section, for
    // example, is keyed crowdAvoidance.
    ChasingEnemies chasingEnemies;
    Crowd crowdAvoidance;
    FindPowerups findingPowerups;
    FindTrophyBox findingTrophyBoxes;
    PowerupsUsage powerupsUsage;
    MoveToObjective movingToObjective;
    Patrol patroling;
    Pathfinding pathfinding;
    Debugging debugging;

    // Lists whole sections, each of which brings its own JsonMembers for the level below. A new
    // section therefore needs both its own tuple and an entry here.
    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = AISettings;
        return std::make_tuple(Field("chasingEnemies", &T::chasingEnemies), Field("crowdAvoidance", &T::crowdAvoidance),
                               Field("findingPowerups", &T::findingPowerups),
                               Field("findingTrophyBoxes", &T::findingTrophyBoxes),
                               Field("powerupsUsage", &T::powerupsUsage),
                               Field("movingToObjective", &T::movingToObjective), Field("patroling", &T::patroling),
                               Field("pathfinding", &T::pathfinding), Field("debugging", &T::debugging));
    }
};

}  // namespace Marvane
