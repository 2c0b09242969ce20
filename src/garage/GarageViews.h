#pragma once

namespace Binding {
class CollectionBinding;
}
namespace Engine {
class GameObject;
}

namespace Marvane::Garage {

// The garage's view templates, built in code: the kart-parts gain bar, the kart card (with its
// perk-progress bar) and the empty squad slot.
class GarageViews {
public:
    // Idempotent: registrations are process-wide.
    static void RegisterTemplates();
    // Shows a card list's "BaseItems" under `container`: kart cards and squad slots by their
    // view-model types.
    static Binding::CollectionBinding* AddCardList(Engine::GameObject& container);

    static constexpr const char* KartCardTemplate = "KartCardView";
    static constexpr const char* SquadSlotTemplate = "SquadCardView";
};

}  // namespace Marvane::Garage
