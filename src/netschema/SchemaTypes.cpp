/*
 * Gathers the descriptors of the game's wire types into one fixed list and serves it in two ways.
 * The list is the single source: the span and the linear search read it directly, and the id-keyed
 * table is filled from it on first use. A type left out of it is therefore unknown to both kinds
 * of lookup.
 */
#include "netschema/SchemaTypes.h"

#include <array>

#include "netschema/BoosterUsedEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/ClientLeaveEvent.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/CollisionEvent.h"
#include "netschema/DamageEvent.h"
#include "netschema/ItemGiverState.h"
#include "netschema/KartExplosionEvent.h"
#include "netschema/KartState.h"
#include "netschema/KillEvent.h"
#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/MatchEnded.h"
#include "netschema/MatchPlayerCommand.h"
#include "netschema/MatchPlayerState.h"
#include "netschema/MatchStarted.h"
#include "netschema/ObjectiveChanged.h"
#include "netschema/PlayerKartChanged.h"
#include "netschema/PlayerStaticValuesInitialized.h"
#include "netschema/PowerupPickedUp.h"
#include "netschema/RefreshObjectiveData.h"
#include "netschema/SpawnedProjectileState.h"
#include "netschema/TransformState.h"
#include "netschema/WZStationLeaveEvent.h"
#include "netschema/WZStationSlotWasCreated.h"
#include "netschema/WZStationSlotWasSetted.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "netschema/WeaponUsedEvent.h"

namespace Marvane {

namespace {
// The size counts 25 events, 5 states, the command and its 3 parts: 34. Raise it in both places
// when a type is added. With too many entries the code does not compile, but with too few the tail
// is filled with null pointers, which the loops below would dereference.
const std::array<const TypeDescriptor*, 34>& List() {
    // Built on the first call, so each StaticDescriptor() runs when needed and does not depend on
    // initialization order across source files. The entries are addresses of descriptors owned by
    // their types.
    static const std::array<const TypeDescriptor*, 34> table = {
        &MatchPlayerCommand::StaticDescriptor(),
        &LoadSceneRequest::StaticDescriptor(),
        &LoadSceneResponse::StaticDescriptor(),
        &MatchStarted::StaticDescriptor(),
        &ObjectiveChanged::StaticDescriptor(),
        &DamageEvent::StaticDescriptor(),
        &WeaponUsedEvent::StaticDescriptor(),
        &MatchEnded::StaticDescriptor(),
        &BoosterUsedEvent::StaticDescriptor(),
        &WZStationSlotWasUsed::StaticDescriptor(),
        &WZStationSlotWasCreated::StaticDescriptor(),
        &CollisionEvent::StaticDescriptor(),
        &BuffEvent::StaticDescriptor(),
        &ClientReadyEvent::StaticDescriptor(),
        &ClientFocusRestored::StaticDescriptor(),
        &RefreshObjectiveData::StaticDescriptor(),
        &PowerupPickedUp::StaticDescriptor(),
        &KillEvent::StaticDescriptor(),
        &WZStationLeaveEvent::StaticDescriptor(),
        &CalendarEventObjectCreated::StaticDescriptor(),
        &CalendarEventObjectCollected::StaticDescriptor(),
        &WZStationSlotWasSetted::StaticDescriptor(),
        &ClientLeaveEvent::StaticDescriptor(),
        &PlayerStaticValuesInitialized::StaticDescriptor(),
        &PlayerKartChanged::StaticDescriptor(),
        &KartExplosionEvent::StaticDescriptor(),
        &ItemGiverState::StaticDescriptor(),
        &KartState::StaticDescriptor(),
        &SpawnedProjectileState::StaticDescriptor(),
        &MatchPlayerState::StaticDescriptor(),
        &TransformState::StaticDescriptor(),
        &MatchPlayerCommandPart::InputDescriptor(),
        &MatchPlayerCommandPart::ResultDescriptor(),
        &MatchPlayerCommandPart::LocalResultDescriptor(),
    };
    return table;
}
}  // namespace

std::span<const TypeDescriptor* const> SchemaTypes::All() { return List(); }

const TypeDescriptor* SchemaTypes::Find(int typeId) {
    // Type ids have gaps, so an id cannot serve as an index: WZStationSlotWasCreated has id 23 but
    // sits at index 10. The search compares ids instead.
    for (const TypeDescriptor* type : List()) {
        if (type->TypeId() == typeId) return type;
    }
    return nullptr;
}

const TypeTable& SchemaTypes::Table() {
    // The lambda runs once, on the first call, and later calls return the same filled table.
    static const TypeTable table = [] {
        TypeTable out;
        for (const TypeDescriptor* type : All()) out.Add(*type);
        return out;
    }();
    return table;
}

}  // namespace Marvane
