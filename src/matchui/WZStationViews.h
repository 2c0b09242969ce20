#pragma once

namespace Marvane {

// The station dialog's view templates built in code: the dialog, its item tile and its kart card.
class WZStationViews {
public:
    static constexpr const char* ItemTemplate = "WZStationItem";
    static constexpr const char* KartTemplate = "WZStationKart";

    // Once per process.
    static void RegisterAll();
};

}  // namespace Marvane
