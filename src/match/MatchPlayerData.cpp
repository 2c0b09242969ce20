/*
 * Fills and maintains a participant's match record, chiefly its list of kart statistics. Entries
 * are borrowed pointers until a kart goes, when RetireKartStatistics swaps in a copy the record
 * owns.
 */
#include "match/MatchPlayerData.h"

#include <algorithm>

namespace Marvane {

MatchPlayerData::MatchPlayerData() {
    for (const auto& entry : Enumerators::EnumValues<Enumerators::QuestObjective>()) QuestsProgress[entry.value] = 0;
    for (const auto& entry : Enumerators::EnumValues<Enumerators::AchievementObjective>())
        AchievementsProgress[entry.value] = 0;
}

void MatchPlayerData::AddKartStatistics(Marvane::KartStatistics* statistics) {
    if (statistics == nullptr) return;
    // Skipping duplicates keeps a kart that is bound again from counting twice in the summary.
    if (std::find(KartStatistics.begin(), KartStatistics.end(), statistics) == KartStatistics.end())
        KartStatistics.push_back(statistics);
}

void MatchPlayerData::RetireKartStatistics(const Marvane::KartStatistics* gone) {
    if (gone == nullptr) return;
    for (Marvane::KartStatistics*& listed : KartStatistics) {
        if (listed != gone) continue;
        _retiredKartStatistics.push_back(std::make_shared<Marvane::KartStatistics>(gone->Figures()));
        // Replacing the pointer in place preserves the kart order, and shared ownership keeps its
        // address stable as the vector grows.
        listed = _retiredKartStatistics.back().get();
    }
}

KartStatisticsSummary MatchPlayerData::GetKartStatisticsSummary() const {
    return KartStatisticsSummary::Build(std::vector<const Marvane::KartStatistics*>(KartStatistics.begin(), KartStatistics.end()));
}

}  // namespace Marvane
