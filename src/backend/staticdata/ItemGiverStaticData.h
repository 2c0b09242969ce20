#pragma once

#include <string>
#include <tuple>

#include "netschema/WireEnums.h"
#include "platform/json/JsonRecord.h"

namespace Model::StaticDatas {

// One item-giver template of the static data's "powerupGivers": the spawnable entity it is made
// as, what it hands out and how it looks. Several templates of one type differ by buff id.
struct ItemGiver {
    // Spawnable entity id of the template (the schema's numbering); names the engine template.
    int entityId = 0;
    Marvane::PowerupType powerupType = Marvane::PowerupType::None;
    // Tells apart templates of one type with different buffs; only spawn points read it.
    std::string buffId;
    // Charges handed to the kart.
    int charges = 1;
    // Seconds between taking the giver and the spawner's refill pass (boosters only).
    float cooldown = 5.0f;
    // Radius of the pickup's trigger sphere, metres.
    float triggerRadius = 1.5f;
    // Effect template played where the giver disappears; empty for none.
    std::string interactEffect;
    // The lifetime countdown over the pickup (shown when it is dropped with a lifetime).
    bool countdownPanel = true;

    static constexpr auto JsonMembers() {
        using JsonRecords::Field;
        using T = ItemGiver;
        return std::make_tuple(Field("entityId", &T::entityId), Field("powerupType", &T::powerupType),
                               Field("buffId", &T::buffId), Field("charges", &T::charges),
                               Field("cooldown", &T::cooldown), Field("triggerRadius", &T::triggerRadius),
                               Field("interactEffect", &T::interactEffect),
                               Field("countdownPanel", &T::countdownPanel));
    }
};

}  // namespace Model::StaticDatas
