#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/Enumerators.h"
#include "backend/BackendEnumerators.h"
#include "backend/dto/FunctionResults.h"
#include "platform/engine/Event.h"
#include "platform/gamebackend/GameBackendPlayerRecords.h"

namespace Model {

// The perks bought for each owned kart, from the kart items' custom data "perks". A kart without
// an entry has no perk record, which is not the same as an empty set: local adds and removes act
// only on karts that have an entry.
class UserPerksDataContainer {
public:
    using KartId = Marvane::Enumerators::KartId;
    using Perk = Marvane::Enumerators::Perk;
    using UserKartPerksData = Marvane::DTO::UserKartPerksData;

    Engine::Event<> OnChanged;

    std::map<KartId, UserKartPerksData> userPerkDatas;

    // Rebuilt from the "Kart" items of the inventory; the player data is not read.
    void Update(const GameBackend::UserDataMap& userData, const std::vector<GameBackend::ItemInstance>& inventory);
    // The kart item's perks ("perks" custom data; an empty set when absent or unreadable) replace
    // the kart's entry. Raises nothing. An item naming no kart is skipped with a warning.
    void AddPerkFromItem(const GameBackend::ItemInstance& item);
    void UpdatePerk(KartId kartId, const UserKartPerksData& record);
    void AddPerkLocal(KartId kartId, Perk perk);
    void RemovePerkLocal(KartId kartId, Perk perk);
    void RemoveKartPerksLocal(KartId kartId);
    bool CheckKartContainsPerk(KartId kartId, Perk perk) const;
    // False with an empty record (and a log line) when the kart has no entry.
    bool TryGetPerksDataForKart(KartId kartId, UserKartPerksData& record) const;
    // The kart's perks as numbers, in ascending order; false when the kart has no entry.
    bool TryGetArrayOfPerksForKart(KartId kartId, std::vector<std::int32_t>& perks) const;
};

}  // namespace Model
