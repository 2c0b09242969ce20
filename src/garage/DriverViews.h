#pragma once

namespace Engine {
class GameObject;
}

namespace Marvane::Contexts {
struct DialogActionButtonSprites;
}

namespace Marvane::Garage {

// The driver suits' views, built in code: the suit tile, the buy/equip button, the tab toggle,
// the driver items screen; and the kart-upgrade lobby popup.
class DriverViews {
public:
    // Idempotent: registrations are process-wide.
    static void RegisterTemplates();
    // The pictures the buy/equip button is built with.
    static Contexts::DialogActionButtonSprites ActionButtonSprites();

    static constexpr const char* SuitTileTemplate = "DriverSuitTile";
    static constexpr const char* ActionButtonTemplate = "DriverActionButton";
    static constexpr const char* TabToggleTemplate = "DriverTabToggle";
    static constexpr const char* GrayscaleMaterial = "grayscale";
};

}  // namespace Marvane::Garage
