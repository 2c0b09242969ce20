/*
 * Runs the weapon, booster and ice cannon catalogues in turn, once to register templates with the
 * scene system and once to fill the catalogue object, so a further catalogue needs a call in both
 * functions.
 */
#include "combat/ItemCatalogues.h"

#include "combat/BoosterCatalogue.h"
#include "combat/IceCannonCatalogue.h"
#include "combat/ItemManager.h"
#include "combat/WeaponCatalogue.h"
#include "platform/engine/GameObject.h"

namespace Marvane::ItemCatalogues {

void RegisterTemplates(Engine::SceneSystem& scenes) {
    WeaponCatalogue::RegisterTemplates(scenes);
    BoosterCatalogue::RegisterTemplates(scenes);
    IceCannonCatalogue::RegisterTemplates(scenes);
}

void Build(Engine::GameObject& catalogue) {
    WeaponCatalogue::Build(catalogue);
    BoosterCatalogue::Build(catalogue);
    IceCannonCatalogue::Build(catalogue);
    catalogue.AddComponent<TarnwellKartPhysics::ItemManager>();
}

}  // namespace Marvane::ItemCatalogues
