#include "match/KartStatistics.h"

#include <cmath>

namespace Marvane {

namespace {

// Halves go to the even neighbour, as the game's other rounded figures do.
int RoundToInt(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

KartStatisticsSummary KartStatisticsSummary::Build(const std::vector<const KartStatistics*>& karts) {
    KartStatisticsSummary summary;
    double offroad = 0, highway = 0, drifted = 0, flown = 0;
    for (const KartStatistics* kart : karts) {
        if (kart == nullptr) continue;
        summary.damageDealt += kart->DamageDealt;
        summary.objectsDestroyed += kart->ObjectsDestroyed;
        summary.vehiclesDestroyed += kart->VehiclesDestroyed;
        summary.killsInARow += kart->KillsInARow;
        offroad += kart->MetersDrivenOffroad;
        highway += kart->MetersDrivenHighway;
        drifted += kart->MetersDrifted;
        flown += kart->MetersFlyed;
    }
    summary.milesDrivenOffroad = RoundToInt(offroad / 1609.0);
    summary.milesDrivenHighway = RoundToInt(highway / 1609.0);
    summary.milesDrivenTotal = summary.milesDrivenOffroad + summary.milesDrivenHighway;
    summary.yardsDrifted = RoundToInt(drifted * 1.094);
    summary.yardsFlyed = RoundToInt(flown * 1.094);
    return summary;
}

}  // namespace Marvane
