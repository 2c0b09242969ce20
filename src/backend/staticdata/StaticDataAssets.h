#pragma once

#include <string>
#include <tuple>

#include "backend/staticdata/ItemGiverStaticData.h"
#include "platform/json/JsonRecord.h"

// Editor records the static data root holds for other subsystems. Nothing reads them yet, so each
// is empty here; the subsystem that reads one gives it its members (and its own file).
namespace Model::StaticDatas {

#define MARVANE_EMPTY_STATIC_ASSET(Name) \
    struct Name {                         \
        static constexpr auto JsonMembers() { return std::make_tuple(); } \
    }

MARVANE_EMPTY_STATIC_ASSET(AnalyticsSettings);

#undef MARVANE_EMPTY_STATIC_ASSET

// The boosters' effects (the static effect data's "boosters").
struct BoosterVFXData {
    // The template the repair kit shows on the kart's roof; "" for none.
    std::string repairKit;

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("repairKit", &BoosterVFXData::repairKit));
    }
};

}  // namespace Model::StaticDatas
