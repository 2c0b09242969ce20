#pragma once

#include "platform/net/NetworkState.h"
#include "platform/net/EntityBehaviour.h"

#include "netschema/WeaponUsedEvent.h"
#include "netschema/BoosterUsedEvent.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "netschema/WZStationSlotWasCreated.h"
#include "netschema/CollisionEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/RefreshObjectiveData.h"
#include "netschema/KillEvent.h"
#include "netschema/WZStationLeaveEvent.h"
#include "netschema/CalendarEventObjectCreated.h"
#include "netschema/CalendarEventObjectCollected.h"
#include "netschema/WZStationSlotWasSetted.h"
#include "netschema/ClientLeaveEvent.h"
#include "netschema/PlayerStaticValuesInitialized.h"
#include "netschema/PlayerKartChanged.h"
#include "netschema/KartExplosionEvent.h"

namespace Marvane {

template <typename TState = void>
class EntityEventListener;

// Base of the components on a network entity that receive its entity events: the runtime hands
// each event raised on the entity to the entity's listener components. Each handler is empty:
// override the ones you need. The runtime's entity-behaviour members (attached, detached, owner
// and controller steps, control, commands) come first, from Net::EntityBehaviour.
template <>
class EntityEventListener<void> : public Net::EntityBehaviour<void>,
                                  public IWeaponUsedEventListener,
                                  public IBoosterUsedEventListener,
                                  public IWZStationSlotWasUsedListener,
                                  public IWZStationSlotWasCreatedListener,
                                  public ICollisionEventListener,
                                  public IBuffEventListener,
                                  public IClientReadyEventListener,
                                  public IClientFocusRestoredListener,
                                  public IRefreshObjectiveDataListener,
                                  public IKillEventListener,
                                  public IWZStationLeaveEventListener,
                                  public ICalendarEventObjectCreatedListener,
                                  public ICalendarEventObjectCollectedListener,
                                  public IWZStationSlotWasSettedListener,
                                  public IClientLeaveEventListener,
                                  public IPlayerStaticValuesInitializedListener,
                                  public IPlayerKartChangedListener,
                                  public IKartExplosionEventListener {
public:
    void OnEvent(const WeaponUsedEvent& evnt) override {}
    void OnEvent(const BoosterUsedEvent& evnt) override {}
    void OnEvent(const WZStationSlotWasUsed& evnt) override {}
    void OnEvent(const WZStationSlotWasCreated& evnt) override {}
    void OnEvent(const CollisionEvent& evnt) override {}
    void OnEvent(const BuffEvent& evnt) override {}
    void OnEvent(const ClientReadyEvent& evnt) override {}
    void OnEvent(const ClientFocusRestored& evnt) override {}
    void OnEvent(const RefreshObjectiveData& evnt) override {}
    void OnEvent(const KillEvent& evnt) override {}
    void OnEvent(const WZStationLeaveEvent& evnt) override {}
    void OnEvent(const CalendarEventObjectCreated& evnt) override {}
    void OnEvent(const CalendarEventObjectCollected& evnt) override {}
    void OnEvent(const WZStationSlotWasSetted& evnt) override {}
    void OnEvent(const ClientLeaveEvent& evnt) override {}
    void OnEvent(const PlayerStaticValuesInitialized& evnt) override {}
    void OnEvent(const PlayerKartChanged& evnt) override {}
    void OnEvent(const KartExplosionEvent& evnt) override {}
};

// The same handlers, for an entity whose state interface is TState, with typed access to it.
template <typename TState>
class EntityEventListener : public EntityEventListener<void> {
public:
    // The entity's state; none until the entity attaches (or a test binds one).
    TState* state() const { return _state != nullptr ? _state : dynamic_cast<TState*>(networkState()); }
    void BindState(TState* state) { _state = state; }

private:
    TState* _state = nullptr;
};

}  // namespace Marvane
