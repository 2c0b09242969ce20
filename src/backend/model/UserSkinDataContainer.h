#pragma once

#include <cstdint>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace Model {

// One skin of a kart the player has; skin 0 is the kart's default skin.
struct UserKartSkinData {
    std::int32_t id = 0;
    // From the inventory; never stored.
    bool bought = false;
    bool selected = false;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        return std::make_tuple(Field("id", &UserKartSkinData::id), Field("selected", &UserKartSkinData::selected));
    }
};

// A kart's skin records, stored as {"skinData": [...]}.
class UserSkinDataContainer {
public:
    std::vector<UserKartSkinData> skinData;

    // The first record with that id; a missing one is appended (not bought, not selected).
    UserKartSkinData& Get(std::int32_t id);
    // The first selected record; without one, the default skin (0, bought, selected), which is
    // not added to the list.
    UserKartSkinData& CurrentKartSkin();
    // The first record with that id; none when there is none (nothing is added).
    UserKartSkinData* Find(std::int32_t id);

    static constexpr auto JsonMembers() {
        return std::make_tuple(JsonRecords::Field("skinData", &UserSkinDataContainer::skinData));
    }

private:
    UserKartSkinData _unlisted;
};

}  // namespace Model
