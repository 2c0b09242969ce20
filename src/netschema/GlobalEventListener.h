#pragma once

#include <vector>

#include "platform/net/RuntimeListener.h"

#include "netschema/LoadSceneRequest.h"
#include "netschema/LoadSceneResponse.h"
#include "netschema/MatchStarted.h"
#include "netschema/ObjectiveChanged.h"
#include "netschema/DamageEvent.h"
#include "netschema/MatchEnded.h"
#include "netschema/WZStationSlotWasUsed.h"
#include "netschema/WZStationSlotWasCreated.h"
#include "netschema/CollisionEvent.h"
#include "netschema/BuffEvent.h"
#include "netschema/ClientReadyEvent.h"
#include "netschema/ClientFocusRestored.h"
#include "netschema/RefreshObjectiveData.h"
#include "netschema/PowerupPickedUp.h"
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

// Base of the scene components that receive global match events. While enabled, the component
// is in the list of global listeners that the runtime delivers to; a subclass that overrides
// OnEnable or OnDisable calls these. Each handler is empty: override the ones you need.
// The runtime's own callbacks (start, shutdown, connections, scene loads, sessions) come first,
// from Net::RuntimeCallbacks.
class GlobalEventListener : public Net::RuntimeListener,
                            public ILoadSceneRequestListener,
                            public ILoadSceneResponseListener,
                            public IMatchStartedListener,
                            public IObjectiveChangedListener,
                            public IDamageEventListener,
                            public IMatchEndedListener,
                            public IWZStationSlotWasUsedListener,
                            public IWZStationSlotWasCreatedListener,
                            public ICollisionEventListener,
                            public IBuffEventListener,
                            public IClientReadyEventListener,
                            public IClientFocusRestoredListener,
                            public IRefreshObjectiveDataListener,
                            public IPowerupPickedUpListener,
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
    // The enabled global listeners, in the order they were enabled.
    static const std::vector<GlobalEventListener*>& EnabledListeners();

    ~GlobalEventListener() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnEvent(const LoadSceneRequest& evnt) override {}
    void OnEvent(const LoadSceneResponse& evnt) override {}
    void OnEvent(const MatchStarted& evnt) override {}
    void OnEvent(const ObjectiveChanged& evnt) override {}
    void OnEvent(const DamageEvent& evnt) override {}
    void OnEvent(const MatchEnded& evnt) override {}
    void OnEvent(const WZStationSlotWasUsed& evnt) override {}
    void OnEvent(const WZStationSlotWasCreated& evnt) override {}
    void OnEvent(const CollisionEvent& evnt) override {}
    void OnEvent(const BuffEvent& evnt) override {}
    void OnEvent(const ClientReadyEvent& evnt) override {}
    void OnEvent(const ClientFocusRestored& evnt) override {}
    void OnEvent(const RefreshObjectiveData& evnt) override {}
    void OnEvent(const PowerupPickedUp& evnt) override {}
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

}  // namespace Marvane
