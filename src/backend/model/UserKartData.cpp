/*
 * Builds kart records for snapshots and for new players, and produces their storage key and JSON
 * text. ToJson writes only the members named in JsonMembers, so `bought` and `partsCount` do not
 * reach the stored text.
 */
#include "backend/model/UserKartData.h"

namespace Model {

UserKartData UserKartData::SnapshotOf(const UserKartData& other) {
    // Parts count and skins keep their defaults, so the snapshot cannot stand in for the full
    // record.
    UserKartData copy(other.id);
    copy.bought = other.bought;
    copy.selected = other.selected;
    copy.favourite = other.favourite;
    copy.favouriteIndex = other.favouriteIndex;
    return copy;
}

std::vector<std::shared_ptr<UserKartData>> UserKartData::GetDefaultKarts() {
    auto kart = std::make_shared<UserKartData>(Marvane::Enumerators::KartId::SportKart1);
    kart->bought = true;
    kart->selected = true;
    kart->favourite = true;
    kart->favouriteIndex = -1;
    kart->skinData.skinData.push_back(UserKartSkinData{0, true, true});
    return {kart};
}

std::string UserKartData::KeyOf(Marvane::Enumerators::KartId id) {
    return "kart_" + std::to_string(static_cast<int>(id));
}

std::string UserKartData::ToJson() const { return JsonRecords::Write(*this).dump(); }

}  // namespace Model
