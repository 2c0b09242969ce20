/*
 * Looks up a kart's skin records by linear search, with the first match winning.
 */
#include "backend/model/UserSkinDataContainer.h"

namespace Model {

UserKartSkinData& UserSkinDataContainer::Get(std::int32_t id) {
    if (UserKartSkinData* found = Find(id)) return *found;
    // Appending may move the vector's storage, so references and pointers obtained earlier must
    // not be used afterwards.
    skinData.push_back(UserKartSkinData{id, false, false});
    return skinData.back();
}

UserKartSkinData& UserSkinDataContainer::CurrentKartSkin() {
    for (auto& skin : skinData) {
        if (skin.selected) return skin;
    }
    _unlisted = UserKartSkinData{0, true, true};
    return _unlisted;
}

UserKartSkinData* UserSkinDataContainer::Find(std::int32_t id) {
    for (auto& skin : skinData) {
        if (skin.id == id) return &skin;
    }
    return nullptr;
}

}  // namespace Model
