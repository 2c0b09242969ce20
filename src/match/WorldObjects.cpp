#include "match/WorldObjects.h"

#include "match/WZStation.h"

namespace Marvane {

WorldObjects::WorldObjects() {
    _stationAwaken = WZStation::OnAwaken().Subscribe([this](WZStation* station) { WZStations.emplace_back(station); }, this);
}

WorldObjects::~WorldObjects() { WZStation::OnAwaken().Unsubscribe(_stationAwaken); }

void WorldObjects::Dispose() { WZStations.clear(); }

}  // namespace Marvane
