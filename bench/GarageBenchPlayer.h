#pragma once

#include "backend/model/User.h"
#include "backend/staticdata/StaticData.h"
#include "backend/staticdata/StaticDataLoader.h"

namespace GarageBench {

// The garage benchmarks' player: level 6 (5000 XP), four owned karts of which the first three
// form the squad (the first selected), parts on every other kart of the static data (some
// enough to assemble) and 9000 soft currency.
inline void SeedPlayer(Model::User& user) {
    using Marvane::Enumerators::KartId;
    user.NumberOfStationKartSlots = 3;
    user.ProgressContainer().ProgressData.XP = 5000;
    int place = 0;
    for (KartId id : {KartId::SportKart1, KartId::BattleKart1, KartId::OffTrackKart1, KartId::SportKart2}) {
        auto& kart = user.KartsDataContainer().Get(id);
        kart.bought = true;
        kart.partsCount = 130;
        kart.favourite = place < 3;
        kart.favouriteIndex = place < 3 ? place : -1;
        kart.selected = place == 0;
        ++place;
    }
    int parts = 0;
    for (const auto& kart : Model::StaticDatas::StaticDataLoader::Current()->KartsData().KartsCollection()) {
        auto& record = user.KartsDataContainer().Get(kart.id);
        if (!record.bought) record.partsCount = (parts += 9) % 110;
    }
    user.GameResourceContainer().Add(Marvane::Enumerators::GameResourceId::SoftCurrency, 9000);
}

}  // namespace GarageBench
