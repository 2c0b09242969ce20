#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Enumerators.h"
#include "backend/model/UserSkinDataContainer.h"
#include "platform/json/JsonRecord.h"

namespace Model {

// One kart of the player, stored as the player data "kart_{0}" ({0} = the KartId number).
// `bought` and `partsCount` come from the inventory and are never stored.
struct UserKartData {
    Marvane::Enumerators::KartId id = Marvane::Enumerators::KartId::SportKart1;
    std::int32_t partsCount = 0;
    bool bought = false;
    bool selected = false;
    // In the squad of favourites.
    bool favourite = false;
    // Place in the squad; -1 for none.
    std::int32_t favouriteIndex = -1;
    UserSkinDataContainer skinData;

    UserKartData() = default;
    explicit UserKartData(Marvane::Enumerators::KartId kartId) : id(kartId) {}

    // A copy of the squad-relevant members with an empty skin list (the garage's snapshots).
    static UserKartData SnapshotOf(const UserKartData& other);
    // The kart list of a new player: SportKart1 bought, selected and favourite, its default skin
    // bought and selected.
    static std::vector<std::shared_ptr<UserKartData>> GetDefaultKarts();
    // "kart_{0}" with the kart's number.
    static std::string KeyOf(Marvane::Enumerators::KartId id);
    std::string Key() const { return KeyOf(id); }
    // The stored JSON text.
    std::string ToJson() const;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = UserKartData;
        return std::make_tuple(Field("id", &T::id), Field("selected", &T::selected), Field("favourite", &T::favourite),
                               Field("favouriteIndex", &T::favouriteIndex), Field("skinData", &T::skinData));
    }
};

}  // namespace Model
